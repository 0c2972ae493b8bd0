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

// Ten minutes are plenty for the tutorial and a first purchase of the player's own; an hour and a
// bit for the whole of level 1 and the sail.
TEST(AutoplayTest, TheAttentivePlayerLearnsBuysAndSailsOn) {
  struct Case {
    const char* limit;
    int level;
  };
  for (const Case& c : {Case{"600", 1}, Case{"4500", 2}}) {
    SCOPED_TRACE(c.limit);
    GameRun game;
    const RunResult r = Autoplay(game, {"--autoplay-limit", c.limit, "--dt", "0.05"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.dump.contains("autoplay")) << "the dump tells what the player did";
    EXPECT_TRUE(r.dump["localData"]["gameInit"].get<bool>()) << "the tutorial is over";
    EXPECT_EQ(r.dump["localData"]["levelName"], c.level);
    EXPECT_GE(Actions(r.dump, "tutorial"), 2) << "the hand, then the quick-build panel";
    EXPECT_GT(Actions(r.dump, "buy") + Actions(r.dump, "quick build"), 1) << "bought beyond the guided building";
    EXPECT_GT(r.dump["localData"]["multiplier"].get<double>(), 1.1);
    EXPECT_FALSE(r.dump["autoplay"]["finished"].get<bool>()) << "level 1 is not the last";
    EXPECT_NEAR(r.dump["autoplay"]["seconds"].get<double>(), std::stod(c.limit), 1.0);
    EXPECT_GE(r.dump["localData"]["money"].get<int>(), 0);
    EXPECT_EQ(Actions(r.dump, "sail") > 0, c.level == 2);
  }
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
