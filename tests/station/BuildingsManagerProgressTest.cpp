// The station's numbers: the income multiplier, the integrity shown on the list rows, the level
// progress and the sail once every building is complete.
#include <gtest/gtest.h>

#include "platform/ui/Sprite.h"
#include "station/StationFixture.h"
#include "station/UiBuildItem.h"

namespace dy {
namespace {

using testing::BuildingSpec;
using testing::Record;

// A StationWorld that can also build list rows and read them back. UseRows has to run before
// Create so that the rows are made from the template, while UseIntegritySprites needs the manager
// Create returns; RefreshBuildIntegrity then fills the rows that Row, Num and Bar look into.
class BuildingsManagerProgress : public testing::StationWorld {
 protected:
  // A list row with the integrity display of a completed building.
  void UseRows() {
    rowTemplate = std::make_unique<Node>("BuildItem");
    rowTemplate->AddComponent<UiBuildItem>();
    rowTemplate->CreateChild("BuildBtn").AddComponent<Button>();
    // Num and Bar look these nodes up by path without a null check, so a node renamed here crashes
    // them unless their paths change too.
    Node& progress = rowTemplate->CreateChild("Done").CreateChild("Progress");
    progress.CreateChild("Active").AddComponent<Image>();
    progress.CreateChild("Num").AddComponent<Text>();
  }
  void UseIntegritySprites(BuildingsManager& m) {
    Sprite normal;
    normal.name = "IntegrityNormal";
    Sprite low;
    low.name = "IntegrityLow";
    // The normal sprite goes first and the low one second; the sprites carry nothing but a name,
    // which is what the tests compare.
    m.integrityImages = {std::make_shared<const Sprite>(normal), std::make_shared<const Sprite>(low)};
  }
  const UiBuildItem& Row(const std::string& id) const {
    for (const UiBuildItem* item : manager->buildItems) {
      if (item->buildInfo->id == id) return *item;
    }
    // A reference can't stand for a missing row, so an unknown id throws and the message names it.
    throw std::runtime_error("no row " + id);
  }
  static std::string Num(const UiBuildItem& row) {
    return row.GetNode().Find("Done/Progress/Num")->GetComponent<Text>()->GetText();
  }
  static const Image& Bar(const UiBuildItem& row) {
    return *row.GetNode().Find("Done/Progress/Active")->GetComponent<Image>();
  }
  bool SailShown() const { return sailButton->GetNode().IsActiveSelf(); }
};

// Income is the default plus the upgrade income for each level past the first, in hundredths on
// top of 1. In the example A at level 1 gives 20 and B at level 3 gives 10 + 2 * 5 = 20, so 1 + 40
// / 100 = 1.4; a building at level 0 adds nothing.
TEST_F(BuildingsManagerProgress, TheMultiplierAddsTheIncomeOfEveryBuildingAtItsLevel) {
  auto with = [](BuildInfo info, int defaultIncome, int upgradeIncome) {
    info.defaultIncome = defaultIncome;
    info.upgradeIncome = upgradeIncome;
    return info;
  };
  struct Case {
    const char* name;
    std::vector<BuildInfo> records;
    float multiplier;
  } cases[] = {
      {"the example",
       {with(Record("A", 1, 3, BuildStatus::Upgrade), 20, 7), with(Record("B", 3, 5, BuildStatus::Upgrade), 10, 5)},
       1.4f},
      {"a new level", {Record("A", 0, 3, BuildStatus::Upgrade), Record("B", 0, 2, BuildStatus::Lock)}, 1.0f},
      {"one level up", {with(Record("A", 2, 3, BuildStatus::Upgrade), 10, 5)}, 1.15f},
      {"no buildings", {}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildingsManager& m = [&]() -> BuildingsManager& {
      levelData.clear();
      levelModels.clear();
      std::vector<BuildingSpec> specs;
      for (const BuildInfo& r : c.records) specs.push_back({r.id, r.maxLevel});
      AddLevel(1, c.records, specs);
      LocalData::multiplier = 9.0f;  // what an earlier level left
      return Create();
    }();
    EXPECT_NEAR(LocalData::multiplier, c.multiplier, 1e-5f);
    // A change of the record counts at the next computation.
    if (!m.buildData.levelBuildData.empty()) {
      // The manager's own record drops to level 0 while the case's copy keeps its level, so the
      // expected value loses just the first building's points: 1.4 - 0.2 = 1.2 in the example.
      m.buildData.levelBuildData[0].curLevel = 0;
      m.InitGameMultiplier();
      EXPECT_NEAR(LocalData::multiplier, c.multiplier - IncomePoints(c.records[0], c.records[0].curLevel) / 100.0f,
                  1e-5f);
    }
    Destroy(&m.GetNode());
    app.scenes.FlushDestroys();
  }
}

// A call with isInit false counts one more built level before it shows anything: 2 of 8 becomes 3
// of 8, 37.50%. A full level reads 100% without decimals, and so do 9 of 8 and 0 of 0, where the
// fill stops at 1.
TEST_F(BuildingsManagerProgress, TheProgressReadsTwoDecimalsUntilTheLevelIsComplete) {
  struct Case {
    int unlock;
    int max;
    bool isInit;
    const char* text;
    float fill;
  } cases[] = {
      {3, 8, true, "37.50%", 0.375f}, {2, 8, false, "37.50%", 0.375f},  {8, 8, true, "100%", 1.0f},
      {7, 8, false, "100%", 1.0f},    {1, 3, true, "33.33%", 1.0f / 3}, {2, 3, true, "66.67%", 2.0f / 3},
      {0, 8, true, "0.00%", 0.0f},    {0, 0, true, "100%", 1.0f},       {9, 8, true, "100%", 1.0f},
  };
  AddStandardLevels();
  BuildingsManager& m = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m.curLevelUnlockBuild = c.unlock;
    m.curLevelMaxBuild = c.max;
    m.RefreshLevelProgress(c.isInit);
    EXPECT_EQ(progressText->GetText(), c.text);
    EXPECT_NEAR(progressBar->GetFillAmount(), c.fill, 1e-6f);
    EXPECT_EQ(m.curLevelUnlockBuild, c.unlock + (c.isInit ? 0 : 1));
  }
}

TEST_F(BuildingsManagerProgress, TheLevelStartsWithTheLevelsAlreadyBuilt) {
  // 0 + 1 + 1 of 3 + 2 + 1.
  AddStandardLevels();
  BuildingsManager& m = Create();
  // Both counters hold building levels, not buildings: 2 of 6 gives 33.33%.
  EXPECT_EQ(m.curLevelUnlockBuild, 2);
  EXPECT_EQ(m.curLevelMaxBuild, 6);
  EXPECT_EQ(progressText->GetText(), "33.33%");
}

// The percentage is cut, not rounded: 999 of 1000 reads 99%. The low sprite covers 30% and below,
// so 1 of 3 at 33% still gets the normal one, and a maximum of 0 reads as 0% and low.
TEST_F(BuildingsManagerProgress, CompletedRowsShowTheirIntegrityWithTheLowSpriteBelow31) {
  struct Case {
    int cur;
    int max;
    const char* text;
    bool low;
  } cases[] = {
      {30, 100, "30%", true}, {31, 100, "31%", false}, {100, 100, "100%", false}, {999, 1000, "99%", false},
      {0, 100, "0%", true},   {1, 3, "33%", false},    {0, 0, "0%", true},
  };
  std::vector<BuildInfo> records;
  std::vector<BuildingSpec> specs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = "D_" + std::to_string(i);
    records.push_back(Record(id, 1, 1, BuildStatus::Done, cases[i].cur, cases[i].max));
    specs.push_back({id, 1});
  }
  // At 10 of 100 this row would read 10% with the low sprite if the refresh did not skip buildings
  // that are not Done.
  records.push_back(Record("U", 0, 2, BuildStatus::Upgrade, 10, 100));
  specs.push_back({"U", 2});
  AddLevel(1, records, specs);
  UseRows();
  BuildingsManager& m = Create();
  UseIntegritySprites(m);
  m.RefreshBuildIntegrity();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const UiBuildItem& row = Row("D_" + std::to_string(i));
    EXPECT_EQ(Num(row), cases[i].text);
    EXPECT_EQ(Bar(row).GetSpriteName(), cases[i].low ? "IntegrityLow" : "IntegrityNormal");
    // The bar takes the uncut share, 0.999 where the text says 99%; a maximum of 0 must not be
    // divided by.
    const float p = cases[i].max > 0 ? static_cast<float>(cases[i].cur) / static_cast<float>(cases[i].max) : 0.0f;
    EXPECT_NEAR(Bar(row).GetFillAmount(), std::min(p, 1.0f), 1e-6f);
  }
  // A row that is not complete keeps what it showed.
  EXPECT_EQ(Num(Row("U")), "");
  EXPECT_EQ(Bar(Row("U")).GetSpriteName(), "");
}

