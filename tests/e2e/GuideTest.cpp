// The first run as a new player meets it, through taps alone on an empty data directory: the hand,
// the quick-build panel with its own hand, the guided purchase, the construction, the hand on the
// tutorial meteorite, its delivery and payout, and the full game after it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/DriftDump.h"
#include "e2e/GameRun.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

constexpr const char* kHand = "NoviceGuidanceManager/HandTip/Button";
constexpr const char* kInterface[] = {"Canvas/HandleBtn", "Canvas/BottomBtn", "Canvas/Assets", "Canvas/LevelProgress"};
// The hand's tap, then the panel's build button once the panel takes taps.
constexpr const char* kGuidedPurchase =
    "tap NoviceGuidanceManager/HandTip/Button\nwait 0.5\ntap Canvas/FastBuild/Item/BuildBtn\n";
// Long enough for a ship to fly out, build "RoundBox_1" and leave it.
constexpr const char* kConstruction = "wait 40\n";
// Long enough for the ship to fetch the meteorite and carry it through the recycle point, and for
// the payout's coins to land.
constexpr const char* kDelivery = "wait 45\n";

bool Active(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  return node != nullptr && (*node)["activeSelf"].get<bool>();
}

// 1 when every part of the interface is shown, 0 when every part is hidden, -1 for a mix.
int InterfaceShown(const nlohmann::json& dump) {
  int shown = 0;
  for (const char* path : kInterface) shown += Active(dump, path) ? 1 : 0;
  return shown == static_cast<int>(std::size(kInterface)) ? 1 : shown == 0 ? 0 : -1;
}

const nlohmann::json& Guide(const nlohmann::json& dump) {
  static const nlohmann::json none;
  const nlohmann::json* node = FindNode(dump, "NoviceGuidanceManager");
  const nlohmann::json* guide = node != nullptr ? FindComponent(*node, "NoviceGuidanceManager") : nullptr;
  return guide != nullptr ? *guide : none;
}

bool Rotates(const nlohmann::json& dump) { return (*Manager(dump, "GameManager"))["isRotate"].get<bool>(); }
bool StoredInit(const nlohmann::json& dump) {
  return dump["prefs"].contains("GameInit") && dump["prefs"]["GameInit"]["value"] == 1;
}

// Screen position of a node's dump (y up), for checking where the hand is against its target.
std::pair<float, float> Screen(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  if (node == nullptr || !(*node)["screen"].is_array()) return {-1e6f, -1e6f};
  return {(*node)["screen"][0].get<float>(), (*node)["screen"][1].get<float>()};
}

// The hand stands just under what it points at: level with it, a little lower, never over it.
void ExpectPointsAt(const nlohmann::json& dump, const std::string& target, const char* what) {
  const auto [hx, hy] = Screen(dump, kHand);
  const auto [tx, ty] = Screen(dump, target);
  EXPECT_NEAR(hx, tx, 40.0f) << what;
  EXPECT_GT(ty - hy, 20.0f) << what << ": the hand is below it";
  EXPECT_LT(ty - hy, 140.0f) << what << ": close to it";
  EXPECT_GT(hx, 30.0f) << what << ": on the screen";
  EXPECT_GT(hy, 30.0f) << what << ": on the screen";
}

