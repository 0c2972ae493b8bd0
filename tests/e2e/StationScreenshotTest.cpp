#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/Picture.h"

#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

bool Green(glm::ivec3 c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool Red(glm::ivec3 c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool Light(glm::ivec3 c) { return c.r > 190 && c.g > 190 && c.b > 190; }

// How many pixels of the row `y` between x0 and x1 pass `test`.
template <class F>
int CountRow(const Picture& p, int y, int x0, int x1, F test) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += test(p.At({x, y})) ? 1 : 0;
  return n;
}

class StationScreenshotTest : public ::testing::Test {
 protected:
  // Runs the script, then draws two frames and keeps the picture and the final dump.
  void Shoot(const std::string& script, const std::vector<std::string>& extra = {}) {
    png = game.WorkDir() / "shot.png";
    std::vector<std::string> args = {"--screenshot", png.string(), "--frames", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    result = game.Run(script, args);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    picture = LoadPicture(png);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
  }

  GameRun game;
  std::filesystem::path png;
  RunResult result;
  Picture picture;
};

// The build page over the station: a light panel of rows, the first row's green price button,
// and the locked rows without one.
TEST_F(StationScreenshotTest, BuildPage) {
  Shoot(std::string(kSkipTutorial) + kIntoMain + "tap Canvas/BottomBtn/BuildBtn\nwait 1\n");
  const glm::vec2 buy = ScreenOf(result.dump, RowPath(0) + "/BuildBtn");
  EXPECT_TRUE(Green(picture.At(buy + glm::vec2(30, 0)))) << ShowColour(picture.At(buy + glm::vec2(30, 0)));
  const glm::vec2 lockedRow = ScreenOf(result.dump, RowPath(1) + "/BuildBtn");
  EXPECT_FALSE(Green(picture.At(lockedRow + glm::vec2(30, 0)))) << "a locked row shows its condition instead";
  // The rows' light backgrounds fill most of the page's width.
  for (int k : {0, 1, 2}) {
    const glm::vec2 row = ScreenOf(result.dump, RowPath(k));
    EXPECT_GT(CountRow(picture, static_cast<int>(row.y) - 40, 40, 500, Light), 250) << "row " << k;
  }
  EXPECT_EQ(TextOf(result.dump, RowPath(0) + "/BuildBtn/Price"), "350");
}

// The quick-build panel after tapping the first building: a light card at the bottom with its
// green buy button, the station still seen above it.
TEST_F(StationScreenshotTest, QuickBuildPanel) {
  Shoot(kSkipTutorial + kIntoMain + "tap LevelParent/Level1/RoundBox_1\nwait 0.5\n");
  ASSERT_TRUE((*Manager(result.dump, "BuildingsManager"))["fastBuildOpen"].get<bool>());
  const glm::vec2 buy = ScreenOf(result.dump, "Canvas/FastBuild/Item/BuildBtn");
  EXPECT_TRUE(Green(picture.At(buy + glm::vec2(40, 0)))) << ShowColour(picture.At(buy + glm::vec2(40, 0)));
  const glm::vec2 close = ScreenOf(result.dump, "Canvas/FastBuild/Close");
  EXPECT_TRUE(Red(picture.At(close + glm::vec2(0, 12)))) << ShowColour(picture.At(close + glm::vec2(0, 12)));
  const glm::vec2 icon = ScreenOf(result.dump, "Canvas/FastBuild/Item/Icon");
  EXPECT_GT(CountRow(picture, static_cast<int>(icon.y) - 50, 30, 510, Light), 300) << "the card's light face";
  // Above the card the sky is dark, for a few stars.
  EXPECT_GT(CountRow(picture, 700, 400, 520, [](glm::ivec3 c) { return c.r < 60 && c.g < 60; }), 100);
}

// A completed building that has worn out shows its red repair request over it.
TEST_F(StationScreenshotTest, RepairRequest) {
  const auto buy = [](const char* id) {
    return std::string("tap LevelParent/Level1/") + id + "\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 0.3\n";
  };
  Shoot(kSkipTutorial + "set-int Money 1610\n" + kIntoMain + buy("RoundBox_1") + buy("Connector_1") +
            buy("Connector_1") + "restart\nwait 182\n",
        {"--dt", "0.1"});
  const nlohmann::json* connector = Building(result.dump, "Level1", "Connector_1");
  ASSERT_NE(connector, nullptr);
  ASSERT_TRUE((*connector)["fixShown"].get<bool>());
  const glm::vec2 request = ScreenOf(result.dump, "LevelParent/Level1/Connector_1/Fix/Canvas");
  ASSERT_GT(request.x, 0);
  int red = 0;
  for (int dy = -12; dy <= 12; dy += 4) {
    for (int dx = -12; dx <= 12; dx += 4) red += Red(picture.At(request + glm::vec2(dx, dy))) ? 1 : 0;
  }
  EXPECT_GT(red, 15) << "the request's badge around " << request.x << "," << request.y;
}

}  // namespace
}  // namespace dy::e2e
