// The building's side of the game: how it shows its record, its part in a construction, the
// integrity it loses on real time (saved at most once a second), the repair request and the tap rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/ParticleSystem.h"
#include "station/StationFixture.h"

namespace dy {
namespace {

using testing::BuildingSpec;
using testing::Record;

class BuildControllerTest : public testing::StationWorld {
 protected:
  static bool FixShown(BuildController& b) { return b.GetNode().FindChild("Fix")->IsActiveSelf(); }
  static Node& Model(BuildController& b, int level) { return *b.GetNode().FindChild(DataAssets::LevelName(level)); }
  static Node* ShownTip(BuildController& b) {
    Node* tip = b.GetNode().FindChild("Tip");
    for (int i = 0; i < tip->GetChildCount(); ++i) {
      if (tip->GetChild(i)->IsActiveSelf()) return tip->GetChild(i);
    }
    return nullptr;
  }
  // A one-building station whose building stands complete at `curHealth` of 100.
  BuildController& CompleteBuilding(int curHealth) {
    AddLevel(1, {Record("A", 2, 2, BuildStatus::Done, curHealth)}, {{"A", 2}});
    Create();
    return Building("A");
  }
  int StoredHealth() { return Stored(1)->levelBuildData[0].curHealth; }
};

TEST_F(BuildControllerTest, ThePickUpPointLiesTenUnitsToTheBuildingsSide) {
  struct Case {
    Direction side;
    glm::vec3 offset;
  } cases[] = {
      {Direction::Left, {10, 0, 0}}, {Direction::Right, {-10, 0, 0}},        {Direction::Top, {0, 0, -10}},
      {Direction::Down, {0, 0, 10}}, {static_cast<Direction>(7), {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildController::PickUpOffset(c.side), c.offset) << static_cast<int>(c.side);
}

TEST_F(BuildControllerTest, OnlyBuildableBuildingsOutsideTheUiAndAfterTheGuidanceOpenThePanel) {
  struct Case {
    BuildStatus status;
    bool overUi;
    bool gameInit;
    bool opens;
  } cases[] = {
      {BuildStatus::Upgrade, false, true, true},   {BuildStatus::Poor, false, true, true},
      {BuildStatus::Lock, false, true, false},     {BuildStatus::Done, false, true, false},
      {BuildStatus::Upgrade, true, true, false},   {BuildStatus::Poor, true, true, false},
      {BuildStatus::Upgrade, false, false, false}, {BuildStatus::Poor, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildController::OpensFastBuild(c.status, c.overUi, c.gameInit), c.opens)
        << static_cast<int>(c.status) << c.overUi << c.gameInit;
  }
}

TEST_F(BuildControllerTest, ATapOpensTheQuickBuildPanelForItsBuildingOnly) {
  struct Case {
    const char* id;
    bool gameInit;
    bool opens;
  } cases[] = {
      {"U", true, true}, {"P", true, true}, {"L", true, false}, {"D", true, false}, {"U", false, false},
  };
  BuildInfo poor = Record("P", 0, 2, BuildStatus::Poor);
  poor.price = {100000, 200000};  // beyond the wallet, so it stays Poor
  AddLevel(1,
           {Record("U", 0, 2, BuildStatus::Upgrade), poor, Record("L", 0, 2, BuildStatus::Lock),
            Record("D", 2, 2, BuildStatus::Done)},
           {{"U", 2}, {"P", 2}, {"L", 2}, {"D", 2}});
  Create();
  Node& panel = SceneRef().CreateNode("FastBuild");
  panel.SetActive(false);
  manager->fastBuild = panel.GetHandle();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << c.gameInit);
    panel.SetActive(false);
    manager->fastBuildInfo = nullptr;
    LocalData::gameInit = c.gameInit;
    BuildController& b = Building(c.id);
    EXPECT_EQ(b.OnTapped(), c.opens);
    EXPECT_EQ(panel.IsActiveSelf(), c.opens);
    EXPECT_EQ(manager->fastBuildInfo, c.opens ? b.GetBuildInfo() : nullptr);
  }
}

TEST_F(BuildControllerTest, EachStatusHasItsView) {
  struct Case {
    const char* id;
    BuildStatus status;
    int curLevel;
    int curHealth;
    bool tip;
    bool isDone;
    bool fix;
  } cases[] = {
      {"U", BuildStatus::Upgrade, 1, 100, true, false, false}, {"P", BuildStatus::Poor, 0, 100, true, false, false},
      {"L", BuildStatus::Lock, 1, 100, false, false, false},   {"D", BuildStatus::Done, 3, 100, false, true, false},
      {"X", BuildStatus::Done, 3, 0, false, true, true},
  };
  std::vector<BuildInfo> records;
  std::vector<BuildingSpec> specs;
  for (const Case& c : cases) {
    records.push_back(Record(c.id, c.curLevel, 3, c.status, c.curHealth));
    specs.push_back({c.id, 3});
  }
  AddLevel(1, records, specs);
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BuildController& b = Building(c.id);
    EXPECT_EQ(ShownTip(b) != nullptr, c.tip);
    EXPECT_EQ(b.isDone, c.isDone);
    EXPECT_EQ(FixShown(b), c.fix);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Model(b, k).IsActiveSelf(), k == c.curLevel) << k;
  }
}

