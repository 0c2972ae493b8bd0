#include <string>

#include <gtest/gtest.h>

#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

const nlohmann::json* ShipOf(const nlohmann::json& dump, const std::string& type) {
  const nlohmann::json* node = FindNode(dump, "SpaceshipParent/" + type);
  return node != nullptr ? FindComponent(*node, "SpaceshipController") : nullptr;
}

// Level 1 bought out from the build page: the ships deliver all 26 levels one after another (the
// Hovership that a building brings out rides on its model, then joins), the sail sends both
// ships to the next-level point, and when the second has left the boot scene opens level 2 with
// the fleet record kept. The player's language and the music carry over the sail: the music plays
// on through the boot scene until the next level's settings start it again.
TEST(FleetSailTest, ACompleteLevelSailsToTheNextWithTheFleetKept) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  std::string script = std::string(kSkipTutorial) +
                       "set-int Money 100000000\nset-text LanguageData {\"language\":1,\"isSetLanguage\":true}\n" +
                       kIntoMain + "tap Canvas/BottomBtn/BuildBtn\nwait 1\n";
  for (int k = 0; k < 26; ++k) script += "tap " + RowPath(0) + "/BuildBtn\nwait 0.2\n";
  script += "tap Canvas/BuildingPage/Content/Close\nwait 1\nkey F5\nwait 900\ndump " + at("built.json") +
            "\ntap Canvas/UnlockSpaceshipDetail/Content/OkBtn\nwait 1\ntap Canvas/SailBtn\ndump " + at("sailing.json") +
            "\n";
  // A look every second while the ships leave and the boot scene opens the next level.
  constexpr int kLooks = 12;
  for (int k = 0; k < kLooks; ++k)
    script += "wait 1\ndump " + at(("sail" + std::to_string(k) + ".json").c_str()) + "\n";
  script += "wait 48\n";
  const RunResult r = game.Run(script, {"--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json built = ReadDumpFile(at("built.json"));
  const nlohmann::json* station = Manager(built, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  EXPECT_EQ((*station)["curLevelUnlockBuild"], 26);
  EXPECT_TRUE((*station)["sailShown"].get<bool>());
  const nlohmann::json* menu = Manager(built, "MenuManager");
  EXPECT_TRUE((*menu)["pages"]["unlockSpaceshipDetail"]["open"].get<bool>());
  for (const char* type : {"Fighter", "Hovership"}) {
    const nlohmann::json* ship = ShipOf(built, type);
    ASSERT_NE(ship, nullptr) << type;
    EXPECT_EQ((*ship)["queueLength"], 0) << type;
    EXPECT_TRUE((*ship)["movement"].get<bool>()) << type;
  }

  const nlohmann::json sailing = ReadDumpFile(at("sailing.json"));
  EXPECT_EQ((*Manager(sailing, "SpaceshipManager"))["curEnterNextLevelNum"], 2);
  for (const char* type : {"Fighter", "Hovership"}) EXPECT_EQ((*ShipOf(sailing, type))["status"], "Sail") << type;
  EXPECT_EQ(sailing["localData"]["levelName"], 1);

  EXPECT_EQ(r.dump["scene"], "Main");
  EXPECT_EQ(r.dump["localData"]["levelName"], 2);
  EXPECT_EQ(r.dump["prefs"]["LevelName"]["value"], 2);
  EXPECT_EQ((*Manager(r.dump, "BuildingsManager"))["level"], 2);
  EXPECT_EQ((*Manager(r.dump, "SpaceshipManager"))["ships"], nlohmann::json::array({"Fighter", "Hovership"}));
  EXPECT_TRUE(r.dump["records"]["Spaceship"]["list"][1]["isUnlock"].get<bool>());

  EXPECT_EQ(r.dump["language"], "Chinese");
  EXPECT_EQ(r.dump["settings"]["configLanguage"], 1);
  EXPECT_TRUE(r.dump["settings"]["musicPlaying"].get<bool>());
  EXPECT_EQ(r.dump["audio"]["plays"]["background"], 2) << "once on each level";
  int inBoot = 0;
  for (int k = 0; k < kLooks; ++k) {
    const nlohmann::json look = ReadDumpFile(at(("sail" + std::to_string(k) + ".json").c_str()));
    if (look["scene"] != "Loading") continue;
    ++inBoot;
    EXPECT_TRUE(look["settings"]["musicPlaying"].get<bool>()) << "the music plays on through the boot scene";
    EXPECT_EQ(look["audio"]["plays"]["background"], 1) << "not started again";
    EXPECT_EQ(look["language"], "Chinese");
  }
  EXPECT_GT(inBoot, 0) << "no look fell in the boot scene";
}

}  // namespace
}  // namespace dy::e2e
