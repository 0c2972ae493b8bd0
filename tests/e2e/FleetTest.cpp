#include <gtest/gtest.h>

#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

constexpr const char* kShip = "SpaceshipParent/Fighter";
constexpr const char* kRoundBox = "LevelParent/Level1/RoundBox_1";

const nlohmann::json* ShipOf(const nlohmann::json& dump, const std::string& path = kShip) {
  const nlohmann::json* node = FindNode(dump, path);
  return node != nullptr ? FindComponent(*node, "SpaceshipController") : nullptr;
}

// The statuses of the ship's queue, with each order's target.
std::vector<std::pair<std::string, std::string>> Queue(const nlohmann::json& ship) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& order : ship["queue"]) out.emplace_back(order["status"], order["target"]);
  return out;
}

class FleetTest : public ::testing::Test {
 protected:
  std::string At(const char* name) { return (game.WorkDir() / name).string(); }
  std::string Dump(const char* name) { return "dump " + At(name) + "\n"; }
  nlohmann::json Read(const char* name) { return ReadDumpFile(At(name)); }

  GameRun game;
};

// A purchase sends the only ship for the new model: it flies out, brings the model back with the
// beam on, and only its arrival completes the building and raises the level progress.
TEST_F(FleetTest, APurchaseIsDeliveredByTheShip) {
  const RunResult r = game.Run(std::string(kIntoMain) + "tap Canvas/BottomBtn/BuildBtn\nwait 1\ntap " + RowPath(0) +
                               "/BuildBtn\nwait 0.2\n" + Dump("ordered.json") + "wait 9\n" + Dump("carrying.json") +
                               "wait 25\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json ordered = Read("ordered.json");
  const nlohmann::json* ship = ShipOf(ordered);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["spaceshipType"], "Fighter");
  EXPECT_EQ((*ship)["status"], "Build");
  EXPECT_EQ(Queue(*ship), (std::vector<std::pair<std::string, std::string>>{{"GotoBuild", kRoundBox}}));
  EXPECT_EQ((*Manager(ordered, "BuildingsManager"))["curLevelUnlockBuild"], 0);
  EXPECT_EQ((*Manager(ordered, "BuildingsManager"))["levelProgress"], "0.00%");

  const nlohmann::json carrying = Read("carrying.json");
  ship = ShipOf(carrying);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "BuildDone") << "picked up and on the way back";
  EXPECT_EQ((*Manager(carrying, "BuildingsManager"))["curLevelUnlockBuild"], 0) << "not delivered yet";
  const nlohmann::json* beam = FindNode(carrying, std::string(kShip) + "/Effects/Build");
  ASSERT_NE(beam, nullptr);
  EXPECT_TRUE((*FindComponent(*beam, "LineRenderer"))["enabled"].get<bool>());

  ship = ShipOf(r.dump);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "Patrol");
  EXPECT_EQ((*ship)["queueLength"], 0);
  EXPECT_TRUE((*ship)["movement"].get<bool>());
  const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
  EXPECT_EQ((*station)["curLevelUnlockBuild"], 1);
  EXPECT_EQ((*station)["levelProgress"], "3.85%");
  EXPECT_FALSE((*FindComponent(*FindNode(r.dump, std::string(kShip) + "/Effects/Build"), "LineRenderer"))["enabled"].get<bool>());
  const nlohmann::json* fleet = Manager(r.dump, "SpaceshipManager");
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ((*fleet)["heldOrders"].size(), 0u);
  EXPECT_EQ((*fleet)["ships"], nlohmann::json::array({"Fighter"}));
}

// The fleet record: with none stored the catalogue's Fighter flies alone, the list shows it first,
// and starting writes nothing.
TEST_F(FleetTest, AFreshGameFliesTheCataloguesShips) {
  const RunResult r = game.Run(std::string(kIntoMain) + "tap Canvas/BottomBtn/SpaceshipBtn\nwait 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json* fleet = Manager(r.dump, "SpaceshipManager");
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ((*fleet)["ships"], nlohmann::json::array({"Fighter"}));
  EXPECT_EQ((*fleet)["spaceshipItems"][0]["id"], "Fighter_1");
  EXPECT_TRUE((*fleet)["spaceshipItems"][0]["isUnlock"].get<bool>());
  for (std::size_t k = 1; k < (*fleet)["spaceshipItems"].size(); ++k) EXPECT_FALSE((*fleet)["spaceshipItems"][k]["isUnlock"].get<bool>());
  EXPECT_TRUE(ShownSelf(r.dump, "Canvas/SpaceshipPage/Content/ScrollView/List/SpaceshipItem/Unlock"));
  EXPECT_FALSE(ShownSelf(r.dump, "Canvas/SpaceshipPage/Content/ScrollView/List/SpaceshipItem[1]/Unlock"));
  EXPECT_FALSE(r.dump["records"].contains("Spaceship"));
}

// A building worn down to nothing asks for repair; its button sends the ship down to the request,
// and the repair completes the building's health only when the ship has climbed back.
TEST_F(FleetTest, ARepairFromTheRequestToFixDone) {
  const auto buy = [](const char* id) {
    return std::string("tap LevelParent/Level1/") + id + "\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.3\n";
  };
  const RunResult r = game.Run(kSkipTutorial + "set-int Money 1610\n" + kIntoMain + buy("RoundBox_1") +
                                   buy("Connector_1") + buy("Connector_1") + "restart\n" + kIntoMain + "wait 182\n" +
                                   Dump("broken.json") + "tap LevelParent/Level1/Connector_1/Fix/Canvas/Btn\nwait 0.2\n" +
                                   Dump("sent.json") + "wait 40\n",
                               {"--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json broken = Read("broken.json");
  const nlohmann::json* building = Building(broken, "Level1", "Connector_1");
  ASSERT_NE(building, nullptr);
  ASSERT_TRUE((*building)["isNeedFix"].get<bool>());

  const nlohmann::json sent = Read("sent.json");
  const nlohmann::json* ship = ShipOf(sent);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "GotoFix");
  EXPECT_EQ(Queue(*ship), (std::vector<std::pair<std::string, std::string>>{
                              {"GotoFix", "LevelParent/Level1/Connector_1/Fix"}}));

  building = Building(r.dump, "Level1", "Connector_1");
  ASSERT_NE(building, nullptr);
  EXPECT_FALSE((*building)["isNeedFix"].get<bool>());
  EXPECT_FALSE((*building)["fixShown"].get<bool>());
  EXPECT_GT((*building)["curHealth"].get<int>(), 0);
  ship = ShipOf(r.dump);
  EXPECT_EQ((*ship)["queueLength"], 0);
  EXPECT_TRUE((*ship)["movement"].get<bool>());
}

}  // namespace
}  // namespace dy::e2e