// At load the converter is the station's converter at whatever level it stands, complete or not:
// wreckage comes as soon as one level is bought, and a ship carrying it needs a converter to go to.
TEST_F(BuildControllerTest, AConverterAtAnyBuiltLevelIsTheStationsConverterAtLoad) {
  struct Case {
    int curLevel;
    BuildStatus status;
  } cases[] = {{0, BuildStatus::Upgrade}, {1, BuildStatus::Upgrade}, {2, BuildStatus::Poor}, {3, BuildStatus::Done}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curLevel);
    app.scenes.Clear();
    ports.BindTo(SceneRef());
    ObjectPool::Instance().ClearPools();
    levelData.clear();
    levelModels.clear();
    BuildInfo converter = Record("Conv", c.curLevel, 3, c.status);
    converter.buildName = BuildName::Converter;
    BuildInfo other = Record("Other", 1, 1, BuildStatus::Done);
    AddLevel(1, {other, converter}, {{"Other", 1}, {"Conv", 3}});
    Create();
    Node* expected = c.curLevel > 0 ? &Model(Building("Conv"), c.curLevel) : nullptr;
    EXPECT_EQ(manager->Converter(), expected);
    if (expected != nullptr) {
      EXPECT_TRUE(expected->IsActiveInHierarchy());
    }
  }
}

TEST_F(BuildControllerTest, IntegrityFallsOnRealTimeWithASaveForEachPointOfOneBuilding) {
  struct Case {
    float timeScale;
  } cases[] = {{1.0f}, {2.0f}, {0.0f}};
  // One level per case, so that each starts without a saved record.
  for (int n = 1; n <= 3; ++n) AddLevel(n, {Record("A", 2, 2, BuildStatus::Done, 3)}, {{"A", 2}});
  for (int i = 0; i < 3; ++i) {
    const int level = i + 1;
    SCOPED_TRACE(cases[i].timeScale);
    Create(level);
    BuildController& b = Building("A");
    app.time.SetTimeScale(cases[i].timeScale);
    ASSERT_FALSE(Stored(level).has_value());
    for (int lost = 1; lost <= 3; ++lost) {
      RunFor(1.0f, 0.25f);
      EXPECT_EQ(b.GetBuildInfo()->curHealth, 3 - lost);
      ASSERT_TRUE(Stored(level).has_value());
      EXPECT_EQ(Stored(level)->levelBuildData[0].curHealth, 3 - lost);
      EXPECT_EQ(FixShown(b), lost == 3);
    }
    EXPECT_TRUE(b.GetBuildInfo()->isNeedFix);
    EXPECT_TRUE(Stored(level)->levelBuildData[0].isNeedFix);
    // A building that needs repair loses nothing more.
    RunFor(3.0f, 0.25f);
    EXPECT_EQ(b.GetBuildInfo()->curHealth, 0);
    Destroy(&manager->GetNode());
    Destroy(levelParent);
    app.scenes.FlushDestroys();
    app.time.SetTimeScale(1.0f);
  }
}

