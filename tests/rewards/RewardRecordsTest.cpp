/*
 * Checks how mission and sign-in records are stored and judged, then whether the game's own
 * catalogues keep to the same rules. The first tests build records in memory and pass them through
 * the JSON writer or a preference store, comparing what comes back. The catalogue tests load the
 * mission and seven-day lists through DataAssets, so an edit to the data alone can fail them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SaveTable.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/StoreTestDir.h"
#include "rewards/MissionContent.h"
#include "rewards/SignInContent.h"
#include "rewards/SignInReward.h"
#include "station/DataAssets.h"
#include "station/RecordRoundTrip.h"

namespace dy {
namespace {

// The target lands in doneNum and the progress in curNum, so doneNum is the amount needed, not the
// amount done. The mission is already marked as received.
MissionInfo Mission(std::string name, MissionType type, int target, int progress) {
  return {std::move(name), type, {AssetType::Diamond, 1500}, target, progress, true, 2};
}

// Each list names the fields in stored order, so renaming or moving one fails here. Progress of
// -7, and of 12 against a target of 10, must come back unclamped.
TEST(RewardRecords, EveryRecordRoundTripsInItsStoredOrder) {
  testing::ExpectRoundTrip(MissionReward{AssetType::Diamond, 250}, {"assetType", "rewardNum"});
  testing::ExpectRoundTrip(Mission("Repair 2 buildings", MissionType::FixBuild, 2, -7),
                           {"name", "type", "reward", "doneNum", "curNum", "isDone", "uiIndex"});
  testing::ExpectRoundTrip(
      MissionContent{{Mission("a", MissionType::Drift, 10, 12), Mission("b", MissionType::Last, 3, 1)}},
      {"todayMissions"});
  testing::ExpectRoundTrip(SignInReward{SignInType::Diamond, 30}, {"type", "rewardNum"});
  testing::ExpectRoundTrip(SignInContent{"20261222", 7}, {"signInTime", "cumulativeNum"});
}

// MaterialTank is stored as 3 and Diamond as 1, so renumbering either enumeration would change
// what existing saves mean.
TEST(RewardRecords, TheRewardIsANestedObjectAndEnumerationsAreNumbers) {
  const nlohmann::json j = nlohmann::json::parse(RecordWriter::Write(Mission("x", MissionType::MaterialTank, 2, 0)));
  EXPECT_EQ(j["type"], 3);
  EXPECT_EQ(j["reward"], nlohmann::json({{"assetType", 1}, {"rewardNum", 1500}}));
}

// The log is emptied first because the test ends by requiring that no load, not even that of the
// absent key, logged a line. The first two loads fall back to default records, so equality shows
// that the values came from the store.
TEST(RewardRecords, PreferenceHeldRecordsComeBackWhole) {
  Log::SetQuiet(true);
  Log::ClearRecent();
  testing::StoreTestDir dir;
  PreferenceStore prefs(std::make_shared<Database>(dir / "save.db"));
  const MissionContent today{{Mission("a", MissionType::Money, 1000, 700), Mission("b", MissionType::Last, 3, 1)}};
  const SignInContent calendar{"20261222", 3};
  ASSERT_TRUE(SavePrefRecord(prefs, "MissionData", today));
  ASSERT_TRUE(SavePrefRecord(prefs, "SignInTime", calendar));
  EXPECT_EQ(LoadPrefRecord(prefs, "MissionData", MissionContent{}), today);
  EXPECT_EQ(LoadPrefRecord(prefs, "SignInTime", SignInContent{}), calendar);
  EXPECT_EQ(LoadPrefRecord(prefs, "Absent", calendar), calendar);
  EXPECT_TRUE(Log::Recent().empty());
  Log::SetQuiet(false);
}

// Progress at or above the target is enough, and so is the received flag: 2 of 10 counts once
// received, and a target of 0 is met at 0.
TEST(RewardRecords, AMissionIsCompleteAtItsTargetOrOnceReceived) {
  struct Case {
    int target;
    int progress;
    bool received;
    bool complete;
  } cases[] = {{10, 9, false, false},  {10, 10, false, true}, {10, 11, false, true},
               {10, -5, false, false}, {10, 2, true, true},   {0, 0, false, true}};
  for (const Case& c : cases) {
    MissionInfo m;
    m.doneNum = c.target;
    m.curNum = c.progress;
    m.isDone = c.received;
    EXPECT_EQ(m.IsComplete(), c.complete) << c.progress << "/" << c.target << (c.received ? " received" : "");
  }
}

// The last two cases lie just outside the enumeration, at -1 and at the count, and must give an
// empty term.
TEST(RewardRecords, EveryMissionTypeHasItsTitleTerm) {
  struct Case {
    MissionType type;
    const char* term;
  } cases[] = {{MissionType::Money, "mission_money"},       {MissionType::Build, "mission_build"},
               {MissionType::Drift, "mission_meteorite"},   {MissionType::MaterialTank, "mission_materialTank"},
               {MissionType::FixBuild, "mission_fixBuild"}, {MissionType::Last, "mission_last"},
               {static_cast<MissionType>(-1), ""},          {static_cast<MissionType>(kMissionTypeCount), ""}};
  for (const Case& c : cases) EXPECT_EQ(MissionTitleTerm(c.type), c.term) << static_cast<int>(c.type);
}

class RewardCatalogues : public ::testing::Test {
 protected:
  const DataAssets assets_;
};

// The final mission must be the last entry, and the loop rejects its type anywhere earlier. The
// set comparison needs at least one entry of each of the five ordinary kinds.
TEST_F(RewardCatalogues, OrdinaryMissionsOfEveryKindThenAReachableFinalOne) {
  const std::optional<std::vector<MissionInfo>> missions = assets_.Load<std::vector<MissionInfo>>("Missions");
  ASSERT_TRUE(missions);
  ASSERT_GE(missions->size(), 4u) << "three are drawn, then the final one";
  const MissionInfo& last = missions->back();
  EXPECT_EQ(last.type, MissionType::Last);
  EXPECT_GE(last.doneNum, 1);
  EXPECT_LE(last.doneNum, 3) << "only three ordinary missions a day can be received";

  std::set<MissionType> kinds;
  for (size_t i = 0; i < missions->size(); ++i) {
    const MissionInfo& m = (*missions)[i];
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(m.name.empty());
    if (i + 1 < missions->size()) {
      EXPECT_NE(m.type, MissionType::Last);
      kinds.insert(m.type);
    }
    EXPECT_FALSE(MissionTitleTerm(m.type).empty());
    EXPECT_GT(m.doneNum, 0);
    EXPECT_EQ(m.curNum, 0);
    EXPECT_FALSE(m.isDone);
    EXPECT_EQ(m.reward.assetType, AssetType::Money) << "rewards are paid in money";
    EXPECT_GT(m.reward.rewardNum, 0);
  }
  EXPECT_EQ(kinds, (std::set<MissionType>{MissionType::Money, MissionType::Build, MissionType::Drift,
                                          MissionType::MaterialTank, MissionType::FixBuild}));
}

// Growth is strict, so two equal neighbouring days fail.
TEST_F(RewardCatalogues, SevenDaysOfMoneyThatGrowTowardTheSeventh) {
  const std::optional<std::vector<SignInReward>> days = assets_.Load<std::vector<SignInReward>>("SevenDayRewards");
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 7u);
  for (size_t i = 0; i < days->size(); ++i) {
    EXPECT_EQ((*days)[i].type, SignInType::Money) << "day " << i + 1 << ": only money days pay";
    EXPECT_GT((*days)[i].rewardNum, 0);
    if (i > 0) {
      EXPECT_GT((*days)[i].rewardNum, (*days)[i - 1].rewardNum) << "day " << i + 1;
    }
  }
}

}  // namespace
}  // namespace dy
