/*
 * Checks the daily missions: drawing a list, counting progress, paying rewards and starting over
 * at midnight. The fixture makes a manager from a fixed catalogue, with a clock the tests set and
 * preferences that outlive the manager, so a restart can be played by destroying it and making
 * another. Tests either let the first start draw a list or store one beforehand, which must happen
 * before Make. They then compare the list in memory with the stored one, and check the money paid
 * and the entry button.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SaveTable.h"
#include "rewards/MissionManager.h"
#include "rewards/RewardsFixture.h"

namespace dy {
namespace {

// Progress and the done flag keep their defaults.
MissionInfo Entry(std::string name, MissionType type, int target, int reward) {
  MissionInfo m;
  m.name = std::move(name);
  m.type = type;
  m.doneNum = target;
  m.reward = {AssetType::Money, reward};
  return m;
}

// Five ordinary missions to draw from, then the final one.
std::vector<MissionInfo> Catalogue() {
  // The final mission's target of 3 is the number of ordinary missions in a day's list.
  return {Entry("money", MissionType::Money, 1000, 100), Entry("build", MissionType::Build, 3, 200),
          Entry("drift", MissionType::Drift, 10, 300),   Entry("tank", MissionType::MaterialTank, 2, 400),
          Entry("fix", MissionType::FixBuild, 2, 500),   Entry("last", MissionType::Last, 3, 5000)};
}

class MissionManagerTest : public testing::RewardsFixture {
 protected:
  MissionManager& Make() {
    Scene& scene = app.scenes.GetActiveScene();
    // The button is made once and outlives restarts, as its visibility is part of what is tested.
    if (button == nullptr) {
      button = &scene.CreateNode("MissionBtn");
      button->CreateChild("Tip").SetActive(false);
    }
    Node& node = scene.CreateNode("MissionManager");
    // Kept inactive while the catalogue and the button are filled in, so the manager does not
    // start without them.
    node.SetActive(false);
    auto& m = node.AddComponent<MissionManager>();
    m.missionInfos = Catalogue();
    m.openBtn = button->GetHandle();
    node.SetActive(true);
    manager = &m;
    return m;
  }
  MissionManager& Restart() {
    Destroy(&manager->GetNode());
    // A tick of zero length carries out the destruction without moving time on.
    app.Tick(0.0f);
    // Shown again first, so a button found hidden after a restart was hidden by the new manager.
    // Needs an earlier Make.
    button->SetActive(true);
    return Make();
  }
  // Falls back to an empty record when nothing is stored, which differs from any drawn list.
  MissionContent Stored() { return LoadPrefRecord(*app.prefs, Data::MissionData, MissionContent{}); }
  bool TipShown() const { return button->Find("Tip")->IsActiveSelf(); }
  // Today's list with `type` in row 0 at `progress` of `target`.
  void StoreDay(MissionType type, int target, int progress) {
    MissionContent day;
    day.todayMissions = {Entry("a", type, target, 700), Entry("b", MissionType::Build, 3, 200),
                         Entry("c", MissionType::Drift, 10, 300), Entry("last", MissionType::Last, 3, 5000)};
    day.todayMissions[0].curNum = progress;
    // Stamped with the current time, so the next manager takes the list as today's instead of
    // drawing one.
    app.prefs->SetString(Data::SignIn, clock->Now().Format(DateTime::kDayTimePattern));
    SavePrefRecord(*app.prefs, Data::MissionData, day);
  }

  Node* button = nullptr;
  MissionManager* manager = nullptr;
};

TEST_F(MissionManagerTest, TheFirstStartDrawsThreeDistinctOrdinaryMissionsAndTheFinalOne) {
  MissionManager& m = Make();
  ASSERT_EQ(m.missionData.todayMissions.size(), 4u);
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(m.missionData.todayMissions[i].type, MissionType::Last);
    names.insert(m.missionData.todayMissions[i].name);
  }
  EXPECT_EQ(names.size(), 3u) << "distinct";
  EXPECT_EQ(m.missionData.todayMissions[3].type, MissionType::Last);
  EXPECT_EQ(app.prefs->GetString(Data::SignIn), "2026122110:00:00");
  EXPECT_EQ(Stored(), m.missionData);
  EXPECT_TRUE(button->IsActiveSelf());
}

TEST_F(MissionManagerTest, TheSameDayKeepsTheListAndItsProgressANewDayDrawsAnew) {
  MissionManager& first = Make();
  const MissionType type = first.missionData.todayMissions[0].type;
  // Progress of 1 in row 0 makes the kept list differ from a newly drawn one.
  first.HandleMissionData(type, 1);
  const MissionContent day = first.missionData;
  SetNow(2026, 12, 21, 23, 59, 0);
  EXPECT_EQ(Restart().missionData, day);
  // Many draws on later days: the old progress never survives one.
  bool changed = false;
  for (int d = 22; d <= 28; ++d) {
    // One second past midnight: the date decides, not the hours gone by.
    SetNow(2026, 12, d, 0, 0, 1);
    const MissionContent next = Restart().missionData;
    for (const MissionInfo& info : next.todayMissions) EXPECT_EQ(info.curNum, 0);
    changed = changed || next != day;
  }
  EXPECT_TRUE(changed);
}

TEST_F(MissionManagerTest, SignedAmountsCountAndEveryReportIsStored) {
  StoreDay(MissionType::Money, 1000, 0);
  MissionManager& m = Make();
  m.HandleMissionData(MissionType::Money, 1500);
  // 1500 passes the target of 1000, but falling back to 700 leaves the mission incomplete.
  m.HandleMissionData(MissionType::Money, -800);
  EXPECT_EQ(m.missionData.todayMissions[0].curNum, 700);
  EXPECT_FALSE(m.missionData.todayMissions[0].IsComplete());
  EXPECT_EQ(Stored().todayMissions[0].curNum, 700);
  // A type not in today's list changes nothing, yet the list is written.
  app.prefs->DeleteKey(Data::MissionData);
  // The stored record was deleted just before, so finding it again proves that this report wrote
  // it.
  m.HandleMissionData(MissionType::FixBuild, 5);
  EXPECT_EQ(Stored(), m.missionData);
  // 700 + 300 reaches the target of 1000 exactly, which is enough.
  m.HandleMissionData(MissionType::Money, 300);
  EXPECT_TRUE(TipShown()) << "a complete mission is worth a look";
}

TEST_F(MissionManagerTest, AnAdCompletesAMissionWithoutChangingItsProgress) {
  StoreDay(MissionType::Drift, 10, 2);
  MissionManager& m = Make();
  // The money is static and shared between tests, so only the difference is compared.
  const int before = LocalData::money;
  // Names the row the ad is for, and must be set before the reward arrives.
  m.curWatchAdItem = 0;
  m.RewardAdFinish(ShowAdType::Mission);
  EXPECT_TRUE(m.missionData.todayMissions[0].isDone);
  EXPECT_EQ(m.missionData.todayMissions[0].curNum, 2);
  EXPECT_EQ(LocalData::money, before + 700);
  EXPECT_EQ(Stored().todayMissions[0].curNum, 2);
  // Another purpose's reward, or the same reward again, pays nothing more.
  m.RewardAdFinish(ShowAdType::DoubleReward);
  m.RewardAdFinish(ShowAdType::Mission);
  EXPECT_EQ(LocalData::money, before + 700);
}

TEST_F(MissionManagerTest, TheThreeReceiptsCompleteTheFinalMissionWhoseReceiptHidesTheButton) {
  StoreDay(MissionType::Money, 1000, 1000);
  MissionManager& m = Make();
  // The final mission stays at 0, so that only the receipts below can complete it.
  for (MissionInfo& info : m.missionData.todayMissions) info.curNum = info.type == MissionType::Last ? 0 : info.doneNum;
  m.ReceiveReward(0);
  m.ReceiveReward(0);  // twice on the same row: paid once
  EXPECT_EQ(menu.paid, 700);
  m.ReceiveReward(1);
  EXPECT_FALSE(m.missionData.todayMissions[3].IsComplete());
  m.ReceiveReward(2);
  // Four calls but three receipts: the repeated one on row 0 did not count.
  EXPECT_EQ(m.missionData.todayMissions[3].curNum, 3);
  EXPECT_TRUE(m.missionData.todayMissions[3].IsComplete());
  EXPECT_TRUE(button->IsActiveSelf());
  m.ReceiveReward(3);
  EXPECT_FALSE(button->IsActiveSelf());
  EXPECT_EQ(menu.paid, 700 + 200 + 300 + 5000);
  EXPECT_EQ(Stored(), m.missionData);
  Restart();
  EXPECT_FALSE(button->IsActiveSelf()) << "a restart the same day finds everything received";
}

TEST_F(MissionManagerTest, TheCountdownRunsToTheNextUtcMidnightAndDrawsAnewThere) {
  SetNow(2026, 12, 21, 23, 59, 57);
  MissionManager& m = Make();
  m.ReceiveReward(3);  // the button hidden for a day's list
  button->SetActive(false);
  const MissionContent before = m.missionData;
  // The clock now reads 23:59:58, two seconds before midnight.
  Frames(1.0f);
  EXPECT_EQ(MissionManager::FormatCountdown(*DateTime::FromParts(2026, 12, 22) - clock->Now()), "0:00:02");
  Frames(1.0f);
  EXPECT_EQ(m.missionData, before);
  // 3.1 seconds in all from 23:59:57, just past midnight.
  Frames(1.1f);
  // The first eight characters of the stamp are the date.
  EXPECT_EQ(app.prefs->GetString(Data::SignIn).substr(0, 8), "20261222");
  EXPECT_EQ(Stored(), m.missionData);
  EXPECT_TRUE(button->IsActiveSelf()) << "a new list shows the entry button again";
}

TEST(MissionCountdown, HoursHaveNoLeadingZeroMinutesAndSecondsTwoDigits) {
  const struct {
    int h, m, s;
    const char* shown;
  } cases[] = {{7, 5, 9, "7:05:09"}, {0, 0, 2, "0:00:02"}, {23, 59, 59, "23:59:59"}, {0, 0, 0, "0:00:00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MissionManager::FormatCountdown(TimeSpan::FromSeconds(c.h * 3600 + c.m * 60 + c.s)), c.shown);
  }
}

TEST_F(MissionManagerTest, AStoredListThatCannotServeIsSetAsideAndTheDayDrawsAnew) {
  // In turn: one mission instead of four, a last entry of type 9 where the next text has 5, a
  // target of 0, and JSON that breaks off.
  const std::string bad[] = {
      R"({"todayMissions":[{"name":"a","type":0,"doneNum":5}]})",
      R"({"todayMissions":[{"type":0,"doneNum":5},{"type":1,"doneNum":5},{"type":2,"doneNum":5},{"type":9,"doneNum":3}]})",
      R"({"todayMissions":[{"type":0,"doneNum":0},{"type":1,"doneNum":5},{"type":2,"doneNum":5},{"type":5,"doneNum":3}]})",
      "{\"todayMissions\":[",
  };
  for (const std::string& text : bad) {
    // Signed in today, so a new draw can only come from the unusable list and not from a change of
    // day.
    app.prefs->SetString(Data::SignIn, clock->Now().Format(DateTime::kDayTimePattern));
    app.prefs->SetString(Data::MissionData, text);
    MissionManager& m = manager == nullptr ? Make() : Restart();
    ASSERT_EQ(m.missionData.todayMissions.size(), 4u) << text;
    EXPECT_EQ(m.missionData.todayMissions[3].type, MissionType::Last);
    EXPECT_EQ(Stored(), m.missionData);
  }
  // Each unusable text is kept as an entry of its own rather than lost under the new list.
  EXPECT_EQ(app.prefs->SetAsideEntries().size(), std::size(bad));
}

}  // namespace
}  // namespace dy
