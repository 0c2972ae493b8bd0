#include <gtest/gtest.h>

#include <map>

#include "drift/DriftManager.h"
#include "e2e/AdsDump.h"

namespace dy::e2e {
namespace {

std::string Tap(const std::string& path) { return "tap " + path + "\n"; }

// Where every drift object is.
std::map<std::string, nlohmann::json> DriftPositions(const nlohmann::json& dump) {
  std::map<std::string, nlohmann::json> out;
  for (const auto& object : (*Manager(dump, "DriftManager"))["objects"]) {
    if (const nlohmann::json* node = FindNode(dump, object["path"])) out[object["path"]] = (*node)["position"];
  }
  return out;
}

// The tank's reward through a rewarded ad watched to the end: the page's button is usable once
// an ad has loaded; the ad covers the screen and the game stands still under it (no drift
// object moves, the game's clock stops) with nothing paid yet; closed, the game runs again at
// the wanted speed, the reward is paid once and the next ad loads.
TEST(AdsTest, TheTankRewardThroughAnAdWatchedToTheEnd) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r =
      game.Run("ads length 3\n" + kTankPageOpen + "dump " + at("open.json") + "\n" + Tap(kRewardBtn) +
               "wait 0.5\ndump " + at("covered.json") + "\nwait 1\ndump " + at("still.json") + "\nwait 2\n" +
               Tap("AdCard/Close") + "wait 0.05\ndump " + at("closed.json") + "\nwait 5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json open = ReadDumpFile(at("open.json"));
  EXPECT_EQ(TankPage(open), "open");
  EXPECT_TRUE((*Facade(open))["rewardIsLoaded"].get<bool>());
  EXPECT_TRUE(Usable(open, kRewardBtn));
  EXPECT_FALSE(ShownSelf(open, std::string(kRewardBtn) + "/AdLoad"));

  const nlohmann::json covered = ReadDumpFile(at("covered.json"));
  const nlohmann::json still = ReadDumpFile(at("still.json"));
  ASSERT_NE(Card(covered), nullptr);
  EXPECT_EQ((*Card(covered))["kind"], "rewarded");
  EXPECT_EQ((*Card(covered))["adUnit"], "driftyard/rewarded/main") << "the release ad unit";
  EXPECT_FALSE((*Card(covered))["test"].get<bool>());
  for (const nlohmann::json* d : {&covered, &still}) {
    EXPECT_EQ((*d)["timeScale"], 0.0);
    EXPECT_EQ((*d)["localData"]["money"], 500) << "nothing paid while the ad plays";
    EXPECT_EQ(TankPage(*d), "open");
    EXPECT_FALSE((*Facade(*d))["rewardIsLoaded"].get<bool>());
  }
  EXPECT_FALSE((*Card(covered))["earned"].get<bool>());
  EXPECT_EQ(covered["time"], still["time"]) << "the game's clock stands still";
  EXPECT_GT(still["unscaledTime"].get<double>(), covered["unscaledTime"].get<double>() + 0.9);
  EXPECT_FALSE(DriftPositions(covered).empty());
  EXPECT_EQ(DriftPositions(covered), DriftPositions(still)) << "no drift object moves under the ad";

  const nlohmann::json closed = ReadDumpFile(at("closed.json"));
  EXPECT_EQ(Card(closed), nullptr);
  EXPECT_EQ(closed["timeScale"], 1.0);

  EXPECT_EQ(r.dump["localData"]["money"], 500 + 100) << "paid once";
  EXPECT_EQ(TankPage(r.dump), "closed");
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  EXPECT_EQ(r.dump["ads"]["adsShown"], 1);
  EXPECT_EQ((*Adapter(r.dump))["rewardedLoads"], 2) << "the next ad loaded after the close";
  EXPECT_TRUE((*Facade(r.dump))["rewardIsLoaded"].get<bool>());
  EXPECT_EQ((*Facade(r.dump))["rewardAdFinishHandlers"], 4)
      << "the drift field, the missions, the sign-in and the offers listen";
}

// Closed before its reward: nothing is paid, the page stays open and usable, and the next ad,
// watched to the end, pays.
TEST(AdsTest, AnAdClosedEarlyPaysNothingAndThePageStaysUsable) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r = game.Run("ads length 3\n" + kTankPageOpen + Tap(kRewardBtn) + "wait 1\n" + Tap("AdCard/Close") +
                               "wait 2.5\ndump " + at("early.json") + "\n" + Tap(kRewardBtn) + "wait 3.5\n" +
                               Tap("AdCard/Close") + "wait 5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json early = ReadDumpFile(at("early.json"));
  EXPECT_EQ(Card(early), nullptr);
  EXPECT_EQ(early["localData"]["money"], 500);
  EXPECT_EQ(TankPage(early), "open");
  EXPECT_EQ(early["timeScale"], 1.0);
  EXPECT_TRUE(Usable(early, kRewardBtn)) << "the next ad has loaded";

  EXPECT_EQ(r.dump["ads"]["adsShown"], 2);
  EXPECT_EQ(r.dump["localData"]["money"], 500 + 100);
  EXPECT_EQ(TankPage(r.dump), "closed");
}

// No fill, and the player's settings turn the no-ad mode off: the button waits with its "AdLoad"
// shown and a tap on it does nothing; the failed loads are retried while the network is there,
// and once the network fills again the button is usable.
TEST(AdsTest, WithNoFillTheButtonWaitsUntilALoadSucceeds) {
  GameRun game;
  WritePlayerAdSettings(game, {{"isNotAd", false}});
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r = game.Run("ads fill off\n" + kTankPageOpen + "tap-at 270 480\n" + "dump " + at("nofill.json") +
                               "\nads fill on\nwait 7\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json nofill = ReadDumpFile(at("nofill.json"));
  EXPECT_FALSE((*Facade(nofill))["isNotAd"].get<bool>()) << "the player's file";
  EXPECT_TRUE((*Facade(nofill))["adIsRelease"].get<bool>()) << "the game's file";
  EXPECT_FALSE((*Facade(nofill))["rewardIsLoaded"].get<bool>());
  EXPECT_FALSE(Usable(nofill, kRewardBtn));
  EXPECT_TRUE(ShownSelf(nofill, std::string(kRewardBtn) + "/AdLoad"));
  EXPECT_GE(nofill["ads"]["loadsFailed"].get<int>(), 4);
  EXPECT_GE((*Adapter(nofill))["rewardedLoads"].get<int>(), 3) << "retried while failing";
  EXPECT_EQ((*Adapter(nofill))["interstitialLoads"], 1) << "a failed interstitial is left";
  EXPECT_EQ(Card(nofill), nullptr);

  EXPECT_TRUE((*Facade(r.dump))["rewardIsLoaded"].get<bool>());
  EXPECT_TRUE(Usable(r.dump, kRewardBtn));
  EXPECT_FALSE(ShownSelf(r.dump, std::string(kRewardBtn) + "/AdLoad"));
  EXPECT_EQ(r.dump["localData"]["money"], 500);
}

// A start without network: both first loads fail and none is tried again, also once the network
// is back.
TEST(AdsTest, AStartWithoutNetworkLoadsNothing) {
  GameRun game;
  const RunResult r =
      game.Run("network off\n" + std::string(kSkipTutorial) + kIntoMain + "wait 8\nnetwork on\nwait 8\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.dump["ads"]["reachable"].get<bool>());
  EXPECT_EQ(r.dump["ads"]["loadsFailed"], 2);
  EXPECT_EQ(r.dump["ads"]["loadsStarted"], 2);
  EXPECT_FALSE((*Adapter(r.dump))["retrying"].get<bool>());
  EXPECT_FALSE((*Facade(r.dump))["rewardIsLoaded"].get<bool>());
}

// Taps on every meteorite slot of the field, the first one twice.
std::string TapEveryMeteorite() {
  std::string script = Tap("DriftManager/Meteorite");
  for (int k = 0; k < DriftManager::MaxMeteoriteNum; ++k)
    script += Tap("DriftManager/Meteorite[" + std::to_string(k) + "]");
  return script;
}

// Ten and more pieces sent for: the first drop-off after that shows an interstitial, which
// clears the counter as it opens and stops the game; closed after its wait, the game runs at the
// wanted speed at once, the next interstitial loads, and drop-offs with the counter below ten
// show none.
TEST(AdsTest, AnInterstitialAfterTenDriftDropOffsClearsTheCounter) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r =
      game.Run(std::string(kSkipTutorial) + kIntoMain + "wait 65\n" + TapEveryMeteorite() + "dump " + at("first.json") +
               "\nwait 80\n" + TapEveryMeteorite() + "wait 30\ndump " + at("covered.json") + "\n" +
               Tap("AdCard/Close") + "wait 0.5\ndump " + at("closed.json") + "\nwait 20\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json first = ReadDumpFile(at("first.json"));
  EXPECT_EQ(first["localData"]["driftCount"], DriftManager::MaxMeteoriteNum);

  const nlohmann::json covered = ReadDumpFile(at("covered.json"));
  ASSERT_NE(Card(covered), nullptr) << "an interstitial is on screen";
  EXPECT_EQ((*Card(covered))["kind"], "interstitial");
  EXPECT_TRUE((*Card(covered))["closable"].get<bool>());
  EXPECT_EQ(covered["localData"]["driftCount"], 0) << "cleared as it opened";
  EXPECT_EQ(covered["timeScale"], 0.0);
  EXPECT_EQ(covered["ads"]["adsShown"], 1);

  const nlohmann::json closed = ReadDumpFile(at("closed.json"));
  EXPECT_EQ(Card(closed), nullptr);
  EXPECT_EQ(closed["timeScale"], 1.0);
  EXPECT_EQ((*Adapter(closed))["interstitialLoads"], 2);

  EXPECT_EQ(r.dump["ads"]["adsShown"], 1) << "no more below ten";
  EXPECT_EQ(r.dump["localData"]["driftCount"], 0);
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  const int queued = (*Ship(covered, "Fighter"))["queueLength"].get<int>();
  EXPECT_LT((*Ship(r.dump, "Fighter"))["queueLength"].get<int>(), queued) << "the ship carried on after the ad";
}

// One facade for the whole run: after a restart of the level (the boot scene again, then "Main")
// the scene's copy has gone, the adapter was set up once, and the field listens to the survivor.
TEST(AdsTest, TheFacadeSurvivesTheNextLevel) {
  GameRun game;
  // Every building of level 1 done, so that the station can sail.
  StoreLevelRecord(game, 1, [](BuildInfo& info) {
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
  });
  const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + "wait 1\ntap Canvas/SailBtn\nwait 40\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.dump["localData"]["levelName"], 2) << "sailed";
  int facades = 0;
  for (const auto& scene : r.dump["scenes"]) {
    for (const auto& node : scene["nodes"]) facades += FindComponent(node, "AdsManager") != nullptr ? 1 : 0;
  }
  EXPECT_EQ(facades, 1);
  EXPECT_EQ((*Adapter(r.dump))["rewardedLoads"], 1) << "set up once, nothing closed since";
  // Only this level's drift field, missions, sign-in and offers.
  EXPECT_EQ((*Facade(r.dump))["refreshAdBtnHandlers"], 4);
  EXPECT_EQ((*Facade(r.dump))["rewardAdFinishHandlers"], 4);
}

}  // namespace
}  // namespace dy::e2e
