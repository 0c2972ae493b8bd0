/*
 * Runs the game by script to a chosen page, has it write a screenshot, and checks the page by
 * counting pixels of an expected colour. A node's place comes from the dump of the same run that
 * wrote the picture, so the samples follow the layout. Each count must pass a threshold below the
 * full square, which leaves room for text, edges and shading. Exit codes are asserted before
 * pixels are read, because a failed run leaves the picture empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "e2e/AdsDump.h"
#include "e2e/Picture.h"

namespace dy::e2e {
namespace {

const auto kGreen = [](glm::ivec3 c) { return c.g > 150 && c.r < 140 && c.b < 140; };
// Gold and light cannot both match a pixel: gold needs blue below 200, light needs it above 215.
// So (255, 215, 120) is gold only and white is light only.
const auto kGold = [](glm::ivec3 c) { return c.r > 220 && c.g > 170 && c.b < 200; };
const auto kBlue = [](glm::ivec3 c) { return c.b > 200 && c.r < 120; };
const auto kLight = [](glm::ivec3 c) { return c.r > 215 && c.g > 215 && c.b > 215; };

struct Shot {
  RunResult run;
  Picture picture;
};

Shot Take(GameRun& game, const std::string& name, const std::string& script) {
  const std::filesystem::path png = game.WorkDir() / (name + ".png");
  Shot shot{game.Run(script, {"--screenshot", png.string(), "--frames", "3"}), {}};
  if (shot.run.exitCode != 0) return shot;
  // The name is fixed per shot, so a later run replaces the earlier copy; without
  // overwrite_existing, copy_file would throw on the existing file.
  const std::filesystem::path kept = std::filesystem::temp_directory_path() / ("driftyard-" + name + ".png");
  std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing);
  std::cout << "picture: " << kept.string() << "\n";
  shot.picture = LoadPicture(png);
  return shot;
}

// The calendar on its third day: the two claimed days carry the green tick, the day to claim is
// gold with its glow, the later days light.
TEST(RewardsScreenshotTest, TheSignInPage) {
  GameRun game;
  const Shot s =
      Take(game, "sign-in",
           std::string("set-int GameInit 1\n") + R"(set-text SignInTime {"signInTime":"20261218","cumulativeNum":2})" +
               "\n" + kIntoMain + "wait 1\n");
  ASSERT_EQ(s.run.exitCode, 0) << s.run.output;
  const std::string list = "Canvas/SignInPage/Content/List/";
  EXPECT_GT(Count(s.picture, ScreenOf(s.run.dump, list + "Day1/Done/Badge"), 15, kGreen), 400);
  // Half 6 gives 13 x 13 = 169 samples, of which more than 120 must be gold. The offset moves left
  // and down, as y counts from the bottom.
  EXPECT_GT(Count(s.picture, ScreenOf(s.run.dump, list + "Day3") + glm::vec2(-50, -45), 6, kGold), 120);
  EXPECT_GT(Count(s.picture, ScreenOf(s.run.dump, list + "Day4") + glm::vec2(-50, -45), 6, kLight), 120);
}

// The mission page: three ordinary rows with their blue ad buttons, the final row below.
TEST(RewardsScreenshotTest, TheMissionPage) {
  GameRun game;
  const Shot s = Take(game, "missions", kSkipTutorial + kIntoMain + "tap Canvas/BottomBtn/MissionBtn\nwait 1.5\n");
  ASSERT_EQ(s.run.exitCode, 0) << s.run.output;
  for (const char* row : {"Mission1", "Mission2", "Mission3"}) {
    const std::string ad = std::string("Canvas/MissionDetail/Content/List/") + row + "/AdBtn";
    // Half 8 gives 17 x 17 = 289 samples, so just over half must be blue.
    EXPECT_GT(Count(s.picture, ScreenOf(s.run.dump, ad) + glm::vec2(-50, 0), 8, kBlue), 150) << row;
  }
  EXPECT_EQ(TextOf(s.run.dump, "Canvas/MissionDetail/Content/List/Mission4/Title"),
            "Complete all daily missions (0/3)");
}

// An offer's page: the double-speed picture and the green ad button on the light panel.
TEST(RewardsScreenshotTest, AnOffersDetailPage) {
  GameRun game;
  // By 61 s both offers are out, at 45 s and 60 s, so EventBubble[1] is the double-speed one.
  const Shot s = Take(game, "offer",
                      kSkipTutorial + kIntoMain + "wait 61\ntap Canvas/RandomEvents/EventBubble[1]/Content\nwait 2\n");
  ASSERT_EQ(s.run.exitCode, 0) << s.run.output;
  EXPECT_GT(Count(s.picture, ScreenOf(s.run.dump, "Canvas/EventDetail/Content/AdBtn") + glm::vec2(40, 0), 10, kGreen),
            200);
  EXPECT_GT(
      Count(s.picture, ScreenOf(s.run.dump, "Canvas/EventDetail/Content/Icon/Image") + glm::vec2(0, 30), 6, kGold), 60);
  EXPECT_EQ(TextOf(s.run.dump, "Canvas/EventDetail/Content/Describe"), "Double speed for a limited time!");
}

}  // namespace
}  // namespace dy::e2e