TEST(GuideTest, TheWholeFirstRunThroughTapsThenTheFullGame) {
  for (const char* window : {"540x960", "540x1170"}) {
    SCOPED_TRACE(window);
    GameRun game;
    const auto at = [&](const std::string& name) { return (game.WorkDir() / name).string(); };
    const std::string script =
        std::string(kIntoMain) + "dump " + at("start.json") + "\n" + "drag 270 300 270 700 0.5\npinch 300 0.3\ndump " +
        at("gestures.json") + "\n" + "tap " + kHand + "\nwait 0.5\ndump " + at("panel.json") + "\n" +
        "tap Canvas/FastBuild/Item/BuildBtn\nwait 0.2\ndump " + at("bought.json") + "\n" + kConstruction + "dump " +
        at("meteorite.json") + "\n" + "tap " + kHand + "\nwait 0.2\ndump " + at("fetching.json") + "\n" + kDelivery +
        "dump " + at("end.json") + "\nwait 60\ndump " + at("later.json") + "\n" + "restart\n" + kIntoMain;
    const RunResult r = game.Run(script, {"--window", window});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const nlohmann::json start = ReadDumpFile(at("start.json"));
    EXPECT_FALSE(start["localData"]["gameInit"].get<bool>());
    EXPECT_EQ(InterfaceShown(start), 0);
    EXPECT_FALSE(Rotates(start));
    EXPECT_TRUE(Guide(start)["handShown"].get<bool>());
    ExpectPointsAt(start, "LevelParent/Level1/RoundBox_1", "the first building");
    const int money = start["localData"]["money"].get<int>();

    // Drags and pinches leave the camera where it is.
    const nlohmann::json gestures = ReadDumpFile(at("gestures.json"));
    EXPECT_EQ((*Manager(gestures, "GameManager"))["offs"], (*Manager(start, "GameManager"))["offs"]);
    EXPECT_EQ((*Manager(gestures, "GameManager"))["fieldOfView"], (*Manager(start, "GameManager"))["fieldOfView"]);

    const nlohmann::json panel = ReadDumpFile(at("panel.json"));
    EXPECT_FALSE(Guide(panel)["handShown"].get<bool>());
    EXPECT_TRUE(Active(panel, "Canvas/FastBuild"));
    EXPECT_FALSE(Active(panel, "Canvas/FastBuild/Close")) << "the panel cannot be closed";
    EXPECT_TRUE(Active(panel, "Canvas/FastBuild/Item/BuildBtn/Hand"));
    EXPECT_EQ((*Manager(panel, "BuildingsManager"))["fastBuildFor"], "RoundBox_1");

    const nlohmann::json bought = ReadDumpFile(at("bought.json"));
    EXPECT_TRUE(StoredInit(bought)) << "a restart from here skips the tutorial";
    EXPECT_FALSE(bought["localData"]["gameInit"].get<bool>()) << "this run goes on";
    EXPECT_LT(bought["localData"]["money"].get<int>(), money);
    EXPECT_FALSE(Active(bought, "Canvas/FastBuild"));
    EXPECT_TRUE(Active(bought, "Canvas/FastBuild/Close"));
    EXPECT_FALSE(Active(bought, "Canvas/FastBuild/Item/BuildBtn/Hand"));
    EXPECT_EQ(InterfaceShown(bought), 0);

    const nlohmann::json meteorite = ReadDumpFile(at("meteorite.json"));
    EXPECT_TRUE(Guide(meteorite)["isCreateBoard"].get<bool>()) << "the construction has finished";
    EXPECT_TRUE(Guide(meteorite)["handShown"].get<bool>());
    const std::string drift = "DriftManager/" + Guide(meteorite)["noviceDrift"].get<std::string>();
    EXPECT_EQ(CountTagged(*Manager(meteorite, "DriftManager"), "Meteorite"), 1);
    ExpectPointsAt(meteorite, drift, "the tutorial meteorite");
    const int afterPurchase = meteorite["localData"]["money"].get<int>();

    const nlohmann::json fetching = ReadDumpFile(at("fetching.json"));
    EXPECT_FALSE(Guide(fetching)["handShown"].get<bool>());
    const nlohmann::json* piece = DriftObject(fetching, drift);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE((*piece)["taken"].get<bool>());
    EXPECT_TRUE((*piece)["flashing"].get<bool>());
    EXPECT_EQ(InterfaceShown(fetching), 0);

    // Delivered: paid 250 x the multiplier (1.1 with the one building), and the game is back.
    const nlohmann::json end = ReadDumpFile(at("end.json"));
    EXPECT_TRUE(end["localData"]["gameInit"].get<bool>());
    EXPECT_EQ(end["localData"]["money"].get<int>(), afterPurchase + 275);
    EXPECT_EQ(InterfaceShown(end), 1);
    EXPECT_TRUE(Rotates(end));
    EXPECT_FALSE(Guide(end)["handShown"].get<bool>());
    EXPECT_TRUE((*Manager(end, "MenuManager"))["pages"]["signInPage"]["open"].get<bool>()) << "the sign-in follows";

    const nlohmann::json later = ReadDumpFile(at("later.json"));
    EXPECT_GT((*Manager(later, "DriftManager"))["liveMeteorites"].get<int>(), 0) << "the field spawns";

    // The restart skips the tutorial.
    EXPECT_TRUE(r.dump["localData"]["gameInit"].get<bool>());
    EXPECT_FALSE(Active(r.dump, "NoviceGuidanceManager"));
    EXPECT_EQ(InterfaceShown(r.dump), 1);
    EXPECT_TRUE(Rotates(r.dump));
  }
}

// A restart after the guided purchase starts the full game; one before it starts the tutorial over.
TEST(GuideTest, ARestartBeforeThePurchaseRunsItAgainAndOneAfterItSkipsIt) {
  struct Case {
    const char* name;
    std::string before;
    bool skipped;
  };
  const Case cases[] = {
      {"before the hand's tap", "", false},
      {"with the panel open", "tap NoviceGuidanceManager/HandTip/Button\nwait 0.5\n", false},
      {"after the purchase", kGuidedPurchase, true},
      {"with the meteorite waiting", std::string(kGuidedPurchase) + kConstruction, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun game;
    const RunResult r = game.Run(std::string(kIntoMain) + c.before + "restart\n" + kIntoMain);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.dump["localData"]["gameInit"].get<bool>(), c.skipped);
    EXPECT_EQ(Active(r.dump, "NoviceGuidanceManager"), !c.skipped);
    EXPECT_EQ(InterfaceShown(r.dump), c.skipped ? 1 : 0);
    EXPECT_EQ(Rotates(r.dump), c.skipped);
    EXPECT_EQ(Active(r.dump, "NoviceGuidanceManager/HandTip"), !c.skipped) << "the hand";
    EXPECT_FALSE(Active(r.dump, "Canvas/FastBuild")) << "no panel is left open";
  }
}

// On a level without "RoundBox_1" the hand's tap only hides it: no panel, and the tutorial waits.
TEST(GuideTest, WithoutTheGuidedBuildingTheHandOnlyHides) {
  GameRun game;
  const RunResult r = game.Run("set-int LevelName 2\n" + std::string(kIntoMain) + "tap " + kHand + "\nwait 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(Guide(r.dump)["handShown"].get<bool>());
  EXPECT_FALSE(Active(r.dump, "Canvas/FastBuild"));
  EXPECT_EQ(InterfaceShown(r.dump), 0);
  EXPECT_FALSE(Rotates(r.dump));
  EXPECT_FALSE(StoredInit(r.dump));
}

// The old way into the full game still holds: the key stored before the start.
TEST(GuideTest, TheStoredKeySkipsTheTutorial) {
  GameRun game;
  const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + "restart\n" + kIntoMain);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(Active(r.dump, "NoviceGuidanceManager"));
  EXPECT_EQ(InterfaceShown(r.dump), 1);
  EXPECT_TRUE(Rotates(r.dump));
}

}  // namespace
}  // namespace dy::e2e
