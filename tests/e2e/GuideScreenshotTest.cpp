// The tutorial's hand as the screen shows it: over every level's sky, in front of the station and
// under what it points at.

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "e2e/GameRun.h"
#include "e2e/Picture.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

constexpr const char* kHand = "NoviceGuidanceManager/HandTip/Button";

// The hand's white glove and blue cuff, counted in a box around its centre.
struct HandPixels {
  int white = 0;
  int blue = 0;
};
HandPixels CountHand(const Picture& p, glm::vec2 centre, int half) {
  HandPixels n;
  for (int y = static_cast<int>(centre.y) - half; y < static_cast<int>(centre.y) + half; ++y) {
    for (int x = static_cast<int>(centre.x) - half; x < static_cast<int>(centre.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const glm::ivec3 c = p.At(x, y);
      n.white += c.r > 215 && c.g > 215 && c.b > 205 ? 1 : 0;
      n.blue += c.b > 180 && c.b > c.r + 80 ? 1 : 0;
    }
  }
  return n;
}

// A first start on each level: the hand is whole on the screen whatever the sky, and nothing of
// the station covers it.
TEST(GuideScreenshotTest, TheHandShowsOverEverySky) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameRun game;
    const auto png = game.WorkDir() / "hand.png";
    const RunResult r = game.Run("set-int LevelName " + std::to_string(level) + "\n" + kIntoMain,
                                 {"--screenshot", png.string(), "--frames", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture p = LoadPicture(png);
    const glm::vec2 hand = ScreenOf(r.dump, kHand);
    ASSERT_GT(hand.x, 40.0f);
    ASSERT_LT(hand.x, p.width - 40.0f);
    const HandPixels n = CountHand(p, hand, 60);
    EXPECT_GT(n.white, 1200) << "the glove";
    EXPECT_GT(n.blue, 250) << "the cuff";
  }
}

// After the guided purchase and the construction, the hand is on the tutorial meteorite, on a
// phone of either shape.
TEST(GuideScreenshotTest, TheHandIsUnderTheMeteoriteOnBothScreens) {
  for (const char* window : {"540x960", "540x1170"}) {
    SCOPED_TRACE(window);
    GameRun game;
    const auto png = game.WorkDir() / "meteorite.png";
    const RunResult r =
        game.Run(std::string(kIntoMain) + "tap " + kHand + "\nwait 0.5\ntap Canvas/FastBuild/Item/BuildBtn\nwait 40\n",
                 {"--screenshot", png.string(), "--frames", "1", "--window", window});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture p = LoadPicture(png);
    const glm::vec2 hand = ScreenOf(r.dump, kHand);
    const glm::vec2 meteorite = ScreenOf(r.dump, "DriftManager/Meteorite");
    const HandPixels n = CountHand(p, hand, 60);
    EXPECT_GT(n.white, 1200);
    EXPECT_GT(n.blue, 250);
    // The fingertip reaches up to the meteorite, which stays in sight above it.
    EXPECT_NEAR(hand.x, meteorite.x, 40.0f);
    EXPECT_GT(meteorite.y - hand.y, 25.0f);
    EXPECT_LT(meteorite.y - hand.y, 140.0f);
    EXPECT_LT(meteorite.y, p.height - 20.0f);
    EXPECT_GT(meteorite.x, 20.0f);
  }
}

}  // namespace
}  // namespace dy::e2e