TEST_F(BuildingsManagerProgress, TheIntegrityDisplayWaitsForTheNextRefresh) {
  AddLevel(1, {Record("D", 1, 1, BuildStatus::Done, 80, 100)}, {{"D", 1}});
  UseRows();
  BuildingsManager& m = Create();
  UseIntegritySprites(m);
  m.RefreshBuildIntegrity();
  // Five seconds at one point a second take 80 down to 75 in the record; the row has not been
  // refreshed since.
  RunFor(5.0f, 0.25f);
  EXPECT_EQ(m.buildData.levelBuildData[0].curHealth, 75);
  EXPECT_EQ(Num(Row("D")), "80%");
  m.RefreshBuildIntegrity();
  EXPECT_EQ(Num(Row("D")), "75%");
}

TEST_F(BuildingsManagerProgress, ALevelLoadedCompleteOffersTheSailUnlessItIsTheLast) {
  struct Case {
    int level;
    bool allDone;
    bool sail;
  } cases[] = {
      {1, true, true}, {1, false, false}, {2, true, false},  // the last level never sails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << c.allDone);
    levelData.clear();
    levelModels.clear();
    // Both levels exist in every case, which makes level 2 the last and leaves level 1 somewhere
    // to sail to.
    for (int n = 1; n <= 2; ++n) {
      AddLevel(n,
               {Record("A", 2, 2, BuildStatus::Done),
                Record("B", c.allDone ? 1 : 0, 1, c.allDone ? BuildStatus::Done : BuildStatus::Upgrade)},
               {{"A", 2}, {"B", 1}});
    }
    BuildingsManager& m = Create(c.level);
    EXPECT_EQ(SailShown(), c.sail);
    EXPECT_EQ(marker->IsActiveSelf(), c.sail);
    Destroy(&m.GetNode());
    Destroy(levelParent);
    app.scenes.FlushDestroys();
  }
}

