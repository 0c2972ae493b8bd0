#include "scenes/MainScene.h"

#include <algorithm>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/SaveWarning.h"
#include "drift/DriftPrefabComponents.h"
#include "fleet/FleetPrefabComponents.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/nav/NavPrefab.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainSceneAds.h"
#include "scenes/MainSceneAudio.h"
#include "scenes/MainSceneDrift.h"
#include "scenes/MainSceneFleet.h"
#include "scenes/MainSceneGuide.h"
#include "scenes/MainScenePorts.h"
#include "scenes/MainSceneRewards.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"
#include "station/IconData.h"
#include "station/StationPrefabComponents.h"
#include "ui/Adaptive.h"
#include "ui/AnimationSpeed.h"
#include "ui/GameManager.h"
#include "ui/MenuManager.h"
#include "ui/MenuManagerWiring.h"
#include "ui/MenuPrefabComponents.h"
#include "ui/ParticleSystemStatus.h"
#include "ui/SceneUiRotate.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr const char* kCanvasTemplate = "ui/MainCanvas";
constexpr const char* kRecycleTemplate = "recycle/RecyclePoint";
constexpr const char* kNextLevelTemplate = "ui/NextLevel";
constexpr const char* kBuildItemTemplate = "ui/BuildItem";
constexpr const char* kBuildTipTemplate = "effects/BuildTip";
constexpr const char* kBuildEffectTemplate = "effects/BuildEffect";
// The quick-build panel's ghost copies of a building's next level.
constexpr const char* kGhostMaterial = "ghost";
// The build list's row backgrounds (buyable; locked or done) and the integrity fills (normal, low).
constexpr const char* kItemBgSprites[] = {"RowBg", "RowBgLocked"};
constexpr const char* kIntegritySprites[] = {"IntegrityNormal", "IntegrityLow"};
// Where the ships fly when the station sails: well off to one side of the station, level with it.
constexpr glm::vec3 kNextLevelPosition{0.0f, 0.0f, 90.0f};
// How far the camera sits from the rig's pivot until the station, once it has measured itself,
// has the camera manager frame it with its drift lanes (about 100 to 140 units on a phone).
constexpr float kCameraDistance = 110.0f;
// The bare trigger's reach: a ship carrying a piece through the station's middle passes it.
constexpr float kRecycleRadius = 3.0f;

std::string LevelName(int level) { return "Level" + std::to_string(level); }

// The template, copied under `parent` (a root when null); null, with one log line, when the app has
// no library or the library has no such template, so that the scene still loads without it.
Node* Place(Scene& scene, const std::string& name, Node* parent = nullptr) {
  App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  if (library == nullptr || !library->Has(name)) {
    Log::Line("Main: no template \"" + name + "\", left out");
    return nullptr;
  }
  return library->Instantiate(scene, name, parent, false);
}

const PrefabLibrary* LibraryOf(Scene& scene) {
  App* app = scene.GetApp();
  return app != nullptr ? app->prefabs.get() : nullptr;
}

// The template itself (not a copy), for a manager that copies it later; logged like Place.
const Node* Template(Scene& scene, const std::string& name) {
  const PrefabLibrary* library = LibraryOf(scene);
  const Node* model = library != nullptr ? library->Get(name) : nullptr;
  if (model == nullptr) Log::Line("Main: no template \"" + name + "\", left out");
  return model;
}

std::shared_ptr<const Sprite> SpriteOf(Scene& scene, const char* name) {
  App* app = scene.GetApp();
  return app != nullptr && app->ui ? app->ui->GetSprite(name) : nullptr;
}

template <class T>
T* ComponentAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

NodeHandle HandleAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetHandle() : NodeHandle();
}

// A manager's node, switched off while its authored fields are set: switching it on (here, or
// when the scene activates) runs its creation step with the fields in place. Managers wake in the
// order their nodes are made, as the scene's roots wake in order.
template <class T>
T& CreateManager(Scene& scene, const char* name) {
  Node& node = scene.CreateNode(name);
  node.SetActive(false);
  return node.AddComponent<T>();
}

