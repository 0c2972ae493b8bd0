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
  const RunResult r =
      game.Run(std::string(kSkipTutorial) + kIntoMain + "tap Canvas/BottomBtn/BuildBtn\nwait 1\ntap " + RowPath(0) +
               "/BuildBtn\nwait 0.2\n" + Dump("ordered.json") + "wait 9\n" + Dump("carrying.json") + "wait 25\n");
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
  EXPECT_FALSE((*FindComponent(*FindNode(r.dump, std::string(kShip) + "/Effects/Build"), "LineRenderer"))["enabled"]
                   .get<bool>());
  const nlohmann::json* fleet = Manager(r.dump, "SpaceshipManager");
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ((*fleet)["heldOrders"].size(), 0u);
  EXPECT_EQ((*fleet)["ships"], nlohmann::json::array({"Fighter"}));
}

// Two levels of one building bought from the quick-build panel while the only ship is still on
// its way to fetch the first: the ship brings both, each model stands in its building, and the
// station's centre is the one a fresh start measures for the same station.
TEST_F(FleetTest, TwoLevelsBoughtInQuickSuccessionBothStandInPlace) {
  const std::string buy =
      std::string("tap ") + kRoundBox + "\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.3\n";
  const RunResult r = game.Run(kSkipTutorial + "set-int Money 2000\n" + kIntoMain + buy + buy + Dump("ordered.json") +
                                   "wait 100\n" + Dump("built.json") + "restart\n" + kIntoMain,
                               {"--dt", "0.05"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json ordered = Read("ordered.json");
  const nlohmann::json* bought = Building(ordered, "Level1", "RoundBox_1");
  ASSERT_EQ((*bought)["curLevel"], 2);
  EXPECT_EQ((*ShipOf(ordered))["queueLength"], 2);
  // The ship set out for the first level; the second waits its turn.
  ASSERT_EQ((*bought)["constructions"].size(), 1u);
  EXPECT_EQ((*bought)["constructions"][0]["level"], 1);
  EXPECT_EQ((*bought)["levelsWaiting"], nlohmann::json::array({2}));

  const nlohmann::json built = Read("built.json");
  const nlohmann::json* station = Manager(built, "BuildingsManager");
  ASSERT_NE(station, nullptr);
  ASSERT_EQ((*station)["curBuildNum"], 0) << "both constructions have completed";
  const nlohmann::json* building = FindNode(built, kRoundBox);
  ASSERT_NE(building, nullptr);
  for (const char* level : {"Level1", "Level2"}) {
    SCOPED_TRACE(level);
    const nlohmann::json* model = FindNode(built, std::string(kRoundBox) + "/" + level);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE((*model)["activeSelf"].get<bool>());
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((*model)["position"][axis].get<double>(), (*building)["position"][axis].get<double>(), 1e-3);
    }
  }
  // The build effect of the first pick-up went off once its particles were done, and the pool
  // handed the same one out for the second.
  int effects = 0;
  for (const auto& scene : built["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      const std::string path = node["path"];
      if (path.rfind("BuildEffect", 0) != 0 || path.find('/') != std::string::npos) continue;
      ++effects;
      EXPECT_FALSE(node["activeSelf"].get<bool>()) << path;
    }
  }
  EXPECT_EQ(effects, 1);
  const nlohmann::json* fresh = Manager(r.dump, "BuildingsManager");
  ASSERT_NE(fresh, nullptr);
  // Across the ground the same to a twentieth of a unit (a stranded model pulled it 20 units);
  // the height only as close as the tip markers' bob allows.
  const double tolerance[] = {0.05, 0.25, 0.05};
  for (const char* field : {"spaceStationCenter", "spaceStationLength"}) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((*station)[field][axis].get<double>(), (*fresh)[field][axis].get<double>(), tolerance[axis])
          << field << axis;
    }
  }
}

// The fleet record: with none stored the catalogue's Fighter flies alone, the list shows it first,
// and starting writes nothing.
TEST_F(FleetTest, AFreshGameFliesTheCataloguesShips) {
  const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + "tap Canvas/BottomBtn/SpaceshipBtn\nwait 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json* fleet = Manager(r.dump, "SpaceshipManager");
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ((*fleet)["ships"], nlohmann::json::array({"Fighter"}));
  EXPECT_EQ((*fleet)["spaceshipItems"][0]["id"], "Fighter_1");
  EXPECT_TRUE((*fleet)["spaceshipItems"][0]["isUnlock"].get<bool>());
  for (std::size_t k = 1; k < (*fleet)["spaceshipItems"].size(); ++k)
    EXPECT_FALSE((*fleet)["spaceshipItems"][k]["isUnlock"].get<bool>());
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
  const RunResult r =
      game.Run(kSkipTutorial + "set-int Money 1610\n" + kIntoMain + buy("RoundBox_1") + buy("Connector_1") +
                   buy("Connector_1") + "restart\n" + kIntoMain + "wait 182\n" + Dump("broken.json") +
                   "tap LevelParent/Level1/Connector_1/Fix/Canvas/Btn\nwait 0.2\n" + Dump("sent.json") + "wait 40\n",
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
  EXPECT_EQ(Queue(*ship),
            (std::vector<std::pair<std::string, std::string>>{{"GotoFix", "LevelParent/Level1/Connector_1/Fix"}}));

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
