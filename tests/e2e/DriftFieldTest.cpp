#include <gtest/gtest.h>

#include "e2e/DriftDump.h"

namespace dy::e2e {
namespace {

// Past the tutorial, in "Main", one meteorite period later: the first meteorite drifts by.
const std::string kFirstMeteorite = std::string(kSkipTutorial) + kIntoMain + "wait 8.5\n";

// A tap on the first meteorite sends the fleet's ship for it: the drift counter rises, the ship
// takes a collect order about that very node, and the field counts one live meteorite.
TEST(DriftFieldTest, ATapSendsTheShipForTheMeteorite) {
  GameRun game;
  const RunResult r = game.Run(kFirstMeteorite + "tap DriftManager/Meteorite\nwait 0.2\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["localData"]["driftCount"], 1);
  const nlohmann::json* field = Manager(r.dump, "DriftManager");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["meteoriteNum"], 1);
  const nlohmann::json* ship = Ship(r.dump, "Fighter");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "GotoCollection");
  ASSERT_EQ((*ship)["queue"].size(), 1u);
  EXPECT_EQ((*ship)["queue"][0]["target"], "DriftManager/Meteorite");
}

// From the tap to the wallet: the ship chases the meteorite, pulls it in and carries it through
// the recycle point, which pays 250 at multiplier 1; once the coins have landed the wallet label
// shows the new sum, and the field's count is back in step with its live meteorites.
TEST(DriftFieldTest, ATappedMeteoriteFromTapToWallet) {
  GameRun game;
  const std::string mid = (game.WorkDir() / "mid.json").string();
  const RunResult r = game.Run(kFirstMeteorite + "tap DriftManager/Meteorite\nwait 1\ndump " + mid + "\nwait 30\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json before = ReadDumpFile(mid);
  const nlohmann::json* tapped = DriftObject(before, "DriftManager/Meteorite");
  ASSERT_NE(tapped, nullptr);
  EXPECT_TRUE((*tapped)["taken"].get<bool>());
  EXPECT_TRUE((*tapped)["flashing"].get<bool>());
  EXPECT_EQ((*tapped)["layer"], 0) << "off the tap layer";
  EXPECT_EQ(before["localData"]["money"], 500);

  EXPECT_EQ(r.dump["localData"]["money"], 750);
  EXPECT_EQ(TextOf(r.dump, "Canvas/Assets/Money/Text"), "750");
  const nlohmann::json* field = Manager(r.dump, "DriftManager");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["meteoriteNum"], (*field)["liveMeteorites"]);
  const nlohmann::json* ship = Ship(r.dump, "Fighter");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["queueLength"], 0) << "the order is done";
}

// Wreckage drifts in only on a level whose converter has been bought.
TEST(DriftFieldTest, WreckageOnlyWithABoughtConverter) {
  for (const int converterLevel : {0, 1}) {
    SCOPED_TRACE(converterLevel);
    GameRun game;
    StoreConverterLevel(game, converterLevel);
    const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + "wait 61\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json* field = Manager(r.dump, "DriftManager");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ((*field)["isWreckage"].get<bool>(), converterLevel > 0);
    EXPECT_EQ((*field)["wreckageNum"], converterLevel > 0 ? 1 : 0);
    EXPECT_EQ(CountTagged(*field, "Wreckage"), converterLevel > 0 ? 1 : 0);
    EXPECT_EQ((*field)["meteoriteNum"], 7);
  }
}

}  // namespace
}  // namespace dy::e2e
