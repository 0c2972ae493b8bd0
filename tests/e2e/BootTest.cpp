#include <fstream>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"

namespace dy::e2e {
namespace {

double FillOf(const nlohmann::json& dump) {
  const auto* node = FindNode(dump, "Canvas/LoadingScreen/Progress/Fill");
  if (node == nullptr) return -1;
  const auto* image = FindComponent(*node, "Image");
  return image ? image->value("fillAmount", -1.0) : -1;
}

nlohmann::json ReadDump(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

TEST(BootTest, FirstStartHasTheStartingWallet) {
  GameRun game;
  const RunResult r = game.Run("frames 2\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& local = r.dump["localData"];
  EXPECT_EQ(local["money"], 500);
  EXPECT_EQ(local["diamond"], 0);
  EXPECT_EQ(local["levelName"], 1);
  EXPECT_EQ(local["gameInit"], false);
  EXPECT_EQ(r.dump["scene"], "Loading");
}

// The load reaches its hold point at once, so the bar rests at 0.9 until the last piece lands
// (1.6 s), then fills, and the scene switches once the 0.25 s settle has run.
TEST(BootTest, BarWaitsForTheLastPieceThenTheSceneSwitches) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r = game.Run("wait 0.5\ndump " + at("a.json") + "\nwait 1.0\ndump " + at("b.json") +
                                   "\nwait 0.2\ndump " + at("c.json") + "\nwait 0.3\n",
                               {"--dt", "0.02"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto a = ReadDump(at("a.json"));
  const auto b = ReadDump(at("b.json"));
  const auto c = ReadDump(at("c.json"));
  EXPECT_EQ(a["scene"], "Loading");
  EXPECT_NEAR(FillOf(a), 0.9, 1e-4);
  EXPECT_EQ(b["scene"], "Loading");
  EXPECT_NEAR(FillOf(b), 0.9, 1e-4);  // 1.5 s: the solar satellite is still flying
  EXPECT_EQ(c["scene"], "Loading");
  EXPECT_NEAR(FillOf(c), 1.0, 1e-6);   // 1.7 s: the switch has begun
  EXPECT_EQ(r.dump["scene"], "Main");  // 2.0 s: after the settle
  EXPECT_EQ(FindNode(r.dump, "Canvas/LoadingScreen"), nullptr);
  // The boot scene kept the device awake and running in the background: the whole run did.
  EXPECT_NE(FindNode(r.dump, "CameraRig/Main Camera"), nullptr);
}

TEST(BootTest, EveryBootReadsTheStoredLevel) {
  GameRun game;
  const RunResult r = game.Run("wait 2.5\nset-int LevelName 2\nrestart\nwait 2.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  EXPECT_EQ(r.dump["localData"]["levelName"], 2);
}

}  // namespace
}  // namespace dy::e2e
