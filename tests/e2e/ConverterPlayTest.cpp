// The converter in play, as a player meets it: bought part of the way up and found again after a
// restart, upgraded while wreckage is on its way, and its collect button tapped over the building.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/DriftDump.h"

namespace dy::e2e {
namespace {

const std::string kConverter = "LevelParent/Level1/Converter_1";

std::string QuickBuy(const std::string& id) {
  return "tap LevelParent/Level1/" + id + "\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.3\n";
}

// Zoomed out (so that pieces drifting under the bottom bar can be tapped) and one wreckage period
// on: the first piece drifts by.
const std::string kUntilWreckage = "pinch -600 0.5\nwait 61\n";

const nlohmann::json* ConverterAt(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  return node != nullptr ? FindComponent(*node, "ConverterController") : nullptr;
}

// The first live wreckage piece nobody has tapped yet; "" when there is none.
std::string FreePiece(const nlohmann::json& dump) {
  for (const auto& object : (*Manager(dump, "DriftManager"))["objects"]) {
    const bool untapped = object["active"].get<bool>() && !object["taken"].get<bool>();
    if (object["tag"] == "Wreckage" && untapped) return object["path"];
  }
  return {};
}

// Live wreckage pieces that a tap has sent a ship for and that no trigger has taken since.
int TakenPieces(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& object : (*Manager(dump, "DriftManager"))["objects"]) {
    n += object["tag"] == "Wreckage" && object["active"].get<bool>() && object["taken"].get<bool>() ? 1 : 0;
  }
  return n;
}

// Every live resource block of the scene, wherever it sits.
std::vector<std::string> Blocks(const nlohmann::json& dump) {
  std::vector<std::string> paths;
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      if (node["tag"] == "MeteoriteStack" && node["activeInHierarchy"].get<bool>()) paths.push_back(node["path"]);
    }
  }
  return paths;
}

int ComponentCount(const nlohmann::json& dump, const std::string& underPath, const std::string& type) {
  int n = 0;
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      const std::string path = node["path"];
      if (path.rfind(underPath, 0) != 0) continue;
      for (const auto& component : node["components"]) n += component["type"] == type ? 1 : 0;
    }
  }
  return n;
}

nlohmann::json ReadIfWritten(const std::string& path) {
  return std::filesystem::exists(path) ? ReadDumpFile(path) : nlohmann::json();
}

// The run as a player met it: RoundBox_1, Connector_1 twice and the converter's first level
// bought from the quick-build panel with exactly the money they cost, a restart before any ship
// has built them (so they count as built), then a wreckage piece tapped. Seed 2 puts the piece
// where the ship's way to the recycle point does not cross the converter, so nothing but the
// converter's own "Entrance" can take it.
struct PartWayRun {
  nlohmann::json block;  // 25 s after the tap on the piece
  nlohmann::json sent;   // just after the tap on the collect button
  nlohmann::json end;    // 40 s later
  std::string piece;
  std::string output;
  int exitCode = -1;
};

const PartWayRun& RunPartWay() {
  static std::optional<PartWayRun> cached;
  if (cached) return *cached;
  PartWayRun run;
  const std::vector<std::string> seed = {"--seed", "2"};
  const std::string prefix = std::string(kSkipTutorial) + "set-int Money 2570\n" + kIntoMain + QuickBuy("RoundBox_1") +
                             QuickBuy("Connector_1") + QuickBuy("Connector_1") + QuickBuy("Converter_1") + "restart\n" +
                             kIntoMain + kUntilWreckage;
  {
    GameRun look;
    const RunResult r = look.Run(prefix, seed);
    run.exitCode = r.exitCode;
    run.output = r.output;
    if (r.exitCode != 0) return *(cached = run);
    run.piece = FreePiece(r.dump);
    if (run.piece.empty()) return *(cached = run);
  }
  GameRun game;
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const std::string script = prefix + "tap " + run.piece + "\nwait 25\ndump " + at("block.json") + "\n" + "tap " +
                             kConverter + "/Level1/Canvas/Btn\nwait 0.5\ndump " + at("sent.json") + "\n" + "wait 40\n";
  const RunResult r = game.Run(script, seed);
  run.exitCode = r.exitCode;
  run.output = r.output;
  // What the run wrote before any stop, so that a failing run still shows how far it came.
  run.block = ReadIfWritten(at("block.json"));
  run.sent = ReadIfWritten(at("sent.json"));
  run.end = r.dump;
  return *(cached = run);
}

