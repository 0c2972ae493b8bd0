#include <stb_image.h>

#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"

namespace dy::e2e {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // Pixels counted from the bottom-left, as the game counts them.
  glm::u8vec4 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

Picture Load(const std::filesystem::path& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

bool Near(glm::u8vec4 c, glm::ivec3 want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

std::string Show(glm::u8vec4 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The loading screen once the four pieces have landed: the backdrop, the hub in the middle of the
// picture, and a full bar. A 540x960 screen shows the 1080x1920 layout at half size.
TEST(ScreenshotTest, BootSceneOnceThePiecesHaveLanded) {
  GameRun game;
  const auto png = game.WorkDir() / "boot.png";
  const RunResult r = game.Run("wait 1.75\n", {"--screenshot", png.string(), "--frames", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture p = Load(png);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  EXPECT_TRUE(Near(p.At(8, 8), {9, 13, 33}, 6)) << Show(p.At(8, 8));
  EXPECT_TRUE(Near(p.At(531, 951), {9, 13, 33}, 6)) << Show(p.At(531, 951));
  // The hub sits at the centre of the picture, 30 px above the screen's centre.
  EXPECT_TRUE(Near(p.At(270, 510), {199, 214, 242}, 24)) << Show(p.At(270, 510));
  // The bar is full: green from end to end, about 200 px above the bottom.
  for (int x : {125, 270, 415}) {
    const glm::u8vec4 c = p.At(x, 196);
    EXPECT_GT(c.g, c.r + 40) << x << ": " << Show(c);
    EXPECT_GT(c.g, c.b + 40) << x << ": " << Show(c);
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
  const RunResult r = game.Run("wait 2.5\n", {"--screenshot", png.string(), "--frames", "2", "--window", "360x640"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  const Picture p = Load(png);
  ASSERT_EQ(p.width, 360);
  ASSERT_EQ(p.height, 640);
  const glm::u8vec4 build = p.At(24, 55);
  EXPECT_GT(build.g, build.r + 40) << Show(build);
  EXPECT_GT(build.g, build.b + 40) << Show(build);
  const glm::u8vec4 settings = p.At(336, 55);
  EXPECT_GT(settings.r, settings.g + 40) << Show(settings);
  EXPECT_GT(settings.b, settings.g + 40) << Show(settings);
  const glm::u8vec4 sky = p.At(330, 250);
  EXPECT_LT(sky.r, 90) << Show(sky);
  EXPECT_GE(sky.b, sky.r) << Show(sky);
}

}  // namespace
}  // namespace dy::e2e
