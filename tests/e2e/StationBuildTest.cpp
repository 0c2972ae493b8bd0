
#include <gtest/gtest.h>

#include "e2e/LevelRecord.h"
#include "e2e/SceneView.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

constexpr const char* kOpenBuildPage = "tap Canvas/BottomBtn/BuildBtn\nwait 1\n";

std::string BuyRow(int k) { return "tap " + RowPath(k) + "/BuildBtn\nwait 0.5\n"; }

std::vector<std::string> RowIds(const nlohmann::json& station) {
  std::vector<std::string> ids;
  for (const auto& row : station["buildItems"]) ids.push_back(row["id"]);
  return ids;
}

// Buying the first building from the build page: the wallet, the record, the multiplier, the
// dependant it unlocks and what the page and the station show then.
TEST(StationBuildTest, BuyingTheFirstBuildingFromTheBuildPage) {
  GameRun game;
  const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + kOpenBuildPage + BuyRow(0));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["localData"]["money"], 500 - 350);
  EXPECT_NEAR(r.dump["localData"]["multiplier"].get<double>(), 1.1, 1e-6);
  EXPECT_EQ(TextOf(r.dump, "Canvas/Assets/Money/Text"), "150");

  const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  const nlohmann::json& rows = (*station)["buildItems"];
  ASSERT_GE(rows.size(), 2u);
  // RoundBox_1 level 2 costs 610 and Connector_1 (unlocked by it) 460: neither is affordable.
  EXPECT_EQ(rows[0]["id"], "RoundBox_1");
  EXPECT_EQ(rows[0]["curLevel"], 1);
  EXPECT_EQ(rows[0]["price"], "610");
  EXPECT_EQ(rows[0]["income"], "+20%");
  EXPECT_FALSE(rows[0]["buyPressable"].get<bool>());
  EXPECT_EQ(rows[1]["id"], "Connector_1");
  EXPECT_EQ(rows[1]["status"], 1) << "unlocked through its dependency, too dear for now";
  EXPECT_FALSE((*station)["badgeShown"].get<bool>());

  const nlohmann::json* roundBox = Building(r.dump, "Level1", "RoundBox_1");
  ASSERT_NE(roundBox, nullptr);
  EXPECT_EQ((*roundBox)["curLevel"], 1);
  // Saved at once, under the current level only.
  ASSERT_TRUE(r.dump["records"].contains("Level1"));
  EXPECT_FALSE(r.dump["records"].contains("Level2"));
  EXPECT_EQ(r.dump["records"]["Level1"]["levelBuildData"][0]["curLevel"], 1);
  EXPECT_EQ(r.dump["prefs"]["Money"]["value"], 150);

  const nlohmann::json* menu = Manager(r.dump, "MenuManager");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE((*menu)["pages"]["buildingPage"]["open"].get<bool>());
}

