#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class Material;
class MeshRenderer;

// Pulses a tapped drift object's grey level between the bright and the dark value until a ship
// starts pulling it in. Works on the object's own material copies, so only this object changes.
class DriftFlash : public Behaviour<DriftFlash> {
 public:
  // Grey levels per second while pulsing.
  static constexpr float kPulseSpeed = 1.5f;

  std::vector<Ref<MeshRenderer>> models;
  // Despite the names, the bright and dark grey levels of the pulse.
  float emissionColorBrightTime = 1.0f;
  float emissionColorDarkTime = 0.5f;

  std::string TypeName() const override { return "DriftFlash"; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;

  void Start() override;
  void Update() override;

  void StartObjectFlash() { isFlash = true; }
  // Stops the pulse and leaves the object at the bright level; the running levels stay, so a
  // later flash resumes where this one stopped.
  void StopObjectFlash();

  bool IsFlash() const { return isFlash; }
  float CurColorBrightTime() const { return curColorBrightTime; }
  float CurColorDarkTime() const { return curColorDarkTime; }
  const std::vector<std::shared_ptr<Material>>& ModelMaterials() const { return modelMaterials; }

  // One pulse step of `dt` game seconds: the grey level to show.
  float Step(float dt);

 private:
  void EnsureMaterials();
  void SetGrey(float v) const;

  std::vector<std::shared_ptr<Material>> modelMaterials;
  bool isFlash = false;
  float curColorBrightTime = 1.0f;
  float curColorDarkTime = 0.5f;
  bool materialsMade_ = false;
};

}  // namespace dy
