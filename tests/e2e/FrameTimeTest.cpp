// The same script at another frame time ends in the same state: the frame time changes how finely
// the game is stepped, not what happens in it. Waits run exact seconds at any step, and what the
// game counts in time (wear, spawn timers, flights, tweens) does not depend on the step.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/DriftDump.h"

namespace dy::e2e {
namespace {

// Every component of `type` in the dump, in node order.
std::vector<const nlohmann::json*> Components(const nlohmann::json& dump, const std::string& type) {
  std::vector<const nlohmann::json*> out;
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      for (const auto& component : node["components"]) {
        if (component["type"] == type) out.push_back(&component);
      }
    }
  }
  return out;
}

// A built level 1 wearing from the start, one building bought from the quick-build panel and
// delivered, then five minutes of wear, spawning and patrolling.
RunResult RunAt(const std::string& dt) {
  GameRun game;
  StoreLevelRecord(game, 1, [](BuildInfo& info) {
    if (info.id == "RoundBox_1") return;  // left to buy
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
    info.curHealth = 400;
    info.maxHealth = 400;
  });
  return game.Run(std::string(kSkipTutorial) +
                      "set-int Money 5000\n"
                      "wait 8\n"
                      "tap LevelParent/Level1/RoundBox_1\nwait 1\n"
                      "tap Canvas/FastBuild/Item/BuildBtn\n"
                      "wait 300\n",
                  {"--dt", dt, "--seed", "3"});
}

TEST(FrameTimeTest, TheSameScriptEndsInTheSameStateAtAnyFrameTime) {
  const RunResult fine = RunAt("0.0166666667");
  ASSERT_EQ(fine.exitCode, 0) << fine.output;
  for (const char* dt : {"0.25", "0.7", "1"}) {
    SCOPED_TRACE(std::string("--dt ") + dt);
    const RunResult coarse = RunAt(dt);
    ASSERT_EQ(coarse.exitCode, 0) << coarse.output;
    // Waits are exact at any step: the two taps' two frames each are all the runs spend apart.
    const double tapFrames = 4 * (std::stod(dt) - 1.0 / 60.0);
    EXPECT_NEAR(coarse.dump["time"].get<double>() - fine.dump["time"].get<double>(), tapFrames, 1e-3);

    for (const char* key : {"money", "levelName", "diamond", "driftCount", "multiplier"}) {
      EXPECT_EQ(coarse.dump["localData"][key], fine.dump["localData"][key]) << key;
    }
    const auto fineBuildings = Components(fine.dump, "BuildController");
    const auto coarseBuildings = Components(coarse.dump, "BuildController");
    ASSERT_EQ(coarseBuildings.size(), fineBuildings.size());
    int worn = 0;
    for (size_t i = 0; i < fineBuildings.size(); ++i) {
      const nlohmann::json& a = *fineBuildings[i];
      const nlohmann::json& b = *coarseBuildings[i];
      SCOPED_TRACE(a["id"].get<std::string>());
      EXPECT_EQ(b["id"], a["id"]);
      for (const char* key : {"curLevel", "status", "isNeedFix"}) EXPECT_EQ(b[key], a[key]) << key;
      // Wear started with the scene, which the coarse step enters up to a frame later.
      EXPECT_NEAR(b["curHealth"].get<int>(), a["curHealth"].get<int>(), 1);
      if (a["curHealth"].get<int>() < 400) ++worn;
    }
    EXPECT_GE(worn, 9) << "every building stored complete wore";
    EXPECT_EQ(coarse.dump["records"]["Level1"]["levelBuildData"].size(),
              fine.dump["records"]["Level1"]["levelBuildData"].size());

    const nlohmann::json* fineFleet = Manager(fine.dump, "SpaceshipManager");
    const nlohmann::json* coarseFleet = Manager(coarse.dump, "SpaceshipManager");
    ASSERT_NE(fineFleet, nullptr);
    ASSERT_NE(coarseFleet, nullptr);
    EXPECT_EQ((*coarseFleet)["ships"], (*fineFleet)["ships"]);
    const auto fineShips = Components(fine.dump, "SpaceshipController");
    const auto coarseShips = Components(coarse.dump, "SpaceshipController");
    ASSERT_EQ(coarseShips.size(), fineShips.size());
    for (size_t i = 0; i < fineShips.size(); ++i) {
      EXPECT_EQ((*coarseShips[i])["status"], (*fineShips[i])["status"]);
      EXPECT_EQ((*coarseShips[i])["queueLength"], (*fineShips[i])["queueLength"]);
    }

    const nlohmann::json* fineField = Manager(fine.dump, "DriftManager");
    const nlohmann::json* coarseField = Manager(coarse.dump, "DriftManager");
    ASSERT_NE(fineField, nullptr);
    ASSERT_NE(coarseField, nullptr);
    for (const char* key : {"meteoriteNum", "wreckageNum", "materialTankNum"}) {
      EXPECT_EQ((*coarseField)[key], (*fineField)[key]) << key;
    }
    EXPECT_EQ(CountTagged(*coarseField, "Meteorite"), CountTagged(*fineField, "Meteorite"));
  }
}

}  // namespace
}  // namespace dy::e2e