// With 810 the first purchase leaves exactly Connector_1's price: it can be bought and moves to
// the top; a payment then makes RoundBox_1 affordable too, and every row stays sorted by status.
TEST(StationBuildTest, TheListResortsAsMoneyChanges) {
  GameRun game;
  const std::string dumpAfterBuy = (game.WorkDir() / "after-buy.json").string();
  const RunResult r = game.Run(std::string(kSkipTutorial) + "set-int Money 810\n" + kIntoMain + kOpenBuildPage +
                               BuyRow(0) + "dump " + dumpAfterBuy + "\nkey F12\nwait 1.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json afterBuy = ReadDumpFile(dumpAfterBuy);
  EXPECT_EQ(afterBuy["localData"]["money"], 460);
  const nlohmann::json* station = Manager(afterBuy, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  std::vector<std::string> ids = RowIds(*station);
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], "Connector_1") << "the exact price is affordable";
  EXPECT_EQ((*station)["buildItems"][0]["status"], 0);
  EXPECT_EQ(ids[1], "RoundBox_1");
  EXPECT_EQ((*station)["buildItems"][1]["status"], 1);
  // The page shows the rows in that order.
  EXPECT_EQ(TextOf(afterBuy, RowPath(0) + "/Name"), (*station)["buildItems"][0]["name"]);
  EXPECT_EQ(TextOf(afterBuy, RowPath(1) + "/Name"), (*station)["buildItems"][1]["name"]);
  EXPECT_EQ((*station)["badge"], "1");

  EXPECT_EQ(r.dump["localData"]["money"], 460 + 100000);
  const nlohmann::json* later = Manager(r.dump, "BuildingsManager");
  ASSERT_NE(later, nullptr);
  int last = -1;
  int buyable = 0;
  for (const auto& row : (*later)["buildItems"]) {
    const int status = row["status"];
    EXPECT_GE(status, last) << row["id"] << " is out of order";
    last = status;
    buyable += status == 0 ? 1 : 0;
  }
  EXPECT_EQ(buyable, 2) << "RoundBox_1 and Connector_1";
  EXPECT_EQ((*later)["badge"], "2");
}

// Tapping a building that can be bought opens the quick-build panel; the tap's own moment cannot
// close it, a later close does, and buying from it closes it and spends the money.
TEST(StationBuildTest, TheQuickBuildPanelOpensOnATappedBuilding) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r =
      game.Run(kSkipTutorial + kIntoMain + "tap LevelParent/Level1/RoundBox_1\ndump " + at("open.json") +
               "\ntap Canvas/FastBuild/Close\ndump " + at("guard.json") +
               "\nwait 0.3\ntap Canvas/FastBuild/Close\ndump " + at("closed.json") +
               "\ntap LevelParent/Level1/RoundBox_1\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  struct Case {
    const char* file;
    bool open;
  };
  for (const Case& c : {Case{"open.json", true}, Case{"guard.json", true}, Case{"closed.json", false}}) {
    const nlohmann::json dump = ReadDumpFile(at(c.file));
    const nlohmann::json* station = Manager(dump, "BuildingsManager");
    ASSERT_NE(station, nullptr) << c.file;
    EXPECT_EQ((*station)["fastBuildOpen"].get<bool>(), c.open) << c.file;
    EXPECT_EQ((*station)["fastBuildFor"], "RoundBox_1") << c.file;
  }
  const nlohmann::json open = ReadDumpFile(at("open.json"));
  EXPECT_EQ(TextOf(open, "Canvas/FastBuild/Item/BuildBtn/Price"), "350");
  EXPECT_TRUE((*Manager(open, "BuildingsManager"))["fastBuildPressable"].get<bool>());

  const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  EXPECT_FALSE((*station)["fastBuildOpen"].get<bool>());
  EXPECT_EQ(r.dump["localData"]["money"], 150);
  EXPECT_EQ((*Building(r.dump, "Level1", "RoundBox_1"))["curLevel"], 1);
}

// The panel opened for a building that is then bought to its last level from the build list goes
// away instead of offering the price already paid with a greyed button.
TEST(StationBuildTest, ThePanelClosesWhenItsBuildingIsBoughtOutFromTheList) {
  GameRun game;
  // Connector_1 stands at 1 of 2 and is the only building that can be bought (800).
  StoreLevelRecord(game, 1, [](BuildInfo& b) {
    if (b.id == "RoundBox_1") {
      b.curLevel = 3;
      b.status = BuildStatus::Done;
    } else if (b.id == "Connector_1") {
      b.curLevel = 1;
      b.status = BuildStatus::Upgrade;
    }
  });
  const std::string opened = (game.WorkDir() / "opened.json").string();
  const RunResult r =
      game.Run(kSkipTutorial + "set-int Money 800\n" + kIntoMain +
               "tap LevelParent/Level1/Connector_1\nwait 0.3\ndump " + opened + "\n" + kOpenBuildPage + BuyRow(0));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json openedDump = ReadDumpFile(opened);
  const nlohmann::json* before = Manager(openedDump, "BuildingsManager");
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE((*before)["fastBuildOpen"].get<bool>());
  ASSERT_EQ((*before)["fastBuildFor"], "Connector_1");
  const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  EXPECT_EQ((*Building(r.dump, "Level1", "Connector_1"))["curLevel"], 2);
  EXPECT_FALSE((*station)["fastBuildOpen"].get<bool>());
}

