#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/Picture.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

bool Near(glm::ivec3 c, glm::ivec3 want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

// The loading screen once the four pieces have landed: the backdrop, the hub in the middle of the
// picture, and a full bar. A 540x960 screen shows the 1080x1920 layout at half size.
TEST(ScreenshotTest, BootSceneOnceThePiecesHaveLanded) {
  GameRun game;
  const auto png = game.WorkDir() / "boot.png";
  const RunResult r = game.Run("wait 1.75\n", {"--screenshot", png.string(), "--frames", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture p = LoadPicture(png);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  EXPECT_TRUE(Near(p.At(8, 8), {9, 13, 33}, 6)) << ShowColour(p.At(8, 8));
  EXPECT_TRUE(Near(p.At(531, 951), {9, 13, 33}, 6)) << ShowColour(p.At(531, 951));
  // The pieces are the station's own buildings, drawn from their models: the core at the centre
  // of the picture (30 px above the screen's centre) and each piece where it landed, plenty of
  // lit pixels around every spot.
  const struct {
    const char* name;
    int x, y;
  } pieces[] = {
      {"core", 270, 510}, {"ring", 184, 492}, {"satellite", 381, 541}, {"connector", 194, 545}, {"solar", 350, 472}};
  for (const auto& piece : pieces) {
    int lit = 0;
    for (int y = piece.y - 30; y < piece.y + 30; ++y) {
      for (int x = piece.x - 30; x < piece.x + 30; ++x) lit += Near(p.At(x, y), {9, 13, 33}, 60) ? 0 : 1;
    }
    EXPECT_GT(lit, 300) << piece.name;
  }
  // Not the plain discs of before: the core shows its model's shading, light and dark parts.
  int light = 0, dark = 0;
  for (int x = 240; x < 300; ++x) {
    const glm::ivec3 c = p.At(x, 510);
    light += c.r > 150 ? 1 : 0;
    dark += c.r < 110 && !Near(c, {9, 13, 33}, 20) ? 1 : 0;
  }
  EXPECT_GT(light, 5);
  EXPECT_GT(dark, 2);
  // The bar is full: green from end to end, about 200 px above the bottom.
  for (int x : {125, 270, 415}) {
    const glm::ivec3 c = p.At(x, 196);
    EXPECT_GT(c.g, c.r + 40) << x << ": " << ShowColour(c);
    EXPECT_GT(c.g, c.b + 40) << x << ": " << ShowColour(c);
  }
  // The title is drawn: some bright pixels in its band.
  int bright = 0;
  for (int x = 100; x < 440; ++x) bright += p.At(x, 745).r > 200 ? 1 : 0;
  EXPECT_GT(bright, 20);
}

// The main screen at the start of level 1 in a 360x640 window: the bottom bar's build button
// (green) and settings button (purple) over a dark starry sky.
TEST(ScreenshotTest, MainScreenShowsTheBottomBarOverTheSky) {
  GameRun game;
  const auto png = game.WorkDir() / "main.png";
  const RunResult r =
      game.Run(kSkipTutorial + "wait 2.5\n", {"--screenshot", png.string(), "--frames", "2", "--window", "360x640"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  const Picture p = LoadPicture(png);
  ASSERT_EQ(p.width, 360);
  ASSERT_EQ(p.height, 640);
  const glm::ivec3 build = p.At(24, 55);
  EXPECT_GT(build.g, build.r + 40) << ShowColour(build);
  EXPECT_GT(build.g, build.b + 40) << ShowColour(build);
  const glm::ivec3 settings = p.At(336, 55);
  EXPECT_GT(settings.r, settings.g + 40) << ShowColour(settings);
  EXPECT_GT(settings.b, settings.g + 40) << ShowColour(settings);
  const glm::ivec3 sky = p.At(330, 250);
  EXPECT_LT(sky.r, 90) << ShowColour(sky);
  EXPECT_GE(sky.b, sky.r) << ShowColour(sky);
}

}  // namespace
}  // namespace dy::e2e