TEST_F(BuildingsManagerProgress, TheSailWaitsForEveryConstructionUnderWay) {
  AddStandardLevels(2);
  BuildingsManager& m = Create(1);
  EXPECT_FALSE(SailShown());
  // Two constructions under way; by the time they complete, every building is Done.
  m.curBuildNum = 2;
  // With every record Done, curBuildNum is all that still holds the sail back.
  for (BuildInfo& info : m.buildData.levelBuildData) {
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
  }
  const int unlockBefore = m.curLevelUnlockBuild;
  m.BuildDone();
  EXPECT_EQ(m.curBuildNum, 1);
  EXPECT_FALSE(SailShown());
  EXPECT_EQ(m.curLevelUnlockBuild, unlockBefore + 1);
  m.BuildDone();
  EXPECT_EQ(m.curBuildNum, 0);
  EXPECT_TRUE(SailShown());
  EXPECT_TRUE(marker->IsActiveSelf());
}

TEST_F(BuildingsManagerProgress, TheSailButtonPulsesAndSendsEveryShipOnce) {
  AddLevel(1, {Record("A", 1, 1, BuildStatus::Done)}, {{"A", 1}});
  // Without a second level, level 1 would be the last and offer no sail.
  AddLevel(2, {Record("A", 0, 1, BuildStatus::Upgrade)}, {{"A", 1}});
  BuildingsManager& m = Create(1);
  ASSERT_TRUE(SailShown());
  // Asked again (as a completed construction would), it must not bind a second sail.
  m.GetSpaceStationIsSail();
  float widest = 1.0f;
  for (int i = 0; i < 60; ++i) {
    // The scale is read after each frame because the peak falls somewhere inside the run: it has
    // to come above 1.09 without passing 1.1.
    Frames(1);
    widest = std::max(widest, sailButton->GetNode().GetLocalScale().x);
    ASSERT_LE(sailButton->GetNode().GetLocalScale().x, 1.1f + 1e-4f);
  }
  EXPECT_GT(widest, 1.09f);
  // A second after it started the pulse is on its way back.
  EXPECT_LT(sailButton->GetNode().GetLocalScale().x, widest - 0.01f);

  sailButton->onClick.Invoke();
  // A second listener would have recorded a second target here.
  ASSERT_EQ(sailTargets.size(), 1u);
  EXPECT_EQ(sailTargets[0], marker);
  EXPECT_FALSE(SailShown());
}

}  // namespace
}  // namespace dy
