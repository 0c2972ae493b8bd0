#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/StationDump.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"

namespace dy::e2e {
namespace {

namespace fs = std::filesystem;

int CountLines(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// A save file that is not a database at all, or one cut off mid-header: the game starts with the
// defaults, keeps the file beside the new one, and says so once.
TEST(BadInputTest, UnreadableDatabaseIsSetAsideAndTheGameStartsFresh) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", std::string("this is not a database at all, just words\n", 42)},
      {"cut-off header", std::string("SQLite format 3\0\x10\x00\x01\x01", 21)},
      {"binary noise", std::string(4096, '\xA5')},
  };
  for (const auto& c : cases) {
    GameRun game;
    fs::create_directories(game.DataDir());
    const fs::path save = SaveFilePath(game.DataDir());
    std::ofstream(save, std::ios::binary) << c.bytes;
    const RunResult r = game.Run("wait 2.5\nset-int Money 900\n");
    ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
    EXPECT_EQ(r.dump["scene"], "Main") << c.name;
    EXPECT_EQ(r.dump["localData"]["money"], 500) << c.name;
    EXPECT_EQ(r.dump["prefs"]["Money"]["value"], 900) << c.name;
    // The broken file is kept, byte for byte, under another name.
    const fs::path aside = r.dump["databaseSetAside"].get<std::string>();
    ASSERT_FALSE(aside.empty()) << c.name;
    std::ifstream in(aside, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, c.bytes) << c.name;
    EXPECT_EQ(CountLines(r.output, aside.filename().string()), 1) << c.name << "\n" << r.output;
  }
}

// A preference of the wrong kind: a text where the wallet's integer belongs.
TEST(BadInputTest, WrongKindPreferenceFallsBackAndIsKept) {
  GameRun game;
  const RunResult r = game.Run("set-text Money lots\nset-int Diamond 12\nrestart\nwait 0.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["localData"]["money"], 500);
  EXPECT_EQ(r.dump["localData"]["diamond"], 12);
  bool kept = false;
  for (const auto& e : r.dump["prefsSetAside"]) kept = kept || (e["key"] == "Money" && e["value"] == "lots");
  EXPECT_TRUE(kept) << r.dump["prefsSetAside"].dump();
  EXPECT_EQ(CountLines(r.output, "Money"), 1) << r.output;
}

// Records whose JSON is cut off or not JSON: the game runs on, and the text is not lost. The
// station reads its record when "Main" opens, so the cut-off text is set aside then and the level
// starts from its data asset.
TEST(BadInputTest, CutOffRecordDoesNotStopTheGame) {
  GameRun game;
  {
    fs::create_directories(game.DataDir());
    Database db(SaveFilePath(game.DataDir()));
    ASSERT_TRUE(db.IsPersistent());
    auto insert = db.Prepare("INSERT OR REPLACE INTO records(key, body) VALUES(?, ?)");
    ASSERT_TRUE(
        insert.Bind(1, std::string_view("Level1")).Bind(2, std::string_view("{\"curLevel\": 1, \"builds\": [")).Run());
  }
  const RunResult r = game.Run("wait 2.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  bool kept = false;
  for (const auto& e : r.dump["recordsSetAside"]) {
    kept = kept || (e["key"] == "Level1" && e["value"] == "{\"curLevel\": 1, \"builds\": [");
  }
  EXPECT_TRUE(kept) << r.dump["recordsSetAside"].dump();
  EXPECT_FALSE(r.dump["records"].contains("Level1")) << "nothing is saved before the first purchase";
  const nlohmann::json* station = FindNode(r.dump, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  const nlohmann::json* manager = FindComponent(*station, "BuildingsManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ((*manager)["buildItems"][0]["id"], "RoundBox_1");
  EXPECT_EQ((*manager)["buildItems"][0]["status"], 0) << "the level's own data: the first building can be bought";
}

}  // namespace
}  // namespace dy::e2e

namespace dy::e2e {
namespace {

// Values the game never stores: a level past the last (read as the last, and stored so) and
// balances below 0 (set aside; the defaults stand). Each is told in one line.
TEST(BadInputTest, ALevelPastTheLastAndNegativeBalancesAreMended) {
  GameRun game;
  const RunResult r =
      game.Run("set-int LevelName 999\nset-int Money -1000\nset-int Diamond -2147483648\nrestart\nwait 2.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  EXPECT_EQ(r.dump["localData"]["levelName"], 5);
  EXPECT_EQ(r.dump["prefs"]["LevelName"]["value"], 5);
  EXPECT_EQ(r.dump["localData"]["money"], 500);
  EXPECT_EQ(r.dump["localData"]["diamond"], 0);
  std::set<std::string> kept;
  for (const auto& e : r.dump["prefsSetAside"])
    kept.insert(e["key"].get<std::string>() + "=" + e["value"].get<std::string>());
  EXPECT_EQ(kept, (std::set<std::string>{"Money=-1000", "Diamond=-2147483648"}));
  EXPECT_EQ(GameLog(r.dump).size(), 3u) << r.dump["log"].dump();
}

// The disk refuses every write of a run: the purchase is played, the banner says progress is not
// being kept, one line tells why; the next run finds the save as the run before left it.
TEST(BadInputTest, WhenTheDiskRefusesWritesTheGameSaysSoAndTheSaveStaysWhole) {
  GameRun game;
  const std::string buy =
      "tap Canvas/BottomBtn/BuildBtn\nwait 0.5\ntap "
      "Canvas/BuildingPage/Content/ScrollView/List/BuildItem/BuildBtn\nwait 0.5\n";
  const RunResult first = game.Run(kSkipTutorial + "set-int Money 5000\nwait 2.5\n" + buy);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(first.dump["prefs"]["Money"]["value"], 4650);
  EXPECT_FALSE(FindComponent(*FindNode(first.dump, "Canvas/SaveWarning"), "SaveWarning")->at("shown").get<bool>());

  setenv("DY_FAIL_SAVE_WRITES_FROM", "1", 1);
  const RunResult failing = game.Run("wait 2.5\n" + buy);
  unsetenv("DY_FAIL_SAVE_WRITES_FROM");
  ASSERT_EQ(failing.exitCode, 0) << failing.output;
  EXPECT_EQ(failing.dump["localData"]["money"], 4650 - 610) << "the purchase is played";
  EXPECT_FALSE(failing.dump["save"]["keepingProgress"].get<bool>());
  const nlohmann::json* warning = FindNode(failing.dump, "Canvas/SaveWarning");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(FindComponent(*warning, "SaveWarning")->at("shown").get<bool>());
  EXPECT_TRUE(FindNode(failing.dump, "Canvas/SaveWarning/Banner")->at("activeSelf").get<bool>());
  ASSERT_EQ(GameLog(failing.dump).size(), 1u) << failing.dump["log"].dump();
  EXPECT_NE(GameLog(failing.dump)[0].find("not being kept"), std::string::npos);

  const RunResult after = game.Run("wait 2.5\n");
  ASSERT_EQ(after.exitCode, 0) << after.output;
  EXPECT_EQ(after.dump["prefs"]["Money"]["value"], 4650);
  EXPECT_EQ(after.dump["records"]["Level1"]["levelBuildData"][0]["curLevel"], 1);
  EXPECT_TRUE(after.dump["save"]["keepingProgress"].get<bool>());
  EXPECT_TRUE(GameLog(after.dump).empty()) << after.dump["log"].dump();
}

}  // namespace
}  // namespace dy::e2e
