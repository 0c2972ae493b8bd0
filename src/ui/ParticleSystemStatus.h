#pragma once

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// Switches its effect's node off once the effect has stopped and its last particle has died,
// which hands a pooled effect back to its pool.
class ParticleSystemStatus : public Behaviour<ParticleSystemStatus>, public ParticleStopListener {
 public:
  ParticleSystemStatus() = default;
  // The links are found again at the copy's own start.
  ParticleSystemStatus(const ParticleSystemStatus& other) : Behaviour<ParticleSystemStatus>(other) {}

  Ref<ParticleSystem> ps;
  ParticleSystem::MainModule* mainModule = nullptr;

  void Start() override;
  void OnParticleSystemStopped() override;
  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "ParticleSystemStatus"; }
};

}  // namespace dy