// As a player meets it through the program: on the first level with RoundBox_1 and Connector_1
// bought, a tap where SolarEnergy_1 is drawn opens its panel, and a tap where the locked
// Connector_2 is drawn opens nothing (neither tap lands in a neighbour's empty box). Every level
// and stage is tapped, building by building, in StationTapTest.
TEST(StationBuildTest, AfterTheFirstTwoPurchasesBuildingsTakeTheTapsWhereTheyAreDrawn) {
  GameRun game;
  StoreLevelRecord(game, 1, [](BuildInfo& b) {
    if (b.id == "RoundBox_1" || b.id == "Connector_1") b.curLevel = 1;
    if (b.id == "Connector_1" || b.id == "SolarEnergy_1") b.status = BuildStatus::Upgrade;
  });
  const std::string start = kSkipTutorial + "set-int Money 100000\n" + kIntoMain;
  const RunResult look = game.Run(start);
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::optional<SceneView> view = SceneView::Of(look.dump);
  ASSERT_TRUE(view.has_value());
  const std::vector<DrawnPart> parts = DrawnBuildingParts(look.dump, "Level1");
  const FreeScreen free = FreeScreen::Of(look.dump);
  const std::optional<glm::vec2> solar = WhereSeen("SolarEnergy_1", parts, *view, free);
  const std::optional<glm::vec2> locked = WhereSeen("Connector_2", parts, *view, free);
  ASSERT_TRUE(solar.has_value());
  ASSERT_TRUE(locked.has_value());
  const auto tapAt = [](glm::vec2 p) { return "tap-at " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; };
  const std::string opened = (game.WorkDir() / "solar.json").string();
  const RunResult r = game.Run(start + tapAt(*solar) + "dump " + opened + "\nwait 0.3\ntap Canvas/FastBuild/Close\n" +
                               tapAt(*locked) + "wait 0.3\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json solarDump = ReadDumpFile(opened);
  EXPECT_TRUE((*Manager(solarDump, "BuildingsManager"))["fastBuildOpen"].get<bool>());
  EXPECT_EQ((*Manager(solarDump, "BuildingsManager"))["fastBuildFor"], "SolarEnergy_1");
  EXPECT_FALSE((*Manager(r.dump, "BuildingsManager"))["fastBuildOpen"].get<bool>());
}

// During the tutorial (the first start) a tapped building does not open the panel: only the
// hand, which stands over the first building, leads to it.
TEST(StationBuildTest, NoQuickBuildDuringTheTutorial) {
  GameRun game;
  const RunResult r = game.Run(std::string(kIntoMain) + "tap LevelParent/Level1/Connector_1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(r.dump["localData"]["gameInit"].get<bool>());
  // On the wide opening view the hand may cover the tapped point; the panel it opens is the
  // guided purchase's, never the tapped building's.
  const nlohmann::json& station = *Manager(r.dump, "BuildingsManager");
  if (station["fastBuildOpen"].get<bool>()) {
    EXPECT_EQ(station["fastBuildFor"], "RoundBox_1");
  }
}

// Levels bought and not yet delivered count as built at the next start. Once every level of a
// building stands its integrity wears down by one a real second, three-times game speed or not;
// at nothing it asks for repair, and still asks after another restart.
TEST(StationBuildTest, ABuiltBuildingWearsDownOnRealTimeAndAsksForRepair) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  // RoundBox_1's first level opens Connector_1, whose two levels complete it (350 + 460 + 800),
  // all from the quick-build panel.
  const auto buy = [](const char* id) {
    return std::string("tap LevelParent/Level1/") + id + "\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.3\n";
  };
  const RunResult r = game.Run(kSkipTutorial + "set-int Money 1610\n" + kIntoMain + buy("RoundBox_1") +
                                   buy("Connector_1") + buy("Connector_1") + "dump " + at("bought.json") +
                                   "\nrestart\n" + kIntoMain + "key F5\nwait 10\ndump " + at("worn.json") +
                                   "\nwait 175\ndump " + at("broken.json") + "\nrestart\n" + kIntoMain,
                               {"--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  struct Case {
    const char* file;
    int lowest, highest;
    bool needFix;
  };
  // Boot takes part of the first waits, so the health is a small range rather than one value.
  for (const Case& c : {Case{"worn.json", 168, 172, false}, Case{"broken.json", 0, 0, true}}) {
    const nlohmann::json dump = ReadDumpFile(at(c.file));
    const nlohmann::json* b = Building(dump, "Level1", "Connector_1");
    ASSERT_NE(b, nullptr) << c.file;
    EXPECT_GE((*b)["curHealth"].get<int>(), c.lowest) << c.file;
    EXPECT_LE((*b)["curHealth"].get<int>(), c.highest) << c.file;
    EXPECT_EQ((*b)["isNeedFix"].get<bool>(), c.needFix) << c.file;
    EXPECT_EQ((*b)["fixShown"].get<bool>(), c.needFix) << c.file;
  }
  const nlohmann::json bought = ReadDumpFile(at("bought.json"));
  EXPECT_EQ(bought["localData"]["money"], 0);
  ASSERT_NE(Building(bought, "Level1", "Connector_1"), nullptr);
  EXPECT_EQ((*Building(bought, "Level1", "Connector_1"))["curLevel"], 2);

  const nlohmann::json* b = Building(r.dump, "Level1", "Connector_1");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE((*b)["fixShown"].get<bool>()) << "the request is there as soon as the level loads";
  EXPECT_EQ((*b)["curHealth"], 0);
  EXPECT_EQ(r.dump["records"]["Level1"]["levelBuildData"][1]["id"], "Connector_1");
  EXPECT_EQ(r.dump["records"]["Level1"]["levelBuildData"][1]["curHealth"], 0);
  // RoundBox_1 still has levels to go: it does not wear.
  EXPECT_EQ((*Building(r.dump, "Level1", "RoundBox_1"))["curHealth"], 180);
}

// A stored level past the last one (or below the first) opens the nearest level there is, with
// its station, its title and its list, instead of an empty scene.
TEST(StationBuildTest, AStoredLevelOutOfRangeOpensTheNearestLevel) {
  struct Case {
    int stored;
    int opened;
  };
  for (const Case& c : {Case{9, 5}, Case{0, 1}, Case{-3, 1}, Case{2, 2}}) {
    GameRun game;
    const RunResult r =
        game.Run(std::string(kSkipTutorial) + "set-int LevelName " + std::to_string(c.stored) + "\n" + kIntoMain);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string level = "Level" + std::to_string(c.opened);
    EXPECT_EQ(r.dump["localData"]["levelName"], c.opened) << c.stored;
    EXPECT_NE(FindNode(r.dump, "LevelParent/" + level), nullptr) << c.stored;
    EXPECT_EQ(TextOf(r.dump, "Canvas/LevelProgress/Title"), "Level " + std::to_string(c.opened)) << c.stored;
    const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ((*station)["level"], c.opened) << c.stored;
    EXPECT_FALSE((*station)["buildItems"].empty()) << c.stored;
    EXPECT_EQ((*station)["isLastLevel"].get<bool>(), c.opened == 5) << c.stored;
  }
}

}  // namespace
}  // namespace dy::e2e
