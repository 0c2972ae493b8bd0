#include "scenes/MainSceneDrift.h"

#include <string>

#include "core/LocalData.h"
#include "drift/DriftController.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "station/BuildingsManager.h"
#include "ui/GameManager.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

constexpr const char* kMeteoriteTemplate = "drift/Meteorite";
constexpr const char* kWreckageTemplates[] = {"drift/WreckagePlate", "drift/WreckagePanel", "drift/WreckageEngine"};
constexpr const char* kMaterialTankTemplate = "drift/MaterialTank";
constexpr const char* kPage = "Canvas/MaterialTankPage";
constexpr const char* kRewardText = "Canvas/MaterialTankPage/Content/Reward/Text";
constexpr const char* kRewardBtn = "Canvas/MaterialTankPage/Content/RewardBtn";
constexpr const char* kNoThanks = "Canvas/MaterialTankPage/Content/NoThanks";
// Wide enough that a ship stopping a little short of the origin still carries its piece through.
constexpr float kRecycleGateRadius = 3.0f;

const Node* Template(const PrefabLibrary* library, const std::string& name) {
  const Node* model = library != nullptr ? library->Get(name) : nullptr;
  if (model == nullptr) Log::Line("Main: no template \"" + name + "\", left out");
  return model;
}

template <class T>
T* ComponentAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// Every reward of the field goes through the menus' reward animation; without the menus it is
// paid straight into the wallet, so that nothing is lost.
void AuthorTemplates(const PrefabLibrary* library, DriftManager& field) {
  auto add = [&](DriftType type, const char* name) {
    if (const Node* model = Template(library, name)) field.Kind(type)->templates.push_back(model);
  };
  add(DriftType::Meteorite, kMeteoriteTemplate);
  for (const char* name : kWreckageTemplates) add(DriftType::Wreckage, name);
  add(DriftType::MaterialTank, kMaterialTankTemplate);
}

void AuthorPage(Scene& scene, DriftManager& field) {
  if (Node* page = scene.Find(kPage)) field.materialTankPage = page->GetHandle();
  field.materialTankRewardText = ComponentAt<Text>(scene, kRewardText);
  field.materialTankRewardBtn = ComponentAt<Button>(scene, kRewardBtn);
  if (auto* noThanks = ComponentAt<Button>(scene, kNoThanks)) {
    noThanks->onClick.AddListener([] {
      if (DriftManager* m = DriftManager::Instance()) m->CloseMaterialTankPage();
    });
  }
}

// The ships carry what they collect on their flight plane, high above the recycle point's portal
// at the world origin: a gate on that plane, tagged like the point, is where the pieces pay out.
void BuildRecycleGate(Scene& scene) {
  Node* recycle = scene.Find("RecyclePoint");
  const Node* ships = scene.Find("SpaceshipParent");
  if (recycle == nullptr || ships == nullptr) return;
  Node& gate = recycle->CreateChild("FlightGate");
  gate.SetTag("Recycle");
  gate.SetLayer(Physics::kIgnoreTapLayer);
  gate.SetPosition({recycle->GetPosition().x, ships->GetPosition().y, recycle->GetPosition().z});
  auto& trigger = gate.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = kRecycleGateRadius;
}

}  // namespace

std::vector<std::string> MainSceneDriftTemplates() {
  std::vector<std::string> names = {kMeteoriteTemplate};
  names.insert(names.end(), std::begin(kWreckageTemplates), std::end(kWreckageTemplates));
  names.emplace_back(kMaterialTankTemplate);
  return names;
}

void BuildDrift(Scene& scene) {
  const App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  Node& node = scene.CreateNode("DriftManager");
  node.SetActive(false);
  auto& field = node.AddComponent<DriftManager>();
  AuthorTemplates(library, field);
  AuthorPage(scene, field);
  node.SetActive(true);
  BuildRecycleGate(scene);
}

}  // namespace dy
