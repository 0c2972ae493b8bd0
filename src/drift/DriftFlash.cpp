/*
 * Gathers the materials of the object's renderers once, then writes one common grey level to them
 * while the flash is on. Step and StopObjectFlash gather first themselves, so both work before
 * Start has run. Two counters carry the pulse: one falls to the dark level, then the other climbs
 * to the bright one, and both reset together.
 */
#include "drift/DriftFlash.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Remap.h"

namespace dy {

void DriftFlash::Dump(nlohmann::json& out) const {
  out["isFlash"] = isFlash;
  out["curColorBrightTime"] = curColorBrightTime;
  out["curColorDarkTime"] = curColorDarkTime;
  out["materials"] = modelMaterials.size();
}

void DriftFlash::OnCloned(const CloneMap& map) {
  for (auto& model : models) model = RemapRef(model, map);
}

void DriftFlash::EnsureMaterials() {
  if (materialsMade_) return;
  materialsMade_ = true;
  // A template that names no renderers flashes every mesh of the object.
  if (models.empty()) {
    for (MeshRenderer* renderer : GetNode().GetComponentsInChildren<MeshRenderer>(true)) models.emplace_back(renderer);
  }
  for (const auto& model : models) {
    MeshRenderer* renderer = model.Get();
    if (renderer == nullptr) continue;
    // A renderer reporting no slots is still asked for slot 0; SetGrey skips a null result.
    const int slots = renderer->GetMaterialCount() > 0 ? renderer->GetMaterialCount() : 1;
    for (int slot = 0; slot < slots; ++slot) modelMaterials.push_back(renderer->GetMaterialPtr(slot));
  }
  curColorBrightTime = emissionColorBrightTime;
  curColorDarkTime = emissionColorDarkTime;
}

void DriftFlash::Start() { EnsureMaterials(); }

void DriftFlash::SetGrey(float v) const {
  for (const auto& material : modelMaterials) {
    if (material) material->SetColor(glm::vec4(v, v, v, 1.0f));
  }
}

// With levels 1.0 and 0.5 and a dt of 0.1, the grey runs 0.85, 0.70, 0.55, 0.40, then 0.65, 0.80,
// 0.95, 1.10, where the counters reset: either end can be overshot by up to one step.
float DriftFlash::Step(float dt) {
  EnsureMaterials();
  float v = 0.0f;
  if (curColorBrightTime >= emissionColorDarkTime) {
    curColorBrightTime -= kPulseSpeed * dt;
    v = curColorBrightTime;
  } else {
    curColorDarkTime += kPulseSpeed * dt;
    v = curColorDarkTime;
  }
  if (curColorDarkTime >= emissionColorBrightTime) {
    curColorBrightTime = emissionColorBrightTime;
    curColorDarkTime = emissionColorDarkTime;
  }
  SetGrey(v);
  return v;
}

void DriftFlash::Update() {
  if (!isFlash) return;
  const App* app = GetApp();
  if (app == nullptr) return;
  Step(app->time.GetDeltaTime());
}

void DriftFlash::StopObjectFlash() {
  EnsureMaterials();
  isFlash = false;
  SetGrey(emissionColorBrightTime);
}

}  // namespace dy
