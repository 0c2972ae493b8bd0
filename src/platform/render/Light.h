#pragma once

#include <vector>

#include "platform/scene/LiveList.h"

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace dy {

// The directional light of the scene: light travels along its node's forward axis.
class Light : public Behaviour<Light> {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  // The light that reaches every surface from all around.
  glm::vec3 ambient{0.28f, 0.30f, 0.36f};

  std::string TypeName() const override { return "Light"; }
  bool WantsUpdate() const override { return false; }

  Light() = default;
  Light(const Light&) = default;
  Light& operator=(const Light&) = delete;
  ~Light() override { Registry().Remove(*this); }
  void OnEnable() override { Registry().Add(*this); }
  void OnDisable() override { Registry().Remove(*this); }
  // Every live light of every app (see LiveList).
  static const std::vector<Light*>& Live() { return Registry().Items(); }

 private:
  friend class LiveList<Light>;
  static LiveList<Light>& Registry() {
    static LiveList<Light> list;
    return list;
  }
  LiveSlot liveSlot_;
};

}  // namespace dy
