#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/Picture.h"

#include <filesystem>
#include <iostream>

#include "e2e/AdsDump.h"

namespace dy::e2e {
namespace {

// A rewarded ad for the material tank on screen: the card covers the game with its deep-space
// backdrop, the light panel shows the fleet's promotion with the ship's picture, the green call
// to action and the white close cross; the countdown runs under it.
TEST(AdsScreenshotTest, ARewardedAdCoversTheGame) {
  GameRun game;
  const std::filesystem::path png = game.WorkDir() / "ad.png";
  const RunResult r =
      game.Run(kTankPageOpen + "tap " + kRewardBtn + "\nwait 1.5\n", {"--screenshot", png.string(), "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::filesystem::path kept = std::filesystem::temp_directory_path() / "driftyard-ad.png";
  std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing);
  std::cout << "picture: " << kept.string() << "\n";
  const Picture picture = LoadPicture(png);
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);
  ASSERT_NE(Card(r.dump), nullptr);
  EXPECT_EQ((*Card(r.dump))["sprite"], "Icon_BigFlyingSaucer");

  // The backdrop, between the badge and the panel: dark, bluish.
  const auto space = [](glm::ivec3 c) { return c.r < 70 && c.g < 60 && c.b > c.g && c.b < 120; };
  EXPECT_GT(Count(picture, {270, 870}, 20, space), 1500) << ShowColour(picture.At(glm::vec2(270, 870)));
  // The panel under the text: near white.
  const glm::vec2 body = ScreenOf(r.dump, "AdCard/Panel/Body");
  const auto light = [](glm::ivec3 c) { return c.r > 215 && c.g > 215 && c.b > 215; };
  EXPECT_GT(Count(picture, body + glm::vec2(0, 40), 20, light), 1200);
  // The ship's picture: a red saucer in the middle of its light-blue block.
  const glm::vec2 ship = ScreenOf(r.dump, "AdCard/Panel/Picture");
  const auto red = [](glm::ivec3 c) { return c.r > 150 && c.g < 90 && c.b < 90; };
  EXPECT_GT(Count(picture, ship, 60, red), 300) << ShowColour(picture.At(ship));
  // The call to action, green; the close button's white cross.
  const auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 140 && c.b < 140; };
  EXPECT_GT(Count(picture, ScreenOf(r.dump, "AdCard/Panel/Action") + glm::vec2(-90, 0), 10, green), 300);
  const auto white = [](glm::ivec3 c) { return c.r > 230 && c.g > 230 && c.b > 230; };
  EXPECT_GT(Count(picture, ScreenOf(r.dump, "AdCard/Close"), 12, white), 40);
  // Part of the countdown has run.
  EXPECT_GT((*Card(r.dump))["played"].get<double>(), 0.05);
  EXPECT_EQ(r.dump["timeScale"], 0.0);
}

}  // namespace
}  // namespace dy::e2e
