#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"

namespace dy::e2e {
namespace {

TEST(HostTest, MalformedLineStopsBeforeAnythingRuns) {
  GameRun game;
  const RunResult r = game.Run("frames 3\nset-int Money 7\nfly to the moon\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("line 3: unknown command fly"), std::string::npos) << r.output;
  EXPECT_TRUE(r.dump.is_null());
  // The whole script is read first: the set-int before the bad line never ran.
  const RunResult after = game.Run("frames 1\n");
  ASSERT_EQ(after.exitCode, 0) << after.output;
  EXPECT_FALSE(after.dump["prefs"].contains("Money"));
}

TEST(HostTest, TapOnMissingOrInactiveNodeNamesTheLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"frames 2\n\ntap Canvas/NoSuchThing\n", "line 3: no active node at Canvas/NoSuchThing"},
      {"# comment\ntap Canvas/LoadingScreen/Picture/Ring[1]\n",
       "line 2: no active node at Canvas/LoadingScreen/Picture/Ring[1]"},
  };
  for (const auto& c : cases) {
    GameRun game;
    const RunResult r = game.Run(c.script);
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST(HostTest, BadCommandLineIsRefused) {
  GameRun game;
  const std::vector<std::vector<std::string>> cases = {{"--utc", "yesterday"}, {"--dt", "0"},   {"--bogus"},
                                                       {"--dt", "1e-300"},     {"--dt", "nan"}, {"--dt", "-1"}};
  for (const auto& args : cases) {
    const RunResult r = game.Run("frames 1\n", args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_TRUE(r.dump.is_null()) << r.output;
  }
}

// A script is a regular file: a directory would read as an empty script and a device might never
// end. Either is refused before the game starts.
TEST(HostTest, ScriptThatIsNoRegularFileIsRefused) {
  GameRun game;
  const std::string dir = game.WorkDir().string();
  const struct {
    std::string path;
    const char* message;
  } cases[] = {{dir, "is not a regular file"},
               {"/dev/null", "is not a regular file"},
               {dir + "/absent.txt", "cannot read the script"}};
  for (const auto& c : cases) {
    const RunResult r = game.Run("frames 1\n", {"--script", c.path});
    EXPECT_EQ(r.exitCode, 2) << c.path << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_TRUE(r.dump.is_null()) << c.path;
  }
}

// Durations whose frames no run could count used to overflow into no frames and a normal end.
TEST(HostTest, DurationsBeyondAnyFrameCountAreMalformedLines) {
  const struct {
    const char* script;
    std::vector<std::string> args;
  } cases[] = {{"frames 1\nwait 1e18\n", {}},
               {"frames 1\ndrag 10 10 20 20 1e300\n", {}},
               {"frames 1\npinch 40 1e30\n", {}},
               {"frames 1\nwait 1\n", {"--dt", "1e-30"}}};
  for (const auto& c : cases) {
    GameRun game;
    const RunResult r = game.Run(c.script, c.args);
    EXPECT_EQ(r.exitCode, 2) << c.script << r.output;
    EXPECT_NE(r.output.find("line 2: "), std::string::npos) << r.output;
    EXPECT_TRUE(r.dump.is_null()) << c.script;
  }
}

TEST(HostTest, SetTextBetweenOddBlanksRuns) {
  GameRun game;
  const RunResult r = game.Run("set-text \r\rK\nset-text\vNote\f two\twords \r\nframes 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["prefs"]["K"]["value"], "");
  EXPECT_EQ(r.dump["prefs"]["Note"]["value"], "two\twords");
}

// A message quoting the script's bytes shows control characters and bytes that are not UTF-8 as
// \xNN, so that no script can write terminal controls or broken text into the output.
TEST(HostTest, MessagesShowOutsideBytesEscaped) {
  GameRun game;
  const RunResult r = game.Run("fly\x1B[2J\xFF\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("line 1: unknown command fly\\x1B[2J\\xFF"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find('\x1B'), std::string::npos);
}

// A log line quoting bytes that are not UTF-8 (here the data directory's name, when its broken
// save is set aside) is kept escaped, and the dump is written.
TEST(HostTest, LogLinesWithBytesThatAreNotUtf8AreEscapedInTheDump) {
  GameRun game;
  const std::filesystem::path dataDir = game.WorkDir() / "bad\xFF\xC3(dir";
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "save.db", std::ios::binary) << "not a database";
  const RunResult r = game.Run("frames 2\nset-text Name caf\xC3\xA9 \xFE\n", {"--data-dir", dataDir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object());
  bool found = false;
  for (const auto& line : r.dump["log"]) {
    found = found || line.get<std::string>().find("bad\\xFF\\xC3(dir/save.db could not be read") != std::string::npos;
  }
  EXPECT_TRUE(found) << r.dump["log"].dump();
  EXPECT_NE(r.dump["databaseSetAside"].get<std::string>().find("bad\\xFF\\xC3(dir"), std::string::npos);
  EXPECT_NE(r.output.find("bad\\xFF\\xC3(dir/save.db"), std::string::npos) << "stderr shows the same escapes";
}

TEST(HostTest, FramesClockAndDumpAgree) {
  GameRun game;
  const std::string mid = (game.WorkDir() / "mid.json").string();
  const RunResult r =
      game.Run("frames 30\nclock +3600\ndump " + mid + "\nclock 2027-01-01T00:00:00Z\nwait 1\nclock -60\n",
               {"--utc", "2026-12-22T10:00:00Z", "--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["frame"], 50);
  // 30 frames of 0.05 s and an hour: the clock moves with the frames and the commands.
  std::ifstream in(mid);
  const auto midDump = nlohmann::json::parse(in);
  EXPECT_EQ(midDump["frame"], 30);
  EXPECT_EQ(midDump["utc"], "2026-12-22T11:00:01.5000000Z");
  EXPECT_EQ(r.dump["utc"], "2026-12-31T23:59:01Z");
}

TEST(HostTest, PreferencesWrittenByScriptSurviveRestart) {
  GameRun game;
  const RunResult r = game.Run(
      "set-int Money 1234\nset-int Diamond 5\nset-int LevelName 3\nset-int GameInit 1\nset-text Note hello world\n"
      "restart\nframes 2\ndel Note\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["localData"]["money"], 1234);
  EXPECT_EQ(r.dump["localData"]["diamond"], 5);
  EXPECT_EQ(r.dump["localData"]["levelName"], 3);
  EXPECT_EQ(r.dump["localData"]["gameInit"], true);
  EXPECT_FALSE(r.dump["prefs"].contains("Note"));
  // A second run on the same data directory reads what the first one stored.
  const RunResult again = game.Run("frames 2\n");
  EXPECT_EQ(again.dump["localData"]["money"], 1234);
  EXPECT_EQ(again.dump["prefs"]["Money"]["value"], 1234);
}

TEST(HostTest, SameSeedAndClockGiveTheSameRun) {
  const std::string script = "wait 3\n";
  const std::vector<std::string> args = {"--seed", "7", "--utc", "2026-12-22T10:00:00Z"};
  GameRun a;
  GameRun b;
  const RunResult ra = a.Run(script, args);
  const RunResult rb = b.Run(script, args);
  ASSERT_EQ(ra.exitCode, 0) << ra.output;
  nlohmann::json da = ra.dump;
  nlohmann::json db = rb.dump;
  // The data directory differs by design; everything else must match.
  da.erase("databaseSetAside");
  db.erase("databaseSetAside");
  EXPECT_EQ(da, db);
}

}  // namespace
}  // namespace dy::e2e
