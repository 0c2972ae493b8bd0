// The station's state: which level loads (and what a stored level outside the game's levels
// loads), the saved record over a fresh copy of the data, the level's models, the records handed
// to the buildings, saving, the patrol ring and the building lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Skybox.h"
#include "platform/scene/Scene.h"
#include "station/BaseUtils.h"
#include "station/StationFixture.h"

namespace dy {
namespace {

using testing::BuildingSpec;
using testing::Record;

// Each test sets up the level lists, and any saved record, before Create, since the load reads
// them there; Create's argument is the level number found in storage.
class BuildingsManagerLoad : public testing::StationWorld {};

// What a station record says of each building's progress; the statuses follow the balance.
std::vector<std::pair<std::string, int>> Levels(const BuildData& data) {
  // Pairs stay in record order, so two equal results also mean the same buildings in the same
  // order; health isn't compared.
  std::vector<std::pair<std::string, int>> out;
  for (const BuildInfo& info : data.levelBuildData) out.emplace_back(info.id, info.curLevel);
  return out;
}

TEST_F(BuildingsManagerLoad, TheStoredLevelPicksDataModelAndLastLevelFlag) {
  struct Case {
    int stored;
    int loaded;
    bool isLastLevel;
  } cases[] = {
      {1, 1, false},
      {2, 2, false},
      {3, 3, true},
      // Outside the game's levels: the nearest level stands in rather than an empty scene.
      {4, 3, true},
      {99, 3, true},
      {0, 1, false},
      {-5, 1, false},
  };
  AddStandardLevels(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    BuildingsManager& m = Create(c.stored);
    // The stored number itself is corrected, so 99 among three levels becomes 3 and later saves go
    // under that level.
    EXPECT_EQ(LocalData::levelName, c.loaded);
    EXPECT_EQ(m.gameMaxLevel, 3);
    EXPECT_EQ(m.isLastLevel, c.isLastLevel);
    ASSERT_NE(m.BuildList(), nullptr);
    EXPECT_EQ(m.BuildList()->GetName(), DataAssets::LevelName(c.loaded));
    EXPECT_EQ(m.BuildList()->GetParent(), levelParent);
    EXPECT_EQ(Levels(m.buildData), Levels(*levelData[static_cast<size_t>(c.loaded - 1)].data));
    Destroy(&m.GetNode());
    // The level model is a child of levelParent, not of the manager's node, so both have to go
    // before the next case loads.
    Destroy(levelParent);
    app.scenes.FlushDestroys();
  }
}

TEST_F(BuildingsManagerLoad, ASavedRecordIsUsedOverTheDataAssetWhichPlayNeverChanges) {
  AddStandardLevels(3);
  // A full copy, since comparing the asset with itself through its pointer would prove nothing.
  const BuildData assetBefore = *levelData[1].data;
  BuildData saved = assetBefore;
  saved.levelBuildData[0].curLevel = 1;
  // This status doesn't survive the load, which works it out again from the wallet; level and
  // health do.
  saved.levelBuildData[0].status = BuildStatus::Poor;
  saved.levelBuildData[0].curHealth = 1;
  ASSERT_TRUE(SaveRecord(*app.records, "Level2", saved));

  BuildingsManager& m = Create(2);
  EXPECT_EQ(Levels(m.buildData), Levels(saved));
  EXPECT_EQ(m.buildData.levelBuildData[0].curHealth, 1);
  EXPECT_TRUE(app.records->SetAsideEntries().empty()) << "a record the game wrote passes its checks";
  // 500 in the wallet buys the second level at 200.
  EXPECT_EQ(m.buildData.levelBuildData[0].status, BuildStatus::Upgrade);
  // Play changes the station record and saves it; the asset stays as it was.
  m.buildData.levelBuildData[0].curLevel = 2;
  m.SaveBuildData();
  EXPECT_EQ(*levelData[1].data, assetBefore);
  ASSERT_TRUE(Stored(2).has_value());
  EXPECT_EQ(Stored(2)->levelBuildData[0].curLevel, 2);
  EXPECT_EQ(Stored(2)->levelBuildData[0].curHealth, 1);
  EXPECT_FALSE(Stored(3).has_value());
  EXPECT_FALSE(Stored(1).has_value());
}

TEST_F(BuildingsManagerLoad, AStoredLevelPastTheLastSavesUnderTheLevelItLoaded) {
  AddStandardLevels(2);
  BuildingsManager& m = Create(7);
  m.SaveBuildData();
  EXPECT_TRUE(Stored(2).has_value());
  EXPECT_FALSE(app.records->Has("Level7"));
}

TEST_F(BuildingsManagerLoad, EveryPlanetOfTheLevelAppearsAndTheLastMatchingSkyWins) {
  AddStandardLevels(2);
  // Two planets and two skies match level 1. Both planets are expected in the scene, but it has
  // one sky, so the later match, skies[2], wins over skies[0].
  for (const char* name : {"Level1", "Level2", "Level1"}) planets.push_back(std::make_unique<Node>(name));
  for (const char* name : {"Level1", "Level2", "Level1"}) {
    auto sky = Material::MakeSky(glm::vec3(0.1f), glm::vec3(0.2f), glm::vec3(0.3f), 1.0f);
    sky->name = name;
    skies.push_back(sky);
  }
  Create(1);
  int level1 = 0, level2 = 0;
  for (int i = 0; i < levelParent->GetChildCount(); ++i) {
    const Node* child = levelParent->GetChild(i);
    // The level's own model is also a child named Level1; counted in, it would make three.
    if (child == manager->BuildList()) continue;
    level1 += child->GetName() == "Level1";
    level2 += child->GetName() == "Level2";
  }
  EXPECT_EQ(level1, 2);
  EXPECT_EQ(level2, 0);
  EXPECT_EQ(Skybox::ForScene(SceneRef()).material, skies[2]);
}

TEST_F(BuildingsManagerLoad, WithoutAMatchingDataAssetTheRecordStaysAsItWas) {
  AddStandardLevels(2);
  levelData.pop_back();  // level 2 has a model but no data
  BuildingsManager& m = Create(2);
  // No record is made up for the missing data, and the model still loads, so code that walks the
  // buildings must cope with an empty record list.
  EXPECT_TRUE(m.buildData.levelBuildData.empty());
  ASSERT_NE(m.BuildList(), nullptr);
  EXPECT_EQ(m.BuildList()->GetName(), "Level2");
}

TEST_F(BuildingsManagerLoad, EveryBuildingIsGivenItsRecordAndShowsIt) {
  AddStandardLevels();
  Create();
  struct Case {
    const char* id;
    int curLevel;
    bool tipShown;
    bool isDone;
    std::vector<const char*> activeModels;
  } cases[] = {
      {"A_1", 0, true, false, {}},
      {"B_1", 1, true, false, {"Level1"}},
      {"C_1", 1, false, true, {"Level1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BuildController& b = Building(c.id);
    ASSERT_NE(b.GetBuildInfo(), nullptr);
    // Same address, not just equal contents: the building works on the manager's record, so a
    // change through either shows in both.
    EXPECT_EQ(b.GetBuildInfo(), BaseUtils::GetBuildDataInfo(c.id));
    EXPECT_EQ(b.GetBuildInfo()->id, c.id);
    EXPECT_EQ(b.isDone, c.isDone);
    const Node* tip = b.GetNode().FindChild("Tip");
    // A tip counts as shown only with exactly one child and that one active, so a doubled tip
    // fails for a building that should have one.
    EXPECT_EQ(tip->GetChildCount() == 1 && tip->GetChild(0)->IsActiveSelf(), c.tipShown);
    for (int k = 1; k <= b.GetBuildInfo()->maxLevel; ++k) {
      const std::string name = DataAssets::LevelName(k);
      const bool expected = std::find(c.activeModels.begin(), c.activeModels.end(), name) != c.activeModels.end();
      EXPECT_EQ(b.GetNode().FindChild(name)->IsActiveSelf(), expected) << name;
    }
  }
  EXPECT_EQ(ObjectPool::Instance().CountAlive("BuildTip"), 2);
}

TEST_F(BuildingsManagerLoad, ABuildingWhoseIdMatchesNoRecordIsGivenTheFirstRecord) {
  AddLevel(1, {Record("A_1", 0, 2, BuildStatus::Upgrade), Record("B_1", 0, 2, BuildStatus::Lock)},
           {{"A_1", 2}, {"B_1", 2}, {"Stray_9", 2}});
  BuildingsManager& m = Create();
  BuildController* stray = m.GetCurBuild("Stray_9");
  ASSERT_NE(stray, nullptr);
  // The stray shares A_1's record by address, so whatever it changes there changes A_1 too.
  EXPECT_EQ(stray->GetBuildInfo(), &m.buildData.levelBuildData[0]);
}

// Repair needs both status Done and health at or below 0. An unfinished building at 0 asks for
// nothing, and -3 counts like 0.
TEST_F(BuildingsManagerLoad, ACompletedBuildingWithNoIntegrityLeftAsksForRepairAtLoad) {
  struct Case {
    BuildStatus status;
    int curHealth;
    bool fixShown;
  } cases[] = {
      {BuildStatus::Done, 0, true},     {BuildStatus::Done, -3, true}, {BuildStatus::Done, 1, false},
      {BuildStatus::Upgrade, 0, false}, {BuildStatus::Lock, 0, false},
  };
  std::vector<BuildInfo> records;
  std::vector<BuildingSpec> specs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = "B_" + std::to_string(i);
    const int level = cases[i].status == BuildStatus::Done ? 2 : 1;
    records.push_back(Record(id, level, 2, cases[i].status, cases[i].curHealth));
    specs.push_back({id, 2});
  }
  AddLevel(1, records, specs);
  Create();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    BuildController& b = Building("B_" + std::to_string(i));
    EXPECT_EQ(b.GetNode().FindChild("Fix")->IsActiveSelf(), cases[i].fixShown);
    EXPECT_EQ(b.GetBuildInfo()->isNeedFix, cases[i].fixShown);
  }
}

TEST_F(BuildingsManagerLoad, TheBuildingLookupFindsTheFirstNodeWithTheId) {
  AddLevel(1, {Record("A_1", 0, 2, BuildStatus::Upgrade)}, {{"A_1", 2}, {"A_1", 2}});
  BuildingsManager& m = Create();
  // Two nodes carry the id and the first in child order wins. An id without a node gives null,
  // unlike a building without a record, which is given the first one.
  EXPECT_EQ(m.GetCurBuild("A_1"), m.BuildList()->GetChild(0)->GetComponent<BuildController>());
  EXPECT_EQ(m.GetCurBuild("A_2"), nullptr);
  EXPECT_EQ(m.GetCurBuild(""), nullptr);
}

TEST_F(BuildingsManagerLoad, TheRecordLookupReadsTheLiveManagerAndNothingOnceItGoes) {
  AddStandardLevels();
  BuildingsManager& m = Create();
  EXPECT_EQ(BaseUtils::GetBuildDataInfo("A_1"), &m.buildData.levelBuildData.front());
  Destroy(&m.GetNode());
  app.scenes.FlushDestroys();
  // The records live in the manager, so a pointer kept from before the flush would dangle; a fresh
  // lookup gives null instead.
  EXPECT_EQ(BaseUtils::GetBuildDataInfo("A_1"), nullptr);
  EXPECT_EQ(BuildingsManager::Instance(), nullptr);
}

class BuildingsManagerSpace : public testing::StationWorld {};

TEST_F(BuildingsManagerSpace, TheCentreIsThatOfTheVisiblePartsAndTheCameraGlidesThere) {
  // Two unit boxes standing: A's level 1 is not built, so only B (at x 6) and C (at z 6) show.
  AddStandardLevels();
  BuildingsManager& m = Create();
  std::vector<std::pair<glm::vec3, glm::vec3>> framed;
  // Hooked after Create yet still in time, because the station is measured in the start step of
  // the first frame.
  ports.frameStation = [&](glm::vec3 c, glm::vec3 l) { framed.emplace_back(c, l); };
  Frames(1);  // the start step
  // B covers x 5.5 to 6.5 and C z 5.5 to 6.5, each from -0.5 to 0.5 on the other axes. The joint
  // box runs from -0.5 to 6.5 in x and z: centre 3, and 3.5 because the length is half the extent.
  EXPECT_NEAR(glm::distance(m.SpaceStationCenter(), glm::vec3(3.0f, 0.0f, 3.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(m.SpaceStationLength(), glm::vec3(3.5f, 0.5f, 3.5f)), 0.0f, 1e-4f);
  // The camera is asked to frame what was measured.
  ASSERT_EQ(framed.size(), 1u);
  EXPECT_EQ(framed[0].first, m.SpaceStationCenter());
  EXPECT_EQ(framed[0].second, m.SpaceStationLength());
  // What is drawn stays where it was while the pivot moves.
  EXPECT_NEAR(glm::distance(Building("B_1").GetNode().FindChild("Level1")->GetPosition(), glm::vec3(6, 0, 0)), 0.0f,
              1e-4f);
  // One frame in, the rig is still on its way; it has 0.45 seconds more to arrive.
  EXPECT_GT(glm::distance(rig->GetPosition(), m.SpaceStationCenter()), 1e-3f);
  RunFor(0.45f);
  EXPECT_NEAR(glm::distance(rig->GetPosition(), m.SpaceStationCenter()), 0.0f, 1e-4f);
}

TEST_F(BuildingsManagerSpace, PatrolPointsLieInTheBoxAroundTheStationAtGroundLevel) {
  struct Case {
    glm::vec3 center;
    glm::vec3 length;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{3, 5, -2}, {4, 1, 7}},
      {{-100, 0, 40}, {0.5f, 0.5f, 0.5f}},
  };
  AddStandardLevels();
  BuildingsManager& m = Create();
  for (const Case& c : cases) {
    m.spaceStationCenter = c.center;
    m.spaceStationLength = c.length;
    float widestX = 0.0f, widestZ = 0.0f;
    for (int i = 0; i < 2000; ++i) {
      const glm::vec3 p = m.GetSpaceshipPatrolPosition();
      ASSERT_EQ(p.y, 0.0f);
      const float dx = std::abs(p.x - c.center.x), dz = std::abs(p.z - c.center.z);
      // The margin is a whole number from 15 to 29, so with a length of 4 a point lies at most 33
      // from the centre in x. Height is 0 even when the centre is at 5.
      ASSERT_LE(dx, c.length.x + 29.0f + 1e-3f);
      ASSERT_LE(dz, c.length.z + 29.0f + 1e-3f);
      widestX = std::max(widestX, dx);
      widestZ = std::max(widestZ, dz);
    }
    // The margin reaches well past the smallest one.
    EXPECT_GT(widestX, c.length.x + 20.0f);
    EXPECT_GT(widestZ, c.length.z + 20.0f);
  }
}

TEST_F(BuildingsManagerSpace, PatrolPointsDrawTheMarginThenXThenZ) {
  AddStandardLevels();
  BuildingsManager& m = Create();
  m.spaceStationCenter = {2, 0, -4};
  m.spaceStationLength = {5, 1, 3};
  // Seeded after Create, so that draws made while loading cannot shift the sequence the copy
  // replays.
  app.random.Seed(42);
  Random copy(42);
  for (int i = 0; i < 50; ++i) {
    // Integer bounds: 30 itself is never drawn. With r = 15, x falls between -18 and 22 and z
    // between -22 and 14.
    const float r = static_cast<float>(copy.Range(15, 30));
    const float x = copy.Range(2 - 5 - r, 2 + 5 + r);
    const float z = copy.Range(-4 - 3 - r, -4 + 3 + r);
    const glm::vec3 p = m.GetSpaceshipPatrolPosition();
    // Exact equality holds only if each point takes three draws in this order; an extra or swapped
    // draw would put the following rounds off too.
    ASSERT_EQ(p, glm::vec3(x, 0.0f, z)) << i;
  }
}

}  // namespace
}  // namespace dy
