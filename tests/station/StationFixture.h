#pragma once

// A small station built in code: building templates with the children a building node needs
// ("Fix" with its button, "Tip", one model per level), level models made of them, the tip marker
// and build effect templates, and a BuildingsManager made the way the main scene makes it (fields
// first, then the node switched on). Calls into the managers above the station are recorded.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "station/BuildController.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"
#include "support/TestPorts.h"

namespace dy::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A record with the fields the station reads; prices 100, 200, ... per level.
inline BuildInfo Record(std::string id, int curLevel, int maxLevel, BuildStatus status, int curHealth = 100,
                        int maxHealth = 100) {
  BuildInfo info;
  info.id = std::move(id);
  info.curLevel = curLevel;
  info.maxLevel = maxLevel;
  info.status = status;
  for (int k = 0; k < maxLevel; ++k) info.price.push_back(100 * (k + 1));
  info.defaultIncome = 10;
  info.upgradeIncome = 5;
  info.curHealth = curHealth;
  info.maxHealth = maxHealth;
  return info;
}

// One building node as the level models carry it.
struct BuildingSpec {
  std::string id;
  int maxLevel = 3;
  Direction direction = Direction::Left;
  glm::vec3 position{0.0f};
};

class StationWorld : public ::testing::Test {
 protected:
  StationWorld() {
    Log::SetQuiet(true);
    app.tweens = std::make_shared<Tweens>();
    app.input = std::make_shared<Input>();
    app.database = std::make_shared<Database>(dir / "save.db");
    app.records = std::make_shared<RecordStore>(app.database);
    LocalData::Reset();
    LocalData::Bind(nullptr, &app.time);
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(&app.scenes);
    tipTemplate = MakeTip();
    effectTemplate = MakeEffect();
    ports.BindTo(SceneRef());
  }
  ~StationWorld() override {
    SceneRef().GetPorts().Clear();
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(nullptr);
    LocalData::Bind(nullptr, nullptr);
    LocalData::Reset();
    Log::SetQuiet(false);
  }

  Scene& SceneRef() { return app.scenes.GetActiveScene(); }

  static std::unique_ptr<Node> MakeTip() {
    auto tip = std::make_unique<Node>("BuildTip");
    tip->CreateChild("Marker");
    return tip;
  }
  static std::unique_ptr<Node> MakeEffect() {
    auto effect = std::make_unique<Node>("BuildEffect");
    effect->AddComponent<ParticleSystem>();
    return effect;
  }

  // The building under `level`: "Fix" (hidden) with "Canvas/Btn", "Tip", and "Level1".."LevelN"
  // (hidden), each a unit box (drawn by a part of the model, as the templates draw them) with a
  // parking place for a ship.
  static Node& AddBuilding(Node& level, const BuildingSpec& plan) {
    Node& b = level.CreateChild(plan.id);
    b.SetLocalPosition(plan.position);
    auto& controller = b.AddComponent<BuildController>();
    controller.id = plan.id;
    controller.direction = plan.direction;
    Node& fix = b.CreateChild("Fix");
    fix.SetActive(false);
    fix.CreateChild("Canvas").CreateChild("Btn").AddComponent<Button>();
    b.CreateChild("Tip").SetLocalPosition({0.0f, 4.0f, 0.0f});
    for (int k = 1; k <= plan.maxLevel; ++k) {
      Node& model = b.CreateChild(DataAssets::LevelName(k));
      model.SetActive(false);
      model.CreateChild("Body").AddComponent<MeshRenderer>(PrimitiveType::Box);
      model.CreateChild("NewSpaceshipPos").SetLocalPosition({0.0f, 2.0f, 0.0f});
    }
    return b;
  }

  std::unique_ptr<Node> MakeLevel(int n, const std::vector<BuildingSpec>& buildings) {
    auto level = std::make_unique<Node>(DataAssets::LevelName(n));
    for (const BuildingSpec& plan : buildings) AddBuilding(*level, plan);
    return level;
  }

  // Level n's data asset and model, added to what the manager will be given.
  void AddLevel(int n, std::vector<BuildInfo> records, const std::vector<BuildingSpec>& buildings) {
    auto data = std::make_shared<BuildData>();
    data->levelBuildData = std::move(records);
    levelData.push_back({DataAssets::LevelName(n), data});
    levelModels.push_back(MakeLevel(n, buildings));
  }

  // The usual station: three buildings of level 1 (a connector at 0 of 3, a ring at 1 of 2 and a
  // complete satellite), and further levels of one building each up to `levels`.
  void AddStandardLevels(int levels = 1) {
    AddLevel(1,
             {Record("A_1", 0, 3, BuildStatus::Upgrade), Record("B_1", 1, 2, BuildStatus::Poor),
              Record("C_1", 1, 1, BuildStatus::Done, 40)},
             {{"A_1", 3, Direction::Left, {0, 0, 0}},
              {"B_1", 2, Direction::Top, {6, 0, 0}},
              {"C_1", 1, Direction::Down, {0, 0, 6}}});
    for (int n = 2; n <= levels; ++n) {
      AddLevel(n, {Record("L" + std::to_string(n), 0, 2, BuildStatus::Upgrade)},
               {{"L" + std::to_string(n), 2, Direction::Right, {0, 0, 0}}});
    }
  }