template <class T>
void SwitchOn(T& manager) {
  manager.GetNode().SetActive(true);
}

// The icons the station's rows and the fleet's list show; a missing or broken file leaves the
// lists without icons (logged by the data assets), the game carries on.
IconData LoadIcons() {
  const DataAssets assets;
  return assets.Load<IconData>("IconData").value_or(IconData{});
}

void BuildCamera(Scene& scene) {
  // The rig: a pivot at the station's centre with the camera on its back axis looking at it, so
  // the rig's pitch is the camera's height angle. It starts turned as the camera manager's
  // rotation is, so the first drag carries on from the view instead of jumping.
  Node& rig = scene.CreateNode("CameraRig");
  rig.SetEulerAngles({GameManager::kStartOffs.x, GameManager::kStartOffs.y, 0.0f});
  Node& cameraNode = rig.CreateChild("Main Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetLocalPosition({0.0f, 0.0f, -kCameraDistance});
  cameraNode.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  Camera& camera = cameraNode.AddComponent<Camera>();
  camera.fieldOfView = 60.0f;

  // The camera manager comes first: it resets the clock and the pools before anything else of
  // the scene wakes, and the station reads its icons and moves its rig.
  auto& game = CreateManager<GameManager>(scene, "GameManager");
  game.mainCameraParent = rig.GetHandle();
  game.mainCamera = &camera;
  game.iconData = LoadIcons();
  SwitchOn(game);
}

void BuildSkyAndLight(Scene& scene) {
  // A deep-space sky until the level's own sky is placed over it.
  Skybox::ForScene(scene).material =
      Material::MakeSky({0.02f, 0.03f, 0.09f}, {0.10f, 0.13f, 0.30f}, {0.03f, 0.02f, 0.07f}, 1.0f);
  Node& sun = scene.CreateNode("Sun");
  sun.SetEulerAngles({40.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>();
}

// A sky template either carries a skybox or shows a sky material on a renderer; either way the
// material becomes the scene's sky, drawn behind everything rather than as a mesh. The station
// picks skies by name, so the copy is named after the level.
std::shared_ptr<Material> SkyMaterialOf(const Node& sky, const std::string& level) {
  std::shared_ptr<Material> found;
  if (const auto* box = sky.GetComponentInChildren<Skybox>(true); box != nullptr && box->material) {
    found = box->material;
  } else {
    std::vector<MeshRenderer*> renderers;
    sky.GetComponentsInChildren(renderers, true);
    for (MeshRenderer* renderer : renderers) {
      for (const auto& material : renderer->GetSharedMaterials()) {
        if (!found && material && material->shader == ShaderKind::Sky) found = material;
      }
    }
  }
  if (!found) return nullptr;
  auto named = std::make_shared<Material>(*found);
  named->name = level;
  return named;
}

// The number of levels there are models for (at least 1).
int LevelCount(const PrefabLibrary* library) {
  int n = 0;
  while (library != nullptr && library->Has("levels/" + LevelName(n + 1))) ++n;
  return std::max(1, n);
}

// The level the station opens: a stored level out of range stands for the nearest one there is.
int ShownLevel(Scene& scene) { return std::clamp(LocalData::levelName, 1, LevelCount(LibraryOf(scene))); }

// Every level's data, station model, planet and sky, as the station expects them: named
// "Level" + n, for as long as the files follow on. Only the current level's missing pieces are
// worth a log line.
void AuthorLevels(Scene& scene, BuildingsManager& station) {
  const DataAssets assets;
  const PrefabLibrary* library = LibraryOf(scene);
  // Every level with a station model, so that one missing file (named by the start's asset check)
  // costs that level only.
  const int levels = LevelCount(library);
  for (int n = 1; n <= levels; ++n) {
    const std::string name = LevelName(n);
    if (!assets.Has(name)) continue;
    if (auto data = assets.Load<BuildData>(name))
      station.levelData.push_back({name, std::make_shared<const BuildData>(std::move(*data))});
  }
  if (library != nullptr) {
    for (int n = 1;; ++n) {
      const std::string name = LevelName(n);
      const Node* model = library->Get("levels/" + name);
      if (model == nullptr) break;
      station.levelModels.push_back(model);
      if (const Node* planet = library->Get("planets/" + name)) station.planetModels.push_back(planet);
      if (const Node* sky = library->Get("skies/" + name)) {
        if (auto material = SkyMaterialOf(*sky, name)) station.skyBox.push_back(std::move(material));
      }
    }
  }
  const std::string level = LevelName(ShownLevel(scene));
  for (const char* kind : {"levels/", "planets/", "skies/"}) {
    const std::string name = kind + level;
    if (library == nullptr || !library->Has(name)) Log::Line("Main: no template \"" + name + "\", left out");
  }
}

// Where the station puts the level's station model and planet.
void BuildLevel(Scene& scene) { scene.CreateNode("LevelParent"); }

// Pieces that ships carry through the world origin pay out here. Without its template the point
// is a bare trigger, so that payouts still happen.
void BuildRecyclePoint(Scene& scene) {
  if (Place(scene, kRecycleTemplate) == nullptr) {
    Node& recycle = scene.CreateNode("RecyclePoint");
    recycle.SetTag("Recycle");
    recycle.SetLayer(Physics::kIgnoreTapLayer);
    auto& trigger = recycle.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = kRecycleRadius;
    recycle.AddComponent<Rigidbody>().isKinematic = true;
  }
  if (Node* marker = Place(scene, kNextLevelTemplate)) marker->SetLocalPosition(kNextLevelPosition);
}

// The screen UI; the wallet and the level title show the player's values from the first frame.
void BuildCanvas(Scene& scene) {
  Node* canvas = Place(scene, kCanvasTemplate);
  if (canvas == nullptr) return;
  if (Node* title = canvas->Find("LevelProgress/Title")) {
    if (auto* text = title->GetComponent<LocalizedText>())
      text->SetTerm("level_title", std::to_string(ShownLevel(scene)));
  }
  const std::pair<const char*, std::string> values[] = {
      {"Assets/Money/Text", Utils::CoinUnit(std::to_string(LocalData::money))},
      {"Assets/Diamond/Text", std::to_string(LocalData::diamond)}};
  for (const auto& [path, value] : values) {
    if (Node* node = canvas->Find(path)) {
      if (auto* text = node->GetComponent<Text>()) text->SetText(value);
    }
  }
}

// The quick-build panel's close control.
void BindFastBuildClose(Scene& scene) {
  auto* close = ComponentAt<Button>(scene, "Canvas/FastBuild/Close");
  if (close == nullptr) return;
  close->onClick.AddListener([] {
    if (BuildingsManager* station = BuildingsManager::Instance()) station->CloseFastBuild();
  });
}

void WireStation(Scene& scene, BuildingsManager& station) {
  AuthorLevels(scene, station);
  station.levelParent = HandleAt(scene, "LevelParent");
  station.buildTipTemplate = Template(scene, kBuildTipTemplate);
  station.buildEffect = Template(scene, kBuildEffectTemplate);
  station.buildItemTemplate = Template(scene, kBuildItemTemplate);
  station.buildContent = HandleAt(scene, "Canvas/BuildingPage/Content/ScrollView/List");
  for (const char* sprite : kItemBgSprites) station.itemBgImages.push_back(SpriteOf(scene, sprite));
  station.buildTip = HandleAt(scene, "Canvas/BottomBtn/BuildBtn/Tip");
  station.fastBuild = HandleAt(scene, "Canvas/FastBuild");
  station.fastBuildBtn = ComponentAt<Button>(scene, "Canvas/FastBuild/Item/BuildBtn");
  if (const PrefabLibrary* library = LibraryOf(scene)) station.createBuildTip = library->GetMaterial(kGhostMaterial);
  station.nextLevel = HandleAt(scene, "NextLevel");
  station.sailBtn = ComponentAt<Button>(scene, "Canvas/SailBtn");
  for (const char* sprite : kIntegritySprites) station.integrityImages.push_back(SpriteOf(scene, sprite));
  station.levelProgress = ComponentAt<Image>(scene, "Canvas/LevelProgress/Bar/Fill");
  station.levelProgressText = ComponentAt<Text>(scene, "Canvas/LevelProgress/Bar/Text");
  BindFastBuildClose(scene);
}

void WireMenus(Scene& scene, MenuManager& menu) {
  Node* canvas = scene.Find("Canvas");
  const PrefabLibrary* library = LibraryOf(scene);
  if (canvas == nullptr || library == nullptr) return;
  WireMenuManager(menu, *canvas, *library);
}

// The managers of the station and the menus, after the UI and the world they are wired to.
void BuildManagers(Scene& scene) {
  auto& station = CreateManager<BuildingsManager>(scene, "BuildingsManager");
  WireStation(scene, station);
  SwitchOn(station);
  auto& menu = CreateManager<MenuManager>(scene, "MenuManager");
  WireMenus(scene, menu);
  SwitchOn(menu);
  BuildFleet(scene);
  BuildDrift(scene);
  // Every change of money refreshes the build list's buttons, and the missions count it.
  LocalData::SetMoneyListeners(
      [] {
        if (BuildingsManager* b = BuildingsManager::Instance()) b->RefreshAllBuildItem();
      },
      [](int change) {
        if (const GameManager* game = GameManager::Instance()) {
          PortOf<MissionPort>(game->GetNode()).HandleMissionData(MissionType::Money, change);
        }
      });
}

}  // namespace

std::vector<SceneStep> MainSceneSteps() {
  return {BindMainScenePorts, BuildAds,   BuildCamera,   BuildSkyAndLight, BuildLevel, BuildRecyclePoint,
          BuildCanvas,        BuildSound, BuildManagers, BuildRewards,     BuildGuide};
}

std::vector<std::string> MainSceneTemplates(int level) {
  const std::string name = LevelName(level);
  std::vector<std::string> names = {kRecycleTemplate,     kNextLevelTemplate, kCanvasTemplate,   kBuildTipTemplate,
                                    kBuildEffectTemplate, kBuildItemTemplate, "ui/SignInLight",  "ui/EventBubble",
                                    "ui/EventCountdown",  "levels/" + name,   "planets/" + name, "skies/" + name};
  for (std::string& ship : MainSceneFleetTemplates()) names.push_back(std::move(ship));
  for (std::string& drift : MainSceneDriftTemplates()) names.push_back(std::move(drift));
  for (std::string& sound : MainSceneSoundTemplates()) names.push_back(std::move(sound));
  for (std::string& guide : MainSceneGuideTemplates()) names.push_back(std::move(guide));
  return names;
}

int MainSceneLevelCount(const PrefabLibrary& library) { return LevelCount(&library); }

void RegisterMainSceneComponents(PrefabLibrary& library) {
  RegisterStationPrefabComponents(library);
  RegisterMenuPrefabComponents(library);
  RegisterNavPrefabComponents(library);
  RegisterFleetPrefabComponents(library);
  RegisterDriftPrefabComponents(library);
  // These find what they work on themselves (their node's scaler, the main camera, its animation,
  // its particle system); only the playback speed is authored.
  library.RegisterComponent<Adaptive>("Adaptive", [](Adaptive&, const PrefabFields&) {});
  library.RegisterComponent<SceneUiRotate>("SceneUiRotate", [](SceneUiRotate&, const PrefabFields&) {});
  library.RegisterComponent<SaveWarning>("SaveWarning", [](SaveWarning&, const PrefabFields&) {});
  library.RegisterComponent<AnimationSpeed>(
      "AnimationSpeed", [](AnimationSpeed& c, const PrefabFields& f) { c.speed = f.Get("speed", c.speed); });
  library.RegisterComponent<ParticleSystemStatus>("ParticleSystemStatus",
                                                  [](ParticleSystemStatus&, const PrefabFields&) {});
}

}  // namespace dy
