#include "scenes/MainSceneFleet.h"

#include <string>

#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/nav/NavPlane.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiSystem.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"
#include "ui/GameManager.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

constexpr const char* kItemTemplate = "ui/SpaceshipItem";
constexpr const char* kShipList = "Canvas/SpaceshipPage/Content/ScrollView/List";
constexpr const char* kItemBgSprites[] = {"RowBg", "RowBgLocked"};
// The buildings' repair requests stand at most a little above the world's middle; the ships fly
// well over them, so a repair always descends to its request and climbs back.
constexpr float kFlightHeight = 8.0f;

std::shared_ptr<const Sprite> SpriteOf(const App* app, const std::string& name) {
  return app != nullptr && app->ui ? app->ui->GetSprite(name) : nullptr;
}

std::string ShipTemplate(int type) {
  return "ships/" + std::string(SpaceshipTypeName(static_cast<SpaceshipType>(type)));
}

void AuthorTemplates(const App* app, SpaceshipManager& fleet) {
  // Without a library every template counts as missing, as it does for the rest of the scene.
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  auto find = [library](const std::string& name) -> const Node* {
    const Node* model = library != nullptr ? library->Get(name) : nullptr;
    if (model == nullptr) Log::Line("Main: no template \"" + name + "\", left out");
    return model;
  };
  for (int type = 0; type < kSpaceshipTypeCount; ++type) {
    if (const Node* model = find(ShipTemplate(type))) fleet.spaceshipModels.push_back(model);
  }
  fleet.spaceshipItemTemplate = find(kItemTemplate);
}

template <class T>
T* ManagerOf(Scene& scene, const char* name) {
  Node* node = scene.Find(name);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

void AuthorSprites(Scene& scene, const App* app, SpaceshipManager& fleet) {
  for (std::string_view name : SpaceshipController::kStatusIconNames)
    fleet.spaceshipStatusIcons.push_back(SpriteOf(app, std::string(name)));
  for (const char* name : kItemBgSprites) fleet.itemBgImages.push_back(SpriteOf(app, name));
  // The ship pictures of the camera manager's icon data serve both the list and the unlock page.
  const GameManager* game = ManagerOf<GameManager>(scene, "GameManager");
  if (game == nullptr) return;
  for (const std::string& name : game->IconData().spaceShips) {
    fleet.listIcons.push_back(SpriteOf(app, name));
    fleet.spaceshipIcons.push_back(SpriteOf(app, name));
  }
}

}  // namespace

std::vector<std::string> MainSceneFleetTemplates() {
  std::vector<std::string> names;
  for (int type = 0; type < kSpaceshipTypeCount; ++type) names.push_back(ShipTemplate(type));
  names.emplace_back(kItemTemplate);
  return names;
}

void BuildFleet(Scene& scene) {
  Node& parent = scene.CreateNode("SpaceshipParent");
  parent.SetPosition({0.0f, kFlightHeight, 0.0f});
  parent.AddComponent<NavPlane>();

  Node& node = scene.CreateNode("SpaceshipManager");
  node.SetActive(false);
  auto& fleet = node.AddComponent<SpaceshipManager>();
  const App* app = scene.GetApp();
  const DataAssets assets;
  fleet.spaceshipData = assets.Load<SpaceshipData>("SpaceshipData").value_or(SpaceshipData{});
  fleet.spaceshipParent = parent.GetHandle();
  if (Node* list = scene.Find(kShipList)) fleet.spaceshipList = list->GetHandle();
  AuthorTemplates(app, fleet);
  AuthorSprites(scene, app, fleet);
  node.SetActive(true);
}

}  // namespace dy