// One point a second of real time whatever the frame time: the time past a point carries over,
// and a frame longer than a second carries every point it spans.
TEST_F(BuildControllerTest, IntegrityFallsOnePointASecondAtAnyFrameTime) {
  struct Case {
    float dt;
    int level;
  } cases[] = {{1.0f / 60.0f, 1}, {0.7f, 2}, {2.5f, 3}};
  for (const Case& c : cases) AddLevel(c.level, {Record("A", 2, 2, BuildStatus::Done, 500, 500)}, {{"A", 2}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    Create(c.level);
    BuildController& b = Building("A");
    // The frames that make 312 s: the last one ends at or just past it.
    const int frames = static_cast<int>(std::ceil(312.0 / c.dt - 1e-6));
    for (int i = 0; i < frames; ++i) app.Tick(c.dt);
    EXPECT_EQ(b.GetBuildInfo()->curHealth, 500 - 312);
    Destroy(&manager->GetNode());
    Destroy(levelParent);
    app.scenes.FlushDestroys();
  }
}

// Buildings wearing out of step save the station record once a second, not once for each of
// them, and the stored record is never more than that second behind.
TEST_F(BuildControllerTest, WearSavesTheStationAtMostOnceASecond) {
  AddLevel(1,
           {Record("A", 1, 1, BuildStatus::Done, 50, 50), Record("B", 1, 1, BuildStatus::Done, 50, 50),
            Record("C", 1, 1, BuildStatus::Done, 50, 50)},
           {{"A", 1}, {"B", 1, Direction::Left, {6, 0, 0}}, {"C", 1, Direction::Left, {0, 0, 6}}});
  Create();
  const char* ids[] = {"A", "B", "C"};
  for (int k = 0; k < 3; ++k) Building(ids[k]).tempTime = 0.3 * k;
  std::vector<int> saves;  // the frames whose end left another record in the store
  std::optional<BuildData> last;
  const int frames = 5 * 60;
  for (int frame = 1; frame <= frames; ++frame) {
    app.Tick(testing::kFrame);
    std::optional<BuildData> now = Stored(1);
    ASSERT_TRUE(now.has_value() || frame < 30) << "the first point of wear is saved in its frame";
    if (!now) continue;
    const bool changed =
        !last || std::any_of(now->levelBuildData.begin(), now->levelBuildData.end(), [&](const BuildInfo& b) {
          for (const BuildInfo& o : last->levelBuildData) {
            if (o.id == b.id) return o.curHealth != b.curHealth;
          }
          return true;
        });
    if (changed) saves.push_back(frame);
    for (int k = 0; k < 3; ++k) {
      const int live = Building(ids[k]).GetBuildInfo()->curHealth;
      const int stored = now->levelBuildData[static_cast<size_t>(k)].curHealth;
      EXPECT_GE(stored, live) << ids[k] << " at frame " << frame;
      EXPECT_LE(stored - live, 1) << ids[k] << " at frame " << frame << ": stored more than a second behind";
    }
    last = std::move(now);
  }
  ASSERT_GE(saves.size(), 4u);
  for (size_t i = 1; i < saves.size(); ++i)
    EXPECT_GE(saves[i] - saves[i - 1], 60) << "saves at frames " << saves[i - 1] << " and " << saves[i];
  EXPECT_LE(saves.size(), 6u);
}

TEST_F(BuildControllerTest, ABuildingNotFullyBuiltNeverLosesIntegrity) {
  AddLevel(1, {Record("A", 1, 3, BuildStatus::Upgrade, 5)}, {{"A", 3}});
  Create();
  BuildController& b = Building("A");
  // Its first construction has completed, but more levels are to come.
  b.isDone = true;
  RunFor(4.0f, 0.25f);
  EXPECT_EQ(b.GetBuildInfo()->curHealth, 5);
  EXPECT_FALSE(Stored(1).has_value());
}

TEST_F(BuildControllerTest, TheRepairRequestSendsAShipAndFixDoneRestoresTheBuilding) {
  BuildController& b = CompleteBuilding(0);
  ASSERT_TRUE(FixShown(b));
  Node* fix = b.GetNode().FindChild("Fix");
  fix->Find("Canvas/Btn")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(checkSounds, 1);
  EXPECT_FALSE(FixShown(b));
  ASSERT_EQ(fixOrders.size(), 1u);
  EXPECT_EQ(fixOrders[0], fix);
  // The ship finds the building as the parent of the node it was sent to.
  EXPECT_EQ(fixOrders[0]->GetParent()->GetComponent<BuildController>(), &b);
  // On its way the building still loses nothing.
  RunFor(2.0f, 0.25f);
  EXPECT_EQ(b.GetBuildInfo()->curHealth, 0);

  b.FixDone();
  EXPECT_FALSE(b.GetBuildInfo()->isNeedFix);
  EXPECT_EQ(b.GetBuildInfo()->curHealth, 100);
  EXPECT_EQ(StoredHealth(), 100);
  EXPECT_FALSE(Stored(1)->levelBuildData[0].isNeedFix);
  EXPECT_FALSE(FixShown(b));
  RunFor(1.0f, 0.25f);
  EXPECT_EQ(b.GetBuildInfo()->curHealth, 99);
}

TEST_F(BuildControllerTest, AConstructionFromPurchaseToCompletion) {
  BuildInfo record = Record("A", 1, 3, BuildStatus::Upgrade);
  record.isUnlockSpaceship = true;
  record.unlockSpaceshipId = "Fighter";
  AddLevel(1, {record, Record("B", 0, 1, BuildStatus::Upgrade)}, {{"A", 3, Direction::Top, {4, 0, 2}}, {"B", 1}});
  Create();
  LocalData::gameInit = false;
  BuildController& b = Building("A");
  manager->curBuildNum = 1;
  const int unlockBefore = manager->curLevelUnlockBuild;

  // The purchase: level 2 is bought, its ghost is shown, and the ship it brings out is parked.
  b.GetBuildInfo()->curLevel = 2;
  b.RemoveCreateTip();
  EXPECT_EQ(ShownTip(b), nullptr);
  manager->CreateBuildTip(b);
  b.IsUnlockNewSpaceship();
  Node& model = Model(b, 2);
  EXPECT_EQ(b.curUpgradeModel.Get(), &model);
  ASSERT_EQ(shipsAsked, std::vector<std::string>{"Fighter"});
  Node* ship = b.newSpaceship.Get();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetParent(), model.FindChild("NewSpaceshipPos"));
  EXPECT_EQ(ship->GetLocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(ship->GetLocalScale(), glm::vec3(1.0f));

  // The ship starts: the model waits invisible 60 units out, the effect marks the pick-up point.
  Node& carrier = SceneRef().CreateNode("Carrier");
  const glm::vec3 pickUp = b.GetCreateModelPosition(carrier);
  EXPECT_TRUE(model.IsActiveSelf());
  EXPECT_EQ(model.GetLocalScale(), glm::vec3(0.0f));
  EXPECT_NEAR(model.GetLocalPosition().z, 60.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(pickUp, model.GetPosition() + glm::vec3(0, 0, -10)), 0.0f, 1e-4f);
  Node* effect = b.buildEffect.Get();
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(glm::distance(effect->GetPosition(), pickUp), 0.0f, 1e-4f);
  EXPECT_EQ(ObjectPool::Instance().CountAlive("BuildEffect"), 1);

  // At the pick-up point the model grows in over a second, then follows the ship.
  carrier.SetPosition(pickUp);
  int loaded = 0;
  b.GotoSpaceshipPosition(carrier, [&] { ++loaded; });
  RunFor(0.5f);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(b.isFollowSpaceship);
  RunFor(0.55f);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(b.isFollowSpaceship);
  EXPECT_EQ(b.FollowSpaceship(), &carrier);
  EXPECT_EQ(b.CarriedModel(carrier), &model);
  EXPECT_NEAR(glm::distance(model.GetLocalScale(), glm::vec3(1.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(model.GetLocalPosition().z, 50.0f, 1e-3f);
  EXPECT_FALSE(effect->GetComponent<ParticleSystem>()->IsEmitting());

  const float ownY = model.GetPosition().y;
  carrier.SetPosition({-20.0f, 35.0f, 12.0f});
  Frames(1);
  EXPECT_NEAR(glm::distance(model.GetPosition(), glm::vec3(-20.0f, ownY, 12.0f)), 0.0f, 1e-4f);

  // At the building it settles into place in 0.2 s and the construction completes.
  b.Upgrading(carrier);
  EXPECT_FALSE(b.isFollowSpaceship);
  RunFor(0.1f);
  EXPECT_EQ(manager->curBuildNum, 1);
  RunFor(0.15f);
  EXPECT_NEAR(glm::length(model.GetLocalPosition()), 0.0f, 1e-4f);
  EXPECT_EQ(manager->curBuildNum, 0);
  EXPECT_EQ(manager->curLevelUnlockBuild, unlockBefore + 1);
  EXPECT_TRUE(b.isDone);
  EXPECT_EQ(shipsUnlocked, std::vector<Node*>{ship});
  EXPECT_EQ(noviceDrift, 1);
  EXPECT_EQ(wreckageEnabled, 0);
  const Node* ghost = b.GetNode().FindChild("CreateTip");
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->IsActiveSelf());
}

// While the converter's next level is built, the level that stands goes on working (the new one
// waits far out or rides a ship); when the new level has settled it takes over, and the drift
// field is told to move the converter's work to it.
TEST_F(BuildControllerTest, AnUpgradedConverterTakesOverOnceItStands) {
  BuildInfo record = Record("Conv", 1, 2, BuildStatus::Upgrade);
  record.buildName = BuildName::Converter;
  AddLevel(1, {record}, {{"Conv", 2}});
  std::vector<std::pair<Node*, Node*>> handOvers;
  ports.handOverConverter = [&handOvers](Node& from, Node& to) { handOvers.emplace_back(&from, &to); };
  Create();
  LocalData::gameInit = true;
  BuildController& b = Building("Conv");
  ASSERT_EQ(manager->Converter(), &Model(b, 1));

  b.GetBuildInfo()->curLevel = 2;
  b.IsUnlockNewSpaceship();
  Node& carrier = SceneRef().CreateNode("Carrier");
  b.GetCreateModelPosition(carrier);
  b.GotoSpaceshipPosition(carrier, nullptr);
  RunFor(1.05f);
  EXPECT_EQ(manager->Converter(), &Model(b, 1)) << "the level being carried in does not work yet";
  b.Upgrading(carrier);
  RunFor(0.1f);
  EXPECT_EQ(manager->Converter(), &Model(b, 1));
  EXPECT_TRUE(handOvers.empty());
  RunFor(0.15f);
  EXPECT_EQ(wreckageEnabled, 1);
  EXPECT_EQ(noviceDrift, 0);
  EXPECT_EQ(manager->Converter(), &Model(b, 2));
  EXPECT_EQ(handOvers, (std::vector<std::pair<Node*, Node*>>{{&Model(b, 1), &Model(b, 2)}}));
  EXPECT_TRUE(shipsUnlocked.empty());
}

// The first level has no converter before it to take over from.
TEST_F(BuildControllerTest, TheFirstConverterLevelWorksOnceItStands) {
  BuildInfo record = Record("Conv", 0, 2, BuildStatus::Upgrade);
  record.buildName = BuildName::Converter;
  AddLevel(1, {record}, {{"Conv", 2}});
  std::vector<std::pair<Node*, Node*>> handOvers;
  ports.handOverConverter = [&handOvers](Node& from, Node& to) { handOvers.emplace_back(&from, &to); };
  Create();
  LocalData::gameInit = true;
  BuildController& b = Building("Conv");
  b.GetBuildInfo()->curLevel = 1;
  b.IsUnlockNewSpaceship();
  Node& carrier = SceneRef().CreateNode("Carrier");
  b.GetCreateModelPosition(carrier);
  EXPECT_EQ(manager->Converter(), nullptr);
  b.GotoSpaceshipPosition(carrier, nullptr);
  RunFor(1.05f);
  b.Upgrading(carrier);
  RunFor(0.25f);
  EXPECT_EQ(manager->Converter(), &Model(b, 1));
  EXPECT_EQ(wreckageEnabled, 1);
  EXPECT_TRUE(handOvers.empty());
}

TEST_F(BuildControllerTest, ATipMarkerTakenByAnotherBuildingIsLeftWithIt) {
  AddLevel(1, {Record("A", 0, 2, BuildStatus::Upgrade), Record("B", 0, 2, BuildStatus::Lock)}, {{"A", 2}, {"B", 2}});
  Create();
  BuildController& a = Building("A");
  BuildController& bb = Building("B");
  Node* marker = ShownTip(a);
  ASSERT_NE(marker, nullptr);
  a.RemoveCreateTip();
  EXPECT_FALSE(marker->IsActiveSelf());
  // B is unlocked and the pool hands it A's old marker.
  bb.GetBuildInfo()->status = BuildStatus::Upgrade;
  bb.InitStatus(*bb.GetBuildInfo());
  EXPECT_EQ(ShownTip(bb), marker);
  EXPECT_EQ(ObjectPool::Instance().CountAlive("BuildTip"), 1);
  // A second purchase of A finds no marker of its own and leaves B's alone.
  a.RemoveCreateTip();
  EXPECT_EQ(ShownTip(bb), marker);
  EXPECT_TRUE(marker->IsActiveSelf());
}

TEST_F(BuildControllerTest, TheDumpTellsTheBuildingsState) {
  BuildController& b = CompleteBuilding(0);
  nlohmann::json out;
  b.Dump(out);
  EXPECT_EQ(out["id"], "A");
  EXPECT_EQ(out["curLevel"], 2);
  EXPECT_EQ(out["status"], static_cast<int>(BuildStatus::Done));
  EXPECT_EQ(out["curHealth"], 0);
  EXPECT_EQ(out["isNeedFix"], true);
  EXPECT_EQ(out["fixShown"], true);
  EXPECT_EQ(out["activeModels"], nlohmann::json::array({"Level2"}));
}

}  // namespace
}  // namespace dy
