/*
 * Builds a working station for the build list tests and gives them short ways to inspect it. SetUp
 * resets the process-wide state (LocalData, ObjectPool, Log) and prepares sprites, icons and
 * templates; a test then calls MakeStation, which wires a BuildingsManager to a canvas, level
 * models and logging hooks. Lookups such as Record, Row and Controller go through
 * BuildingsManager::Instance(), so they need a station first. Tests that loop over cases call
 * ResetStation between them, and TearDown undoes the shared state.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"
#include "station/BuildController.h"
#include "station/BuildingsManager.h"
#include "station/StationPrefabComponents.h"
#include "station/StationTemplates.h"
#include "station/UiBuildItem.h"
#include "support/TestPorts.h"

namespace dy::testing {

// The record of one building of a hand-made level: open, unbuilt, with no conditions, 10 + 5 income.
inline BuildInfo Building(std::string id, BuildName kind, std::vector<int> price,
                          BuildStatus status = BuildStatus::Upgrade) {
  BuildInfo info;
  info.id = std::move(id);
  info.buildName = kind;
  info.status = status;
  // Read before the move below, after which the size of `price` can no longer be relied on.
  info.maxLevel = static_cast<int>(price.size());
  info.price = std::move(price);
  // One blank entry per level, so that a test can overwrite a single index, such as [1] for the
  // step from level 1 to level 2.
  info.unlockCondition.assign(static_cast<size_t>(info.maxLevel), BuildUnlockCondition{"", 0, kind});
  info.defaultIncome = 10;
  info.upgradeIncome = 5;
  info.maxHealth = 100;
  info.curHealth = 100;
  return info;
}

// RoundBox_1 (100, 200, 300), Connector_1 (150, 250), Ring_1 (400): all open, none built.
inline BuildData ThreeBuildings() {
  BuildData data;
  data.levelBuildData = {Building("RoundBox_1", BuildName::RoundBox, {100, 200, 300}),
                         Building("Connector_1", BuildName::Connector, {150, 250}),
                         Building("Ring_1", BuildName::Ring, {400})};
  return data;
}

// The station of a level built the way the main scene builds it: the game's own row template and
// screen UI (build list, quick-build panel, badge), a level model made here, a save database in a
// fresh folder, and hooks that write what they were asked into `calls`.
class BuildListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // LocalData is static and outlives each fixture, so a balance or multiplier from an earlier
    // test must be cleared before anything reads it.
    LocalData::Reset();
    Log::SetQuiet(true);
    app.screenSize = {1080, 1920};
    app.ui = std::make_shared<UiSystem>();
    app.tweens = std::make_shared<Tweens>();
    database = std::make_shared<Database>(dir / "save.db");
    app.records = std::make_shared<RecordStore>(database);
    ObjectPool::Instance().Bind(&app.scenes);

    // The sprites carry a name and no picture, which is enough because the tests compare sprite
    // names.
    for (const char* name :
         {"Icon_RoundBox", "Icon_Connector", "Icon_Ring", "Icon_Converter", "BgBuyable", "BgClosed"}) {
      app.ui->GetSprites().Add(Sprite{name, nullptr, glm::vec4(0.0f), 1.0f});
    }
    icons.builds = {{"roundBox", "Icon_RoundBox", BuildName::RoundBox},
                    {"connector", "Icon_Connector", BuildName::Connector},
                    {"ring", "Icon_Ring", BuildName::Ring},
                    {"converter", "Icon_Converter", BuildName::Converter}};
    // Hands out a pointer into the fixture, so the icon table has to stay alive as long as the
    // ports are used.
    ports.icons = [this] { return &icons; };

    // MakeStation dereferences both templates without a check, so a missing one has to fail here;
    // a fatal failure in SetUp keeps the test body from running.
    library = StationTemplates();
    ASSERT_NE(library->Get("ui/BuildItem"), nullptr);
    ASSERT_NE(library->Get("ui/MainCanvas"), nullptr);

    ghostMaterial = Material::MakeUnlit({0.4f, 0.8f, 1.0f, 0.4f});
    ghostMaterial->name = "Ghost";
    tipTemplate = std::make_unique<Node>("BuildTip");

    // The first listener redraws the rows after a balance change and tolerates the absence of a
    // station; the second logs the signed change, for example "money -100".
    LocalData::SetMoneyListeners(
        [] {
          if (BuildingsManager* station = BuildingsManager::Instance()) station->RefreshAllBuildItem();
        },
        [this](int change) { calls.push_back("money " + std::to_string(change)); });
  }

  void TearDown() override {
    // The scene goes first, while the pools, templates and listeners its nodes may use still
    // exist. The listeners must be removed too, because one of them captures this fixture and
    // LocalData would keep it after the fixture is gone.
    app.scenes.Clear();
    ObjectPool::Instance().ClearPools();
    LocalData::SetMoneyListeners(nullptr, nullptr);
    LocalData::Reset();
    Log::SetQuiet(false);
  }

  Scene& scene() { return app.scenes.GetActiveScene(); }

  // Everything of the last station gone, for the next case of a table.
  void ResetStation() {
    // The scene is cleared before `models`, since the station in it holds raw pointers to those
    // templates.
    app.scenes.Clear();
    app.tweens->KillAll();
    ObjectPool::Instance().ClearPools();
    models.clear();
    calls.clear();
    // A fresh save too: the next station must not read this one's record.
    database = std::make_shared<Database>(dir / ("save" + std::to_string(++saves) + ".db"));
    app.records = std::make_shared<RecordStore>(database);
  }

  // A level model template "Level" + n with one building node per record: "Fix", "Tip" and one
  // model per level, each drawn by a renderer with two material slots and a child with one.
  static std::unique_ptr<Node> MakeLevelModel(int level, const BuildData& data) {
    auto model = std::make_unique<Node>("Level" + std::to_string(level));
    for (const BuildInfo& info : data.levelBuildData) {
      Node& building = model->CreateChild(info.id);
      // The new child is already counted here, so the buildings stand at x = 6, 12, 18 and are
      // told apart by position.
      building.SetLocalPosition({static_cast<float>(model->GetChildCount()) * 6.0f, 0.0f, 0.0f});
      // The id ties the node to its record; Controller() finds the node again by the same id.
      building.AddComponent<BuildController>().id = info.id;
      Node& fix = building.CreateChild("Fix");
      fix.CreateChild("Canvas").CreateChild("Btn").AddComponent<Button>();
      fix.SetActive(false);
      building.CreateChild("Tip");
      for (int k = 1; k <= info.maxLevel; ++k) {
        Node& levelModel = building.CreateChild("Level" + std::to_string(k));
        // Each level model gets its own height, y = k, so that two levels of a building do not
        // share a position.
        levelModel.SetLocalPosition({0.0f, static_cast<float>(k), 0.5f});
        auto& renderer = levelModel.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeLit({1, 1, 1, 1}));
        renderer.SetSharedMaterials({Material::MakeLit({1, 0, 0, 1}), Material::MakeLit({0, 1, 0, 1})});
        levelModel.CreateChild("Part").AddComponent<MeshRenderer>(PrimitiveType::Sphere,
                                                                  Material::MakeLit({0, 0, 1, 1}));
        // Levels start hidden, as does "Fix", so whatever is visible later was switched on by the
        // station.
        levelModel.SetActive(false);
      }
    }
    return model;
  }

  // The station of level `level` (LocalData::levelName is set to it) over `assets`, one per level.
  BuildingsManager& MakeStation(int level, const std::vector<BuildData>& assets, int money) {
    LocalData::levelName = level;
    LocalData::money = money;
    Node& canvasNode = *library->Instantiate(scene(), "ui/MainCanvas");
    canvas = canvasNode.GetHandle();
    Node& node = scene().CreateNode("BuildingsManager");
    // The node stays inactive while its fields are filled and is switched on as the last step,
    // after the ports are bound. Activating it earlier would expose a station with empty fields.
    node.SetActive(false);
    auto& station = node.AddComponent<BuildingsManager>();
    for (size_t i = 0; i < assets.size(); ++i) {
      // Level numbers start at 1 and the vectors at 0, so level 2 is found at levelData[1] and
      // levelModels[1].
      const int n = static_cast<int>(i) + 1;
      station.levelData.push_back({"Level" + std::to_string(n), std::make_shared<const BuildData>(assets[i])});
      // `models` keeps ownership and the station gets the bare pointer. The pointer stays valid
      // when the vector grows, because only the unique_ptr moves and not the node.
      models.push_back(MakeLevelModel(n, assets[i]));
      station.levelModels.push_back(models.back().get());
    }
    station.levelParent = scene().CreateNode("LevelParent").GetHandle();
    station.buildTipTemplate = tipTemplate.get();
    station.buildContent = canvasNode.Find("BuildingPage/Content/ScrollView/List")->GetHandle();
    station.buildItemTemplate = library->Get("ui/BuildItem");
    // The order matters: index 0 is the background for rows that can be bought, index 1 the one
    // for locked and finished rows.
    station.itemBgImages = {app.ui->GetSprite("BgBuyable"), app.ui->GetSprite("BgClosed")};
    station.buildTip = canvasNode.Find("BottomBtn/BuildBtn/Tip")->GetHandle();
    station.fastBuild = canvasNode.Find("FastBuild")->GetHandle();
    station.fastBuildBtn = canvasNode.Find("FastBuild/Item/BuildBtn")->GetComponent<Button>();
    station.createBuildTip = ghostMaterial;
    station.levelProgress = canvasNode.Find("LevelProgress/Bar/Fill")->GetComponent<Image>();
    station.levelProgressText = canvasNode.Find("LevelProgress/Bar/Text")->GetComponent<Text>();
    // Each hook appends a short text to `calls`, so a test can compare the whole sequence, order
    // included, in one assertion. The money text is built when the hook runs and therefore shows
    // the balance at that moment.
    ports.getCheckSound = [this] { calls.push_back("check"); };
    ports.getCheck2Sound = [this] { calls.push_back("check2"); };
    ports.setMoneyText = [this] { calls.push_back("moneyText " + std::to_string(LocalData::money)); };
    ports.insertGotoBuild = [this](Node& target) { calls.push_back("gotoBuild " + target.GetName()); };
    ports.enableWreckage = [this] { calls.push_back("wreckage"); };
    ports.handleMissionData = [this](MissionType type, int n) {
      // Other mission types are dropped, so they do not appear in the compared sequence.
      if (type == MissionType::Build) calls.push_back("buildMission " + std::to_string(n));
    };
    ports.BindTo(scene());
    node.SetActive(true);
    return station;
  }
  // A single asset is always level 1, so its record is stored under "Level1".
  BuildingsManager& MakeStation(const BuildData& data, int money) { return MakeStation(1, {data}, money); }

  static BuildingsManager& Station() { return *BuildingsManager::Instance(); }
  // Returns the live record inside the station, so a test can also write through it. The reference
  // ends with the station, and a missing id throws so that the test fails with the name.
  static BuildInfo& Record(const std::string& id) {
    for (BuildInfo& info : Station().buildData.levelBuildData) {
      if (info.id == id) return info;
    }
    throw std::runtime_error("no record " + id);
  }
  static UiBuildItem& Row(const std::string& id) {
    // A row is matched through the record it points to; rows without one are skipped.
    for (UiBuildItem* item : Station().buildItems) {
      if (item->buildInfo != nullptr && item->buildInfo->id == id) return *item;
    }
    throw std::runtime_error("no row " + id);
  }
  static BuildController& Controller(const std::string& id) {
    BuildController* controller = Station().GetCurBuild(id);
    if (controller == nullptr) throw std::runtime_error("no building node " + id);
    return *controller;
  }
  // The ids of the rows in the order the page shows them (their sibling order).
  static std::vector<std::string> PageOrder() {
    // Sorts a copy by sibling index, which leaves the station's own vector in its order and reads
    // what the page really shows.
    std::vector<const UiBuildItem*> rows(Station().buildItems.begin(), Station().buildItems.end());
    std::sort(rows.begin(), rows.end(), [](const UiBuildItem* a, const UiBuildItem* b) {
      return a->GetNode().GetSiblingIndex() < b->GetNode().GetSiblingIndex();
    });
    std::vector<std::string> ids;
    for (const UiBuildItem* row : rows) ids.push_back(row->buildInfo->id);
    return ids;
  }

  static std::string TextAt(const Node& root, const char* path) {
    const Node* node = root.Find(path);
    const Text* text = node != nullptr ? node->GetComponent<Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<none>";
  }
  static std::string TermAt(const Node& root, const char* path) {
    const Node* node = root.Find(path);
    const LocalizedText* text = node != nullptr ? node->GetComponent<LocalizedText>() : nullptr;
    return text != nullptr ? text->GetTerm() : "<none>";
  }
  static std::string SpriteAt(const Node& root, const char* path) {
    // An empty path means the root itself, which is how the background of a row is read.
    const Node* node = *path == '\0' ? &root : root.Find(path);
    const Image* image = node != nullptr ? node->GetComponent<Image>() : nullptr;
    return image != nullptr ? image->GetSpriteName() : "<none>";
  }
  // Looks at the node's own flag and ignores its parents, so a closed page above a row does not
  // change the answer.
  static bool Shown(const Node& root, const char* path) {
    const Node* node = root.Find(path);
    return node != nullptr && node->IsActiveSelf();
  }
  static Button& BuyButton(const UiBuildItem& row) { return *row.GetNode().Find("BuildBtn")->GetComponent<Button>(); }
  Button& PanelButton() { return *Station().fastBuildBtn.Get(); }
  Node& Panel() { return *Station().FastBuild(); }
  Node& Badge() { return *Station().buildTip.Get(); }

  // What the event system does with a touch on the button: nothing unless it can be pressed.
  static bool Press(Button& button) {
    // Unlike Shown, this needs every parent to be active as well. The result tells the caller
    // whether the click was delivered.
    if (!button.GetNode().IsActiveInHierarchy() || !button.IsInteractable()) return false;
    button.OnClick();
    return true;
  }

  // The station record as stored under `key`, if any.
  std::optional<BuildData> Stored(const std::string& key) {
    // Reads from the current record store, so after ResetStation it sees the new database. An
    // empty result means nothing was saved under the key, which differs from a saved record with
    // no buildings.
    const std::optional<nlohmann::json> stored = app.records->Load(key);
    if (!stored) return std::nullopt;
    return stored->get<BuildData>();
  }

  // Frames of game time, so tweens (the panel's guard among them) advance.
  void Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) app.Tick(seconds);
  }

  // Declared first and so destroyed last, after the database and the app that work with files
  // below it.
  StoreTestDir dir;
  std::shared_ptr<Database> database;
  App app;
  std::shared_ptr<PrefabLibrary> library;
  IconData icons;
  std::shared_ptr<Material> ghostMaterial;
  std::unique_ptr<Node> tipTemplate;
  // Owns the level templates to which the station holds raw pointers.
  std::vector<std::unique_ptr<Node>> models;
  NodeHandle canvas;
  // The log of hook and money calls, oldest first. Building a station may add entries, so tests
  // that compare it clear it first.
  std::vector<std::string> calls;
  TestPorts ports;
  int saves = 0;
};

}  // namespace dy::testing