// After the restart the converter, at its first of three levels, is the station's converter: the
// piece goes in through its entrance and comes out as a block that pays 500 x the multiplier; no
// piece is left hovering over the station holding one of the three wreckage places.
TEST(ConverterPlayTest, AConverterPartWayUpTakesWreckageAfterARestart) {
  const PartWayRun& run = RunPartWay();
  ASSERT_FALSE(run.piece.empty()) << "no wreckage a minute in\n" << run.output;
  ASSERT_FALSE(run.block.is_null()) << run.output;

  const nlohmann::json& block = run.block;
  EXPECT_EQ((*Building(block, "Level1", "Converter_1"))["curLevel"], 1);
  EXPECT_EQ((*Manager(block, "BuildingsManager"))["converter"], kConverter + "/Level1");
  EXPECT_EQ(TakenPieces(block), 0) << "a tapped piece is still out there";
  const nlohmann::json* field = Manager(block, "DriftManager");
  EXPECT_EQ((*field)["wreckageNum"], (*field)["liveWreckage"]);
  const nlohmann::json* converter = ConverterAt(block, kConverter + "/Level1");
  ASSERT_NE(converter, nullptr);
  EXPECT_TRUE((*converter)["hasBlock"].get<bool>());
  EXPECT_TRUE((*converter)["collectShown"].get<bool>());
  EXPECT_EQ((*converter)["queueNum"], 0);
  EXPECT_EQ(block["localData"]["money"], 0) << "the piece itself pays nothing";

  ASSERT_EQ(run.exitCode, 0) << run.output;
  // RoundBox_1 2, Connector_1 2 x 10 and the converter's first level 15: multiplier 1.4.
  EXPECT_NEAR(run.end["localData"]["multiplier"].get<double>(), 1.4, 1e-6);
  EXPECT_EQ(run.end["localData"]["money"], 700);
  EXPECT_TRUE(Blocks(run.end).empty());
  EXPECT_FALSE((*ConverterAt(run.end, kConverter + "/Level1"))["isRun"].get<bool>()) << "free for the next piece";
}

// The collect button stands over the converter's building: its tap sends the ship for the block and
// goes no further, so the building under it (which still has levels to buy) opens no panel.
TEST(ConverterPlayTest, TheCollectButtonsTapStopsAtTheButton) {
  const PartWayRun& run = RunPartWay();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_FALSE(run.piece.empty()) << "no wreckage a minute in";
  ASSERT_TRUE((*ConverterAt(run.block, kConverter + "/Level1"))["collectShown"].get<bool>());

  const nlohmann::json& sent = run.sent;
  EXPECT_FALSE((*ConverterAt(sent, kConverter + "/Level1"))["collectShown"].get<bool>());
  const nlohmann::json* ship = Ship(sent, "Fighter");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ((*ship)["status"], "GotoCollection");
  ASSERT_EQ((*ship)["queue"].size(), 1u);
  EXPECT_EQ((*ship)["queue"][0]["target"], kConverter + "/Level1/Output/ResourceBlock");
  const nlohmann::json* station = Manager(sent, "BuildingsManager");
  EXPECT_FALSE((*station)["fastBuildOpen"].get<bool>()) << "the panel of " << (*station)["fastBuildFor"];
  EXPECT_FALSE((*Manager(run.end, "BuildingsManager"))["fastBuildOpen"].get<bool>());
}

