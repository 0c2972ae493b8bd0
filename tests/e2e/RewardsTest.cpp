#include <gtest/gtest.h>

#include <string>

#include "e2e/AdsDump.h"
#include "station/BaseUtils.h"

namespace dy::e2e {
namespace {

constexpr const char* kOffline = "Canvas/OfflineRevenuePage/Content";
constexpr const char* kEventAd = "Canvas/EventDetail/Content/AdBtn";
// A mission day stored for the run's day: a meteorite mission at 2 of 10 in the first row.
const std::string kMissionDay =
    std::string("set-text SignIn ") + kRunDay + "10:00:00\n" +
    R"(set-text MissionData {"todayMissions":[{"name":"d","type":2,"reward":{"assetType":0,"rewardNum":700},"doneNum":10,"curNum":2,"isDone":false,"uiIndex":0},{"name":"b","type":1,"reward":{"assetType":0,"rewardNum":200},"doneNum":3,"curNum":0,"isDone":false,"uiIndex":1},{"name":"f","type":4,"reward":{"assetType":0,"rewardNum":300},"doneNum":2,"curNum":0,"isDone":false,"uiIndex":2},{"name":"l","type":5,"reward":{"assetType":0,"rewardNum":5000},"doneNum":3,"curNum":0,"isDone":false,"uiIndex":3}]})"
    "\n";

std::string Tap(const std::string& path) { return "tap " + path + "\n"; }

bool PageOpen(const nlohmann::json& dump, const char* page) {
  const nlohmann::json* menu = Manager(dump, "MenuManager");
  return menu != nullptr && (*menu)["pages"][page]["open"].get<bool>();
}
int Money(const nlohmann::json& dump) { return dump["localData"]["money"].get<int>(); }

// A rewarded ad of 3 s on screen: watched to its end and closed, or closed after 1 s.
std::string WatchAd(const std::string& button, bool toTheEnd) {
  return Tap(button) + (toTheEnd ? "wait 3.5\n" : "wait 1\n") + Tap("AdCard/Close") + "wait 0.2\n";
}

class RewardsTest : public ::testing::Test {
 protected:
  std::string At(const char* name) const { return (game.WorkDir() / name).string(); }
  nlohmann::json Read(const char* name) const { return ReadDumpFile(At(name)); }
  GameRun game;
};

// Away two hours at level 1 (base income 10, multiplier 1): the hour's cap, +210 offered, and
// the ad, watched to its end, pays 420 once; the calendar follows.
TEST_F(RewardsTest, TwoHoursAwayOfferTheHourAndAnAdWatchedToTheEndPaysTwice) {
  const RunResult r =
      game.Run("ads length 3\n" + kSkipTutorial + kIntoMain + "clock +7200\nrestart\n" + kIntoMain + "wait 3\ndump " +
               At("open.json") + "\n" + WatchAd(std::string(kOffline) + "/AdBtn", true) + "wait 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json open = Read("open.json");
  EXPECT_TRUE(PageOpen(open, "offlineRevenuePage"));
  EXPECT_EQ(TextOf(open, std::string(kOffline) + "/Reward/Text"), "+210");
  EXPECT_EQ((*Manager(open, "SignInManager"))["offlineReward"], 210);
  EXPECT_EQ((*Manager(open, "SignInManager"))["offlineMinutes"], 60);
  EXPECT_EQ(r.dump["ads"]["adsShown"], 1) << "a real ad, not the no-ad grant";
  EXPECT_EQ(Money(r.dump), Money(open) + 420) << "paid once";
  EXPECT_FALSE(PageOpen(r.dump, "offlineRevenuePage"));
}

// Closed before its reward: nothing paid, the page stays; its own button then pays the single
// amount, once.
TEST_F(RewardsTest, TheOfflineAdClosedEarlyPaysNothingAndThePageStays) {
  const RunResult r =
      game.Run("ads length 3\n" + kSkipTutorial + kIntoMain + "clock +7200\nrestart\n" + kIntoMain + "wait 3\ndump " +
               At("open.json") + "\n" + WatchAd(std::string(kOffline) + "/AdBtn", false) + "wait 1\ndump " +
               At("early.json") + "\n" + Tap(std::string(kOffline) + "/Receive") + "wait 1.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json open = Read("open.json");
  const nlohmann::json early = Read("early.json");
  EXPECT_EQ(Money(early), Money(open));
  EXPECT_TRUE(PageOpen(early, "offlineRevenuePage"));
  EXPECT_FALSE((*Manager(early, "SignInManager"))["isReveice"].get<bool>());
  EXPECT_EQ(Money(r.dump), Money(open) + 210);
}

// Under three minutes, or a clock set back: no offer; yesterday's claim leaves today's open, so
// the calendar comes at once.
TEST_F(RewardsTest, UnderThreeMinutesOrAClockSetBackOffersNothing) {
  // The restart itself takes a few seconds of the clock.
  for (const char* move : {"clock +170\n", "clock -600\n"}) {
    GameRun run;
    const std::string yesterday = R"(set-text SignInTime {"signInTime":"20261220","cumulativeNum":1})";
    const RunResult r =
        run.Run(kSkipTutorial + yesterday + "\n" + kIntoMain + move + "restart\n" + kIntoMain + "wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(PageOpen(r.dump, "offlineRevenuePage")) << move;
    EXPECT_TRUE(PageOpen(r.dump, "signInPage")) << move;
    EXPECT_EQ(Money(r.dump), 500) << move;
  }
}

// The calendar through the game: a claim on the first day, none again the same day after a
// restart, the next claim the day after.
TEST_F(RewardsTest, AClaimADayThroughThePage) {
  const RunResult r =
      game.Run("set-int GameInit 1\n" + std::string(kIntoMain) + "wait 1\ndump " + At("first.json") + "\n" +
               Tap("Canvas/SignInPage/Content/List/Day1/SignIn") + "wait 1.5\ndump " + At("claimed.json") +
               "\nrestart\n" + kIntoMain + "wait 1\ndump " + At("same.json") + "\nclock +86400\nrestart\n" + kIntoMain +
               "wait 1\n" + Tap("Canvas/OfflineRevenuePage/Content/Receive") + "wait 1.5\ndump " + At("next.json") +
               "\n" + Tap("Canvas/SignInPage/Content/List/Day2/SignIn") + "wait 1.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(PageOpen(Read("first.json"), "signInPage"));
  const nlohmann::json claimed = Read("claimed.json");
  EXPECT_FALSE(PageOpen(claimed, "signInPage"));
  EXPECT_EQ(Money(claimed), 500 + 500);
  const nlohmann::json same = Read("same.json");
  EXPECT_FALSE(PageOpen(same, "signInPage"));
  EXPECT_EQ((*Manager(same, "SignInManager"))["slotsDone"][0], true);
  // A day away: the hour's earnings first, then the calendar.
  const nlohmann::json next = Read("next.json");
  EXPECT_EQ(Money(next), 500 + 500 + 210);
  EXPECT_TRUE(PageOpen(next, "signInPage"));
  EXPECT_EQ((*Manager(r.dump, "SignInManager"))["signInData"]["cumulativeNum"], 2);
  EXPECT_EQ(Money(r.dump), 500 + 500 + 210 + 1000);
}

// A mission at 2 of 10 through an ad: watched to its end it is received and paid, its progress
// still 2; closed early nothing changes.
TEST_F(RewardsTest, AMissionByAnAdWatchedOrClosedEarly) {
  for (const bool toTheEnd : {true, false}) {
    GameRun run;
    const RunResult r = run.Run("ads length 3\n" + kSkipTutorial + kMissionDay + kIntoMain + "wait 3\n" +
                                Tap("Canvas/BottomBtn/MissionBtn") + "wait 1\n" +
                                WatchAd("Canvas/MissionDetail/Content/List/Mission1/AdBtn", toTheEnd) + "wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json& mission = (*Manager(r.dump, "MissionManager"))["missionData"]["todayMissions"][0];
    EXPECT_EQ(r.dump["ads"]["adsShown"], 1);
    EXPECT_EQ(mission["isDone"], toTheEnd);
    EXPECT_EQ(mission["curNum"], 2);
    EXPECT_EQ(Money(r.dump), toTheEnd ? 500 + 700 : 500);
    EXPECT_EQ(TextOf(r.dump, "Canvas/MissionDetail/Content/List/Mission1/Title"),
              toTheEnd ? "Recycle 10 meteorites (10/10)" : "Recycle 10 meteorites (2/10)");
    EXPECT_EQ(ShownSelf(r.dump, "Canvas/MissionDetail/Content/List/Mission1/Done"), toTheEnd);
  }
}

// The offers come 45 s (double reward) and 60 s (double speed) into the scene, and never before
// the tutorial is over.
TEST_F(RewardsTest, TheOffersComeAtFortyFiveAndSixtySecondsOnlyAfterTheTutorial) {
  const RunResult r = game.Run(kSkipTutorial + kIntoMain + "wait 44\ndump " + At("44.json") + "\nwait 2\ndump " +
                               At("46.json") + "\nwait 15\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto flags = [](const nlohmann::json& d) {
    const nlohmann::json& e = *Manager(d, "RandomEvents");
    return std::pair(e["IsOpenDoubleRewardEvent"].get<bool>(), e["IsOpenDoubleTimeEvent"].get<bool>());
  };
  EXPECT_EQ(flags(Read("44.json")), std::pair(false, false));
  EXPECT_EQ(flags(Read("46.json")), std::pair(true, false));
  EXPECT_EQ(flags(r.dump), std::pair(true, true));
  GameRun novice;
  const RunResult n = novice.Run(std::string(kIntoMain) + "wait 70\n");
  ASSERT_EQ(n.exitCode, 0) << n.output;
  EXPECT_EQ(FindNode(n.dump, "Canvas/RandomEvents/EventBubble"), nullptr);
}

// Double speed by an ad watched to its end: speed 2 from a second after the reward, the badge
// 01:59 then, gone with speed 1 again after 121 s; closed early nothing changes.
TEST_F(RewardsTest, DoubleSpeedByAnAdWatchedOrClosedEarly) {
  // At 61 s the double-reward bubble is first, the double-speed one below it.
  const std::string offer = "ads length 3\n" + kSkipTutorial + kIntoMain + "wait 61\n" +
                            Tap("Canvas/RandomEvents/EventBubble[1]/Content") + "wait 2\n";
  const RunResult r = game.Run(offer + WatchAd(kEventAd, true) + "wait 0.6\ndump " + At("before.json") +
                               "\nwait 0.6\ndump " + At("on.json") + "\nwait 121\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json before = Read("before.json");
  EXPECT_EQ(before["timeScale"], 1.0);
  const nlohmann::json on = Read("on.json");
  EXPECT_EQ(on["timeScale"], 2.0);
  EXPECT_EQ((*Manager(on, "RandomEvents"))["effects"][0]["badge"], "01:59");
  EXPECT_FALSE(PageOpen(on, "eventDetail"));
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  EXPECT_FALSE((*Manager(r.dump, "RandomEvents"))["effects"][0]["running"].get<bool>());
  EXPECT_FALSE(ShownSelf(r.dump, "Canvas/CountdownArea/EventCountdown"));

  GameRun early;
  const RunResult e = early.Run(offer + WatchAd(kEventAd, false) + "wait 3\n");
  ASSERT_EQ(e.exitCode, 0) << e.output;
  EXPECT_EQ(e.dump["timeScale"], 1.0);
  EXPECT_TRUE(PageOpen(e.dump, "eventDetail"));
  EXPECT_EQ(FindNode(e.dump, "Canvas/CountdownArea/EventCountdown"), nullptr);
}

// Double reward by an ad watched to its end: the coin animation doubles from a second after the
// reward; closed early it does not.
TEST_F(RewardsTest, DoubleRewardByAnAdWatchedOrClosedEarly) {
  const std::string offer = "ads length 3\n" + kSkipTutorial + kIntoMain + "wait 46\n" +
                            Tap("Canvas/RandomEvents/EventBubble/Content") + "wait 2\n";
  for (const bool toTheEnd : {true, false}) {
    GameRun run;
    const RunResult r = run.Run(offer + WatchAd(kEventAd, toTheEnd) + "wait 1.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ((*Manager(r.dump, "MenuManager"))["isDoubleReward"], toTheEnd);
    EXPECT_EQ((*Manager(r.dump, "RandomEvents"))["effects"][1]["badge"], toTheEnd ? "09:59" : "");
    EXPECT_EQ(PageOpen(r.dump, "eventDetail"), !toTheEnd);
  }
}

// The first meteorite of the dump that drifts untaken in the open part of the screen (clear of
// the bars at the top and the bottom): the one to tap.
std::string UntakenMeteoriteInView(const nlohmann::json& dump) {
  const float width = dump["screen"][0].get<float>();
  const float height = dump["screen"][1].get<float>();
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      const std::string path = node["path"];
      if (path.rfind("DriftManager/Meteorite", 0) != 0 || path.find('/', 13) != std::string::npos) continue;
      const nlohmann::json* drift = FindComponent(node, "DriftController");
      if (!node["activeInHierarchy"].get<bool>() || drift == nullptr || (*drift)["isCollection"].get<bool>()) continue;
      if (node["screen"].is_null()) continue;
      const float x = node["screen"][0].get<float>();
      const float y = node["screen"][1].get<float>();
      if (x > 40.0f && x < width - 40.0f && y > 250.0f && y < height - 250.0f) return path;
    }
  }
  return "";
}

// Double reward taken through its bubble and an ad watched on the local network: a meteorite
// collected while it runs pays twice its value at the multiplier of the moment, and one collected
// after its 600 s have run out pays its value once.
TEST_F(RewardsTest, AMeteoritePaysTwiceDuringDoubleRewardAndOnceAfter) {
  auto dump = [](const GameRun& run, const std::string& name) {
    return "dump " + (run.WorkDir() / (name + ".json")).string() + "\n";
  };
  auto collect = [&](const GameRun& run, const std::string& name, const std::string& meteorite) {
    return dump(run, name + "-before") + "tap " + meteorite + "\nwait 30\n" + dump(run, name + "-after");
  };
  // Up to the second collection; the reward came 0.2 s before the first "wait 1.5".
  auto upToTheSecond = [&](const GameRun& run) {
    return "ads length 3\n" + kSkipTutorial + kIntoMain + "wait 46\n" + Tap("Canvas/RandomEvents/EventBubble/Content") +
           "wait 2\n" + WatchAd(kEventAd, true) + "wait 1.5\n" + collect(run, "during", "DriftManager/Meteorite") +
           "wait 575\n" + dump(run, "after-before");
  };
  // The run is repeatable: a first one up to the second collection shows which meteorite will be
  // there to tap.
  GameRun probe;
  const RunResult p = probe.Run(upToTheSecond(probe));
  ASSERT_EQ(p.exitCode, 0) << p.output;
  const std::string second = UntakenMeteoriteInView(ReadDumpFile(probe.WorkDir() / "after-before.json"));
  ASSERT_NE(second, "");

  const RunResult r = game.Run(upToTheSecond(game) + "tap " + second + "\nwait 30\n" + dump(game, "after-after"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["ads"]["adsShown"], 1) << "a real ad, not the no-ad grant";
  EXPECT_EQ(ReadDumpFile(probe.WorkDir() / "after-before.json")["localData"], Read("after-before.json")["localData"])
      << "the probe ran as the run";
  for (const bool doubled : {true, false}) {
    const std::string name = doubled ? "during" : "after";
    SCOPED_TRACE(name);
    const nlohmann::json before = ReadDumpFile(game.WorkDir() / (name + "-before.json"));
    const nlohmann::json after = ReadDumpFile(game.WorkDir() / (name + "-after.json"));
    for (const nlohmann::json* d : {&before, &after})
      EXPECT_EQ((*Manager(*d, "MenuManager"))["isDoubleReward"], doubled) << "throughout the collection";
    EXPECT_EQ(after["localData"]["driftCount"].get<int>() - before["localData"]["driftCount"].get<int>(), 1);
    const float multiplier = before["localData"]["multiplier"].get<float>();
    const int value = static_cast<int>(static_cast<float>(BaseUtils::MeteoriteIncome) * multiplier);
    EXPECT_EQ(Money(after) - Money(before), doubled ? 2 * value : value);
  }
  EXPECT_EQ((*Manager(r.dump, "RandomEvents"))["effects"][1]["badge"], "") << "the effect's badge is gone";
}

// Untouched, a bubble leaves 30 s of game time after it has slid in, and its offer counts again
// from 0.
TEST_F(RewardsTest, ABubbleLeavesAfterThirtySecondsAndItsOfferCountsAgain) {
  const RunResult r = game.Run(kSkipTutorial + kIntoMain + "wait 46\ndump " + At("in.json") + "\nwait 28\ndump " +
                               At("still.json") + "\nwait 3\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE((*Manager(Read("in.json"), "RandomEvents"))["IsOpenDoubleRewardEvent"].get<bool>());
  EXPECT_TRUE((*Manager(Read("still.json"), "RandomEvents"))["IsOpenDoubleRewardEvent"].get<bool>());
  const nlohmann::json& events = *Manager(r.dump, "RandomEvents");
  EXPECT_FALSE(events["IsOpenDoubleRewardEvent"].get<bool>());
  // The offer came between 44 s and 46 s in, so it left between 74.3 s and 76.3 s.
  EXPECT_LT(events["curDoubleRewardTime"].get<double>(), 2.8);
}

}  // namespace
}  // namespace dy::e2e
