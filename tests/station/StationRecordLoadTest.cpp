// The station's record as the station loads it: checked against the level's data, mended and
// written back in one commit; and the purchase, whose writes are one commit too.

#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/store/PreferenceStore.h"
#include "station/BuildListFixture.h"
#include "station/DataAssets.h"

namespace dy {
namespace {

using ::testing::HasSubstr;

BuildInfo& In(BuildData& data, const std::string& id) {
  for (BuildInfo& info : data.levelBuildData) {
    if (info.id == id) return info;
  }
  throw std::runtime_error("no " + id);
}

class StationRecordLoad : public testing::BuildListFixture {
 protected:
  void SetUp() override {
    BuildListFixture::SetUp();
    app.database = database;
    app.prefs = std::make_shared<PreferenceStore>(database);
    LocalData::Bind(app.prefs.get(), &app.time);
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override {
    LocalData::Bind(nullptr, nullptr);
    BuildListFixture::TearDown();
  }

  // Counts the commits of the save from now on.
  int& CountCommits() {
    commits_ = 0;
    sqlite3_commit_hook(
        database->GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits_);
    return commits_;
  }

  static BuildData Level1() { return DataAssets().LoadLevel(1).value(); }

  int commits_ = 0;
};

// A building stored at level 999 of 3 counted 998 levels of income into the multiplier; the level
// is set aside with the record, the building stands at the data's level 0, and the mended record,
// with the rest of the progress, is what is stored now.
TEST_F(StationRecordLoad, ALevelPastTheLastCountsNothingAndIsMended) {
  BuildData stored = Level1();
  In(stored, "RoundBox_1").curLevel = 999;
  In(stored, "RoundBox_1").status = BuildStatus::Done;
  In(stored, "Connector_1").curLevel = 1;
  In(stored, "Connector_1").status = BuildStatus::Upgrade;
  ASSERT_TRUE(SaveRecord(*app.records, "Level1", stored));
  int& commits = CountCommits();
  MakeStation(1, {Level1()}, 500);
  EXPECT_FLOAT_EQ(LocalData::multiplier, 1.10f) << "Connector_1's first level alone";
  EXPECT_EQ(Record("RoundBox_1").curLevel, 0);
  EXPECT_EQ(Record("RoundBox_1").status, BuildStatus::Upgrade);
  EXPECT_EQ(commits, 1) << "set aside and written back together";
  ASSERT_EQ(app.records->SetAsideEntries().size(), 1u);
  EXPECT_THAT(app.records->SetAsideEntries()[0].reason, HasSubstr("RoundBox_1.curLevel: 999 is outside 0..3"));
  EXPECT_EQ(Log::Recent().size(), 1u);
  const std::optional<BuildData> mended = Stored("Level1");
  ASSERT_TRUE(mended.has_value());
  EXPECT_EQ(mended->levelBuildData[0].curLevel, 0);
  EXPECT_EQ(mended->levelBuildData[1].curLevel, 1);
}

// Two buildings stored at maxLevel 2147483647 made the level's size wrap (undefined behaviour,
// which the sanitizer build stops at); the data's levels count.
TEST_F(StationRecordLoad, HugeStoredLevelCountsAreTheDatasAndNothingWraps) {
  BuildData stored = Level1();
  In(stored, "RoundBox_1").maxLevel = INT_MAX;
  In(stored, "Ring_1").maxLevel = INT_MAX;
  ASSERT_TRUE(SaveRecord(*app.records, "Level1", stored));
  BuildingsManager& station = MakeStation(1, {Level1()}, 500);
  int levels = 0;
  for (const BuildInfo& b : Level1().levelBuildData) levels += b.maxLevel;
  EXPECT_EQ(station.curLevelMaxBuild, levels);
  EXPECT_EQ(Record("RoundBox_1").maxLevel, 3);
}

// Even a level whose own data is that large (the start's asset check names it) counts without
// wrapping: the sum holds at the 32-bit limit.
TEST_F(StationRecordLoad, ALevelSizeBeyond32BitsHoldsAtTheLimit) {
  Node& node = scene().CreateNode("BuildingsManager");
  node.SetActive(false);
  auto& station = node.AddComponent<BuildingsManager>();
  station.buildData = testing::ThreeBuildings();
  station.buildData.levelBuildData[0].maxLevel = INT_MAX;
  station.buildData.levelBuildData[1].maxLevel = INT_MAX;
  station.buildData.levelBuildData[1].curLevel = INT_MAX;
  station.buildData.levelBuildData[2].curLevel = INT_MAX;
  station.CreateBuildItems();
  EXPECT_EQ(station.curLevelMaxBuild, INT_MAX);
  EXPECT_EQ(station.curLevelUnlockBuild, INT_MAX);
  station.RefreshLevelProgress(false);
  EXPECT_EQ(station.curLevelUnlockBuild, INT_MAX);
}

// A stored price below 0 paid the buyer; the data's price is paid.
TEST_F(StationRecordLoad, ANegativeStoredPriceIsTheDatasPrice) {
  BuildData stored = Level1();
  In(stored, "RoundBox_1").price[0] = -100000;
  ASSERT_TRUE(SaveRecord(*app.records, "Level1", stored));
  MakeStation(1, {Level1()}, 1000);
  ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
  EXPECT_EQ(LocalData::money, 1000 - 350);
  EXPECT_EQ(Record("RoundBox_1").curLevel, 1);
}

// A record of 100,000 buildings took gigabytes and stalled the start; a text far larger than any
// station's (here 10,000 buildings, some 6 MB) is set aside unread and the level starts from its
// data.
TEST_F(StationRecordLoad, AHugeRecordIsSetAsideUnreadAndTheLevelStartsFromItsData) {
  const BuildData level = Level1();
  const std::string one = RecordText(level.levelBuildData[0]);
  std::string text = "{\"levelBuildData\":[";
  text.reserve(one.size() * 10'001);
  for (int i = 0; i < 10'000; ++i) text += (i > 0 ? "," : "") + one;
  text += "],\"baseIncome\":100}";
  ASSERT_TRUE(app.records->SaveText("Level1", text));
  BuildingsManager& station = MakeStation(1, {level}, 500);
  EXPECT_EQ(station.buildData, level);
  EXPECT_EQ(station.buildItems.size(), level.levelBuildData.size());
  ASSERT_EQ(app.records->SetAsideEntries().size(), 1u);
  EXPECT_THAT(app.records->SetAsideEntries()[0].reason, HasSubstr("far more than a record holds"));
  EXPECT_EQ(Log::Recent().size(), 1u);
}

// The purchase stores the balance and the station record; a kill between two commits once kept
// the price paid and no building. Now both are one commit.
TEST_F(StationRecordLoad, APurchaseIsOneCommit) {
  MakeStation(1, {Level1()}, 1000);
  int& commits = CountCommits();
  ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(app.prefs->GetInt("Money", 0), 650);
  EXPECT_EQ(Stored("Level1")->levelBuildData[0].curLevel, 1);
}

}  // namespace
}  // namespace dy