// The converter's second level bought live, just after a wreckage piece was tapped: the piece
// arrives while the see-through ghost of level 2 stands in the building. The ghost is a picture
// (no converter of its own, no trigger), so the piece becomes a block of the working converter,
// level 1. When level 2 is in place it is the one converter of the building: the waiting block
// and its button pass to it, and a second piece goes to it alone.
TEST(ConverterPlayTest, AnUpgradeKeepsOneConverterAndItsBlock) {
  const auto storeLevel1 = [](GameRun& game) {
    StoreLevelRecord(game, 1, [](BuildInfo& info) {
      if (info.buildName != BuildName::Converter) return;
      info.curLevel = 1;
      info.status = BuildStatus::Upgrade;
    });
  };
  const std::string prefix = std::string(kSkipTutorial) + "set-int Money 1700\n" + kIntoMain + kUntilWreckage;
  std::string first;
  {
    GameRun look;
    storeLevel1(look);
    const RunResult r = look.Run(prefix);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    first = FreePiece(r.dump);
    ASSERT_FALSE(first.empty()) << "no wreckage a minute in";
  }
  const std::string upgrade = prefix + "tap " + first + "\n" + QuickBuy("Converter_1") + "wait 80\n";
  std::string second;
  {
    GameRun look;
    storeLevel1(look);
    const RunResult r = look.Run(upgrade);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    second = FreePiece(r.dump);
    ASSERT_FALSE(second.empty()) << "no second piece";
  }

  GameRun game;
  storeLevel1(game);
  const auto at = [&](const char* name) { return (game.WorkDir() / name).string(); };
  const std::string script = prefix + "tap " + first + "\n" + QuickBuy("Converter_1") + "dump " + at("bought.json") +
                             "\nwait 15\ndump " + at("during.json") + "\nwait 65\ndump " + at("upgraded.json") + "\n" +
                             "tap " + second + "\nwait 30\ndump " + at("second.json") + "\n" + "tap " + kConverter +
                             "/Level2/Canvas/Btn\nwait 30\n";
  const RunResult r = game.Run(script);

  // The ghost of level 2 stands from the purchase on; it is only a picture.
  const nlohmann::json bought = ReadIfWritten(at("bought.json"));
  ASSERT_FALSE(bought.is_null()) << r.output;
  EXPECT_EQ((*Building(bought, "Level1", "Converter_1"))["curLevel"], 2);
  ASSERT_TRUE(ShownSelf(bought, kConverter + "/CreateTip"));
  for (const char* type : {"ConverterController", "BoxCollider", "Canvas", "Button"}) {
    EXPECT_EQ(ComponentCount(bought, kConverter + "/CreateTip", type), 0) << type;
  }
  EXPECT_EQ((*Manager(bought, "BuildingsManager"))["converter"], kConverter + "/Level1") << "level 1 works on";

  // The piece came in during the construction: a block of level 1.
  const nlohmann::json during = ReadIfWritten(at("during.json"));
  ASSERT_FALSE(during.is_null()) << r.output;
  EXPECT_TRUE(ShownSelf(during, kConverter + "/CreateTip")) << "still under construction";
  EXPECT_EQ(TakenPieces(during), 0);
  EXPECT_EQ(Blocks(during), std::vector<std::string>{kConverter + "/Level1/Output/ResourceBlock"});

  // Level 2 stands: it is the station's converter and owns the block and its button.
  const nlohmann::json upgraded = ReadIfWritten(at("upgraded.json"));
  ASSERT_FALSE(upgraded.is_null()) << r.output;
  EXPECT_FALSE(ShownSelf(upgraded, kConverter + "/CreateTip")) << "the construction is done";
  EXPECT_EQ((*Manager(upgraded, "BuildingsManager"))["converter"], kConverter + "/Level2");
  EXPECT_EQ(Blocks(upgraded).size(), 1u);
  const nlohmann::json* old = ConverterAt(upgraded, kConverter + "/Level1");
  const nlohmann::json* now = ConverterAt(upgraded, kConverter + "/Level2");
  ASSERT_NE(old, nullptr);
  ASSERT_NE(now, nullptr);
  EXPECT_FALSE((*old)["working"].get<bool>());
  EXPECT_TRUE((*now)["working"].get<bool>());
  EXPECT_FALSE((*old)["isRun"].get<bool>());
  EXPECT_FALSE((*old)["collectShown"].get<bool>());
  EXPECT_TRUE((*now)["isRun"].get<bool>());
  EXPECT_TRUE((*now)["hasBlock"].get<bool>());
  EXPECT_TRUE((*now)["collectShown"].get<bool>());

  // The second piece joins level 2's queue behind the waiting block; level 1 takes nothing.
  const nlohmann::json secondDump = ReadIfWritten(at("second.json"));
  ASSERT_FALSE(secondDump.is_null()) << r.output;
  EXPECT_EQ(TakenPieces(secondDump), 0);
  EXPECT_EQ((*ConverterAt(secondDump, kConverter + "/Level2"))["queueNum"], 1);
  EXPECT_EQ((*ConverterAt(secondDump, kConverter + "/Level1"))["queueNum"], 0);
  EXPECT_FALSE((*ConverterAt(secondDump, kConverter + "/Level1"))["isRun"].get<bool>());

  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Level 2's button fetched the first block (500 x the multiplier) and the second is on its way.
  const double multiplier = r.dump["localData"]["multiplier"].get<double>();
  EXPECT_EQ(r.dump["localData"]["money"], static_cast<int>(500 * multiplier + 1e-3));
  const nlohmann::json* last = ConverterAt(r.dump, kConverter + "/Level2");
  EXPECT_TRUE((*last)["isRun"].get<bool>());
  EXPECT_EQ((*last)["queueNum"], 0);
  EXPECT_EQ(Blocks(r.dump), std::vector<std::string>{kConverter + "/Level2/Output/ResourceBlock"});
}

}  // namespace
}  // namespace dy::e2e