  // The manager as "Main" makes it, on level `level` (LocalData::levelName).
  BuildingsManager& Create(int level = 1) {
    LocalData::levelName = level;
    levelParent = &SceneRef().CreateNode("LevelParent");
    rig = &SceneRef().CreateNode("CameraRig");
    Node& ui = SceneRef().CreateNode("Ui");
    Node& sail = ui.CreateChild("SailBtn");
    sail.SetActive(false);
    sailButton = &sail.AddComponent<Button>();
    marker = &SceneRef().CreateNode("NextLevel");
    marker->SetActive(false);
    progressBar = &ui.CreateChild("Bar").AddComponent<Image>();
    progressText = &ui.CreateChild("BarText").AddComponent<Text>();

    Node& node = SceneRef().CreateNode("BuildingsManager");
    node.SetActive(false);
    auto& m = node.AddComponent<BuildingsManager>();
    m.levelData = levelData;
    for (const auto& model : levelModels) m.levelModels.push_back(model.get());
    for (const auto& planet : planets) m.planetModels.push_back(planet.get());
    m.skyBox = skies;
    m.levelParent = levelParent->GetHandle();
    m.buildTipTemplate = tipTemplate.get();
    m.buildEffect = effectTemplate.get();
    m.sailBtn = sailButton;
    m.nextLevel = marker->GetHandle();
    m.levelProgress = progressBar;
    m.levelProgressText = progressText;
    if (rowTemplate) {
      m.buildContent = SceneRef().CreateNode("BuildContent").GetHandle();
      m.buildItemTemplate = rowTemplate.get();
    }
    Hook(ports);
    manager = &m;
    node.SetActive(true);
    return m;
  }

  void Hook(TestPorts& hooks) {
    hooks.mainCameraParent = [this] { return rig; };
    hooks.getCheckSound = [this] { ++checkSounds; };
    hooks.insertGotoBuild = [this](Node& n) { buildOrders.push_back(&n); };
    hooks.insertGotoFix = [this](Node& n) { fixOrders.push_back(&n); };
    hooks.createDesignatedSpaceship = [this](const std::string& id) {
      shipsAsked.push_back(id);
      Node& ship = SceneRef().CreateNode("Ship_" + id);
      ship.SetLocalPosition({50, 50, 50});
      ship.SetLocalScale(glm::vec3(3.0f));
      return &ship;
    };
    hooks.unlockSpaceship = [this](Node* ship) { shipsUnlocked.push_back(ship); };
    hooks.setAllSpaceshipSail = [this](Node& target) { sailTargets.push_back(&target); };
    hooks.enableWreckage = [this] { ++wreckageEnabled; };
    hooks.notifyNoviceDrift = [this] { ++noviceDrift; };
  }

  BuildController& Building(const std::string& id) {
    BuildController* c = manager->GetCurBuild(id);
    if (c == nullptr) throw std::runtime_error("no building " + id);
    return *c;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.Tick(kFrame);
  }
  // Runs frames of `seconds` real seconds in all.
  void RunFor(float seconds, float dt = kFrame) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) app.Tick(dt);
  }

  std::optional<BuildData> Stored(int level) {
    const std::string key = DataAssets::LevelName(level);
    if (!app.records->Has(key)) return std::nullopt;
    return LoadRecord(*app.records, key, BuildData{});
  }

  StoreTestDir dir;
  App app;
  std::vector<LevelDataAsset> levelData;
  std::vector<std::unique_ptr<Node>> levelModels;
  std::vector<std::unique_ptr<Node>> planets;
  std::vector<std::shared_ptr<Material>> skies;
  std::unique_ptr<Node> tipTemplate;
  std::unique_ptr<Node> effectTemplate;
  std::unique_ptr<Node> rowTemplate;

  TestPorts ports;
  BuildingsManager* manager = nullptr;
  Node* levelParent = nullptr;
  Node* rig = nullptr;
  Node* marker = nullptr;
  Button* sailButton = nullptr;
  Image* progressBar = nullptr;
  Text* progressText = nullptr;

  int checkSounds = 0;
  int wreckageEnabled = 0;
  int noviceDrift = 0;
  std::vector<Node*> buildOrders;
  std::vector<Node*> fixOrders;
  std::vector<std::string> shipsAsked;
  std::vector<Node*> shipsUnlocked;
  std::vector<Node*> sailTargets;
};

}  // namespace dy::testing
