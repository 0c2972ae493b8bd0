// The game playing itself from an empty save, through taps and drags alone: the tutorial, the
// first purchases, the sail to level 2, and the same run again from the same seed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

RunResult Autoplay(GameRun& game, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--autoplay"};
  all.insert(all.end(), args.begin(), args.end());
  return game.Run("", all);
}

long long Actions(const nlohmann::json& dump, const std::string& name) {
  const nlohmann::json& actions = dump["autoplay"]["actions"];
  return actions.contains(name) ? actions[name].get<long long>() : 0;
}

// Five minutes are plenty for the tutorial and a first purchase of the player's own; an hour and a
// quarter for the whole of level 1 and the sail.
TEST(AutoplayTest, TheAttentivePlayerLearnsBuysAndSailsOn) {
  struct Case {
    const char* limit;
    bool sailed;
  };
  for (const Case& c : {Case{"300", false}, Case{"4500", true}}) {
    SCOPED_TRACE(c.limit);
    GameRun game;
    const RunResult r = Autoplay(game, {"--autoplay-limit", c.limit, "--dt", "0.05"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.dump.contains("autoplay")) << "the dump tells what the player did";
    EXPECT_TRUE(r.dump["localData"]["gameInit"].get<bool>()) << "the tutorial is over";
    EXPECT_GE(Actions(r.dump, "tutorial"), 2) << "the hand, then the quick-build panel";
    EXPECT_GT(Actions(r.dump, "buy") + Actions(r.dump, "quick build"), 1) << "bought beyond the guided building";
    EXPECT_GT(r.dump["localData"]["multiplier"].get<double>(), 1.1);
    EXPECT_GE(r.dump["localData"]["money"].get<int>(), 0);
    if (c.sailed) {
      EXPECT_GE(r.dump["localData"]["levelName"].get<int>(), 2);
      EXPECT_GT(Actions(r.dump, "sail"), 0);
    }
    // The run ends at the limit, or earlier only with the game complete.
    if (!r.dump["autoplay"]["finished"].get<bool>()) {
      EXPECT_NEAR(r.dump["autoplay"]["seconds"].get<double>(), std::stod(c.limit), 1.0);
    }
  }
}

// At the end of the last level the run ends by itself, with the station complete.
TEST(AutoplayTest, TheRunEndsWhenTheLastLevelIsComplete) {
  GameRun game;
  const RunResult r = Autoplay(game, {"--autoplay-limit", "40000", "--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.dump["autoplay"]["finished"].get<bool>());
  EXPECT_LT(r.dump["autoplay"]["seconds"].get<double>(), 40000.0);
  EXPECT_EQ(r.dump["localData"]["levelName"], 5);
  EXPECT_EQ(TextOf(r.dump, "Canvas/LevelProgress/Bar/Text"), "100%");
  EXPECT_FALSE(ShownSelf(r.dump, "Canvas/SailBtn"));
}

// Ads the player chose to watch (closing one the game showed unasked is no choice).
long long AdsWatched(const nlohmann::json& dump) {
  long long n = 0;
  for (const char* name : {"tank ad", "offer ad", "offline x2 ad", "mission ad"}) n += Actions(dump, name);
  return n;
}

double TapsPerMinute(const nlohmann::json& dump) {
  return dump["autoplay"]["taps"].get<double>() / (dump["autoplay"]["played"].get<double>() / 60.0);
}

// Each player as described: the casual one taps a few times a minute and watches no ad; the
// attentive one taps far more and takes the offers; the idle one comes back a few times a day,
// collects what the station earned while the game was closed, and plays only minutes of it.
TEST(AutoplayTest, EachStylePlaysAsItsPlayerWould) {
  auto play = [](const char* style, const char* limit) {
    GameRun game;
    RunResult r = Autoplay(game, {"--autoplay-style", style, "--autoplay-limit", limit, "--dt", "0.05"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.dump["autoplay"]["style"], style);
    EXPECT_TRUE(r.dump["localData"]["gameInit"].get<bool>()) << style << " finished the tutorial";
    return r.dump;
  };
  const nlohmann::json casual = play("casual", "1800");
  const nlohmann::json attentive = play("attentive", "1800");
  const nlohmann::json idle = play("idle", "86400");

  EXPECT_LE(TapsPerMinute(casual), 8.0);
  EXPECT_GE(TapsPerMinute(casual), 1.0) << "it does play";
  EXPECT_EQ(AdsWatched(casual), 0);
  EXPECT_EQ(casual["autoplay"]["restarts"], 0);
  EXPECT_GT(Actions(casual, "buy") + Actions(casual, "quick build"), 1);

  EXPECT_GT(TapsPerMinute(attentive), 2.0 * TapsPerMinute(casual));
  EXPECT_GT(AdsWatched(attentive), 0);
  EXPECT_GT(attentive["localData"]["multiplier"].get<double>(), casual["localData"]["multiplier"].get<double>());

  EXPECT_GE(idle["autoplay"]["restarts"].get<int>(), 2);
  EXPECT_LE(idle["autoplay"]["restarts"].get<int>(), 8) << "a few visits a day";
  EXPECT_GE(Actions(idle, "offline collect"), 1);
  EXPECT_EQ(AdsWatched(idle), 0);
  EXPECT_LT(idle["autoplay"]["played"].get<double>(), 0.1 * 86400.0);
  EXPECT_NEAR(idle["autoplay"]["seconds"].get<double>(), 86400.0, 1.0);
  // The clock moved on while the game was closed: the save's running instant is a day on.
  EXPECT_EQ(idle["utc"].get<std::string>().substr(0, 10), "2026-12-22");
}

// The same seed and style play the same game; another seed plays another.
TEST(AutoplayTest, TheSameSeedPlaysTheSameRun) {
  auto play = [](const char* seed) {
    GameRun game;
    RunResult r = Autoplay(game, {"--seed", seed, "--autoplay-limit", "420"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json kept = {{"localData", r.dump["localData"]}, {"records", r.dump["records"]},
                           {"prefs", r.dump["prefs"]},         {"autoplay", r.dump["autoplay"]},
                           {"frame", r.dump["frame"]},         {"scenes", r.dump["scenes"]}};
    return kept;
  };
  const nlohmann::json first = play("7");
  const nlohmann::json again = play("7");
  EXPECT_EQ(first, again);
  EXPECT_NE(first["autoplay"], play("8")["autoplay"]);
}

}  // namespace
}  // namespace dy::e2e
