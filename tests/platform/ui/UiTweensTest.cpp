/*
 * Checks that tweens on UI elements move their properties over time and end with the element they
 * drive. Each test owns a Tweens object and steps it by hand, so the values at a given moment are
 * exact.
 */
#include "UiFixture.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"

namespace dy::testing {
namespace {

using UiTweensTest = UiFixture;

TEST_F(UiTweensTest, ShortcutsDriveTheirPropertyToTheEnd) {
  Tweens tweens;
  Node& canvas = MakeCanvas();
  Node& n = MakeRect(canvas, "Bar", {0, 0}, {200, 50});
  auto& rect = *n.GetComponent<RectTransform>();
  auto& image = n.AddComponent<Image>();
  auto& group = n.AddComponent<CanvasGroup>();
  image.SetFillAmount(0.0f);
  UiTweens::AnchorPos(tweens, rect, {0, 375}, 1.0f).SetEase(Ease::Linear);
  UiTweens::FillAmount(tweens, image, 1.0f, 1.0f).SetEase(Ease::Linear);
  UiTweens::Fade(tweens, group, 0.0f, 1.0f).SetEase(Ease::Linear);
  UiTweens::Color(tweens, image, {1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
  UiTweens::Scale(tweens, rect, 0.5f, 1.0f).SetEase(Ease::Linear);
  // Half of the one second duration with linear easing: 0 to 375 stands at 187.5, white's green at
  // 0.5 and a scale from 1 to 0.5 at 0.75.
  tweens.Update(0.5f, 0.5f);
  EXPECT_NEAR(rect.GetAnchoredPosition().y, 187.5f, 1e-3);
  EXPECT_NEAR(image.GetFillAmount(), 0.5f, 1e-4);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-4);
  EXPECT_NEAR(image.color.g, 0.5f, 1e-4);
  EXPECT_NEAR(n.GetLocalScale().x, 0.75f, 1e-4);
  // The total is now 1.1 seconds, past the end, and the values must stop at their targets.
  tweens.Update(0.6f, 0.6f);
  EXPECT_NEAR(rect.GetAnchoredPosition().y, 375.0f, 1e-3);
  EXPECT_FLOAT_EQ(image.GetFillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(n.GetLocalScale().y, 0.5f);
  // The anchored position survives the next layout pass.
  ui->UpdateLayout(app.scenes, app.screenSize);
  // Screen centre 960 plus the offset 375, less half the height of 50 at scale 0.5, which gives
  // 1322.5.
  EXPECT_NEAR(rect.GetWorldCorners()[0].y, 960 + 375 - 25 * 0.5f, 1e-3);
}

TEST_F(UiTweensTest, TweenDiesWithItsElement) {
  Tweens tweens;
  Node& canvas = MakeCanvas();
  Node& n = MakeRect(canvas, "Text", {0, 0}, {200, 50});
  auto& image = n.AddComponent<Image>();
  UiTweens::Fade(tweens, image, 0.0f, 1.0f);
  tweens.Update(0.1f, 0.1f);
  Destroy(&n);
  // Carries out the pending destruction now, so the next update runs with the element gone.
  app.scenes.FlushDestroys();
  tweens.Update(0.5f, 0.5f);  // must not touch the freed image
  EXPECT_EQ(tweens.Count(), 0u);
}

}  // namespace
}  // namespace dy::testing
