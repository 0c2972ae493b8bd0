/*
 * Checks that Adaptive picks the canvas scaler's match value from the screen's shape as soon as it
 * is added, and only then. The screen size and the scaler must therefore be in place before the
 * component.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "ui/Adaptive.h"

namespace dy {
namespace {

TEST(Adaptive, FitsWidthOnlyOnScreensNarrowerThanNineBySixteen) {
  struct ScreenCase {
    const char* name;
    glm::ivec2 screen;
    float match;
  };
  // The limit is 9/16 = 0.5625. 1080/1921 is about 0.5622 and gives 0, while 1080/1920 meets the
  // limit exactly and gives 1.
  const ScreenCase cases[] = {
      {"1080x2340 (about 0.46)", {1080, 2340}, 0.0f},     {"1242x2688", {1242, 2688}, 0.0f},
      {"1080x1921, a hair narrower", {1080, 1921}, 0.0f}, {"1080x1920, exactly 9:16", {1080, 1920}, 1.0f},
      {"540x960, exactly 9:16", {540, 960}, 1.0f},        {"1536x2048 tablet", {1536, 2048}, 1.0f},
      {"1920x1080 landscape", {1920, 1080}, 1.0f},
  };
  for (const auto& c : cases) {
    App app;
    app.screenSize = c.screen;
    Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    // Neither expected result is 0.5, so a component that did nothing would fail every case.
    scaler.matchWidthOrHeight = 0.5f;
    auto& adaptive = canvas.AddComponent<Adaptive>();
    EXPECT_EQ(adaptive.uiCanvas.Get(), &scaler) << c.name;
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, c.match) << c.name;
  }
}

TEST(Adaptive, RunsOnceAndIgnoresLaterScreenChanges) {
  App app;
  app.screenSize = {1080, 2340};
  Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
  auto& scaler = canvas.AddComponent<CanvasScaler>();
  canvas.AddComponent<Adaptive>();
  ASSERT_FLOAT_EQ(scaler.matchWidthOrHeight, 0.0f);
  app.screenSize = {1536, 2048};
  // The new size would give 1 if it were read again, so a match still at 0 shows that neither
  // re-enabling nor an update repeats the choice.
  canvas.SetActive(false);
  canvas.SetActive(true);
  app.scenes.GetBehaviours().RunUpdates();
  EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 0.0f);
}

TEST(Adaptive, WithoutAScalerNothingBreaks) {
  // A message is expected here; quiet mode must still leave it in Recent.
  Log::SetQuiet(true);
  App app;
  Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
  auto& adaptive = canvas.AddComponent<Adaptive>();
  EXPECT_EQ(adaptive.uiCanvas.Get(), nullptr);
  EXPECT_FALSE(Log::Recent().empty());
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace dy
