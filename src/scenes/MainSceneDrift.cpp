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
void PayMoney(int amount) {
  if (MenuManager* menu = MenuManager::Instance()) {
    menu->GetCoinAnim({0.0f, 0.0f}, AssetType::Money, amount, true, nullptr);
  } else {
    LocalData::HandleMoney(amount);
  }
}

// Ships join the fleet at different times (at the start, on an unlock), always as children of the
// ships' parent and only from then on given orders: each one gets the drift steps in the frame
// it appears there, well before any collect order can reach its pull-in.
class FleetDriftLink : public Behaviour<FleetDriftLink> {
 public:
  std::string TypeName() const override { return "FleetDriftLink"; }
  void Update() override {
    const SpaceshipManager* fleet = SpaceshipManager::Instance();
    const Node* parent = fleet != nullptr ? fleet->spaceshipParent.Get() : nullptr;
    if (parent == nullptr) return;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
      auto* ship = parent->GetChild(i)->GetComponent<SpaceshipController>();
      if (ship != nullptr && !ship->hooks.stopMove) FillDriftSpaceshipHooks(ship->hooks);
    }
  }
};

DriftHooks MakeDriftHooks() {
  DriftHooks hooks;
  hooks.getCoinAnim = PayMoney;
  return hooks;
}

void HookDriftObjects() {
  DriftController::hooks.getCoinAnim = PayMoney;
  DriftController::hooks.notifyNoviceEndObservers = [] {
    if (GameManager* game = GameManager::Instance()) game->NotifyNoviceEndObservers();
  };
}

void AuthorTemplates(const PrefabLibrary* library, DriftManager& field) {
  field.meteoriteTemplate = Template(library, kMeteoriteTemplate);
  for (const char* name : kWreckageTemplates) {
    if (const Node* model = Template(library, name)) field.wreckageTemplates.push_back(model);
  }
  field.materialTankTemplate = Template(library, kMaterialTankTemplate);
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
  field.hooks = MakeDriftHooks();
  node.AddComponent<FleetDriftLink>();
  HookDriftObjects();
  node.SetActive(true);
  BuildRecycleGate(scene);

  if (Node* stationNode = scene.Find("BuildingsManager")) {
    if (auto* station = stationNode->GetComponent<BuildingsManager>()) {
      station->hooks.enableWreckage = [] {
        if (DriftManager* m = DriftManager::Instance()) m->SetIsWreckage(true);
      };
    }
  }
}

}  // namespace dy
