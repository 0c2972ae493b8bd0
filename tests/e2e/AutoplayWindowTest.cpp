// The autoplay in the window, the demo: every frame drawn and shown while it plays through the
// tutorial's purchase, and a picture of the last.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/Picture.h"

namespace dy::e2e {
namespace {

TEST(AutoplayWindowTest, TheDemoPlaysInTheWindow) {
  GameRun game;
  const auto shot = game.WorkDir() / "demo.png";
  const RunResult r = game.RunWindowed("", {"--autoplay", "--autoplay-limit", "25", "--window", "270x480",
                                            "--screenshot", shot.string(), "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GE(r.dump["autoplay"]["taps"].get<int>(), 2) << "the hand and the quick-build panel";
  EXPECT_EQ(r.dump["prefs"]["GameInit"]["value"], 1) << "the guided purchase was made";
  EXPECT_GT(r.dump["frame"].get<int>(), 25 * 60) << "frames of 1/60 s, each shown";
  const Picture picture = LoadPicture(shot);
  ASSERT_EQ(picture.width, 270);
  ASSERT_EQ(picture.height, 480);
  std::set<int> colours;
  for (int y = 0; y < picture.height; y += 8)
    for (int x = 0; x < picture.width; x += 8) {
      const glm::ivec3 c = picture.At(x, y);
      colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
    }
  EXPECT_GT(colours.size(), 8u) << "a drawn scene, not a blank window";
}

}  // namespace
}  // namespace dy::e2e
