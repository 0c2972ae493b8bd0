#include <gtest/gtest.h>

#include "drift/DriftManager.h"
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

// The road of a wreckage piece: tapped, carried into the converter (which pays nothing for it),
// turned into a resource block that slides out and shows its collect button; the button sends the
// ship, which carries the block through the recycle point for 500 x the multiplier.
TEST(DriftFieldTest, AWreckagePieceThroughTheConverterToItsBlockAndPayout) {
  const std::string untilWreckage = std::string(kSkipTutorial) + kIntoMain + "wait 61\n";
  // The field is the same in every run from the same seed: a first run finds the piece's path.
  std::string piecePath;
  {
    GameRun look;
    StoreConverterLevel(look, 1);
    const RunResult r = look.Run(untilWreckage);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const auto& object : (*Manager(r.dump, "DriftManager"))["objects"]) {
      if (object["tag"] == "Wreckage" && object["active"].get<bool>()) piecePath = object["path"];
    }
    ASSERT_FALSE(piecePath.empty()) << "no wreckage a minute in";
  }
  GameRun game;
  StoreConverterLevel(game, 1);
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const std::string converter = "LevelParent/Level1/Converter_1/Level1";
  const RunResult r = game.Run(untilWreckage + "tap " + piecePath + "\nwait 15\ndump " + at("block.json") + "\ntap " +
                               converter + "/Canvas/Btn\nwait 0.2\ndump " + at("sent.json") + "\nwait 30\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json block = ReadDumpFile(at("block.json"));
  EXPECT_EQ(block["localData"]["driftCount"], 1);
  EXPECT_EQ(block["localData"]["money"], 500) << "the piece itself pays nothing";
  const nlohmann::json* made = FindComponent(*FindNode(block, converter), "ConverterController");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE((*made)["hasBlock"].get<bool>());
  EXPECT_TRUE((*made)["collectShown"].get<bool>());
  EXPECT_EQ((*made)["queueNum"], 0) << "one piece, one block";
  EXPECT_EQ((*Manager(block, "DriftManager"))["wreckageNum"], 0) << "the piece has gone back to the pool";
  EXPECT_EQ((*Ship(block, "Fighter"))["queueLength"], 0);

  const nlohmann::json sent = ReadDumpFile(at("sent.json"));
  EXPECT_FALSE((*FindComponent(*FindNode(sent, converter), "ConverterController"))["collectShown"].get<bool>());
  const nlohmann::json* ship = Ship(sent, "Fighter");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "GotoCollection");
  ASSERT_EQ((*ship)["queue"].size(), 1u);
  EXPECT_EQ((*ship)["queue"][0]["target"], converter + "/Output/ResourceBlock");

  const double multiplier = r.dump["localData"]["multiplier"].get<double>();
  EXPECT_NEAR(multiplier, 1.15, 1e-6) << "the converter's first level";
  EXPECT_EQ(r.dump["localData"]["money"], 500 + 575);
  EXPECT_EQ(TextOf(r.dump, "Canvas/Assets/Money/Text"), "1.1K") << "1075 with its unit";
  const nlohmann::json* after = FindComponent(*FindNode(r.dump, converter), "ConverterController");
  EXPECT_FALSE((*after)["hasBlock"].get<bool>());
  EXPECT_FALSE((*after)["isRun"].get<bool>()) << "free for the next piece";
  EXPECT_EQ((*Ship(r.dump, "Fighter"))["queueLength"], 0);
}

// A material tank: the tap takes it out of the field at once and opens its page with the reward
// of ten times the level's base income at the multiplier; with no ad to be had (the network has
// none to fill) the no-ad mode lets the reward button pay it through the reward animation and
// close the page. "No thanks" closes the page and pays nothing.
TEST(DriftFieldTest, AMaterialTankPaysItsRewardFromItsPage) {
  struct Case {
    const char* button;
    int paid;
  };
  // Level 1's base income is 10, at multiplier 1.
  for (const Case& c : {Case{"RewardBtn", 100}, Case{"NoThanks", 0}}) {
    SCOPED_TRACE(c.button);
    GameRun game;
    const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
    const std::string page = "Canvas/MaterialTankPage";
    const RunResult r = game.Run(std::string(kSkipTutorial) + "ads fill off\n" + kIntoMain +
                                 "pinch -600 0.5\nwait 20.5\ntap DriftManager/MaterialTank\nwait 3\ndump " +
                                 at("open.json") + "\ntap " + page + "/Content/" + c.button + "\nwait 5\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json open = ReadDumpFile(at("open.json"));
    const nlohmann::json* field = Manager(open, "DriftManager");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ((*field)["materialTankPage"], "open");
    EXPECT_EQ((*field)["materialTankNum"], 0) << "the tank left the field with the tap";
    EXPECT_EQ((*field)["materialTankRewardNum"], 100);
    EXPECT_EQ(TextOf(open, page + "/Content/Reward/Text"), "+100");
    EXPECT_EQ(open["localData"]["driftCount"], 0) << "a tank sends no ship";

    EXPECT_EQ((*Manager(r.dump, "DriftManager"))["materialTankPage"], "closed");
    EXPECT_EQ(r.dump["localData"]["money"], 500 + c.paid);
  }
}

// Taps on every meteorite slot of the field, the first one twice.
std::string TapEveryMeteorite() {
  std::string script = "tap DriftManager/Meteorite\n";
  for (int k = 0; k < DriftManager::MaxMeteoriteNum; ++k)
    script += "tap DriftManager/Meteorite[" + std::to_string(k) + "]\n";
  return script;
}

int Taken(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& object : (*Manager(dump, "DriftManager"))["objects"]) n += object["taken"].get<bool>() ? 1 : 0;
  return n;
}

// The counter that paces interstitial ads: one per piece a tap sends a ship for (a second tap on a
// taken meteorite misses it), on past 10 as the field refills; with no interstitial loaded (the
// network has none to fill), drop-offs past 10 leave it standing.
TEST(DriftFieldTest, TheInterstitialCounterReachesTen) {
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const RunResult r =
      game.Run(std::string(kSkipTutorial) + "ads fill off\n" + kIntoMain + "wait 65\n" + TapEveryMeteorite() + "dump " +
               at("first.json") + "\nwait 80\n" + TapEveryMeteorite() + "dump " + at("second.json") + "\nwait 30\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json first = ReadDumpFile(at("first.json"));
  const nlohmann::json second = ReadDumpFile(at("second.json"));
  EXPECT_EQ(first["localData"]["driftCount"], DriftManager::MaxMeteoriteNum) << "nine taps, eight pieces";
  EXPECT_EQ(Taken(first), DriftManager::MaxMeteoriteNum);
  const int reached = second["localData"]["driftCount"].get<int>();
  EXPECT_GE(reached, 10) << "the refilled field's new pieces count on";
  const int queued = (*Ship(second, "Fighter"))["queueLength"].get<int>();
  EXPECT_LT((*Ship(r.dump, "Fighter"))["queueLength"].get<int>(), queued) << "pieces were dropped off since";
  EXPECT_EQ(r.dump["localData"]["driftCount"], reached) << "no ad opened, so nothing cleared it";
  const nlohmann::json* field = Manager(r.dump, "DriftManager");
  EXPECT_EQ((*field)["meteoriteNum"], (*field)["liveMeteorites"]);
}

}  // namespace
}  // namespace dy::e2e
