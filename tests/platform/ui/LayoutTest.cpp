/*
 * Checks where a layout pass puts rectangles, given their anchors, pivots, offsets and the canvas
 * scaler. A test builds nodes under a canvas, changes something, calls UpdateLayout by hand and
 * then reads the world corners, so a change without a pass after it is not yet expected to show.
 * On these canvases the corners are screen pixels with y up: index 0 is the lower left, 1 the
 * upper left and 2 the upper right.
 */
#include <cmath>

#include "UiFixture.h"

namespace dy::testing {
namespace {

using LayoutTest = UiFixture;

// The size delta is added to the span between the anchors, and the position moves the pivot away
// from the anchor point. For \"right edge, pivot right\" the anchor is at x = 1080, the offset of
// -10 puts the right edge at 1070 and the width of 300 puts the left at 770. For \"stretched with
// insets\" the width is 1080 - 40 = 1040, centred from 20 to 1060.
struct PlacementCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  glm::vec2 lowerLeft, upperRight;  // expected pixels on a 1080x1920 screen
};

TEST_F(LayoutTest, AnchorsAndPivotsPlaceRectanglesInTheParent) {
  const PlacementCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 1840}, {120, 1890}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30}, {1060, 1890}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 150}, {0, 100}, {1080, 250}},
      {"right edge, pivot right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {300, 80}, {770, 920}, {1070, 1000}},
      {"pivot low-left at centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {50, 60}, {550, 980}, {600, 1040}},
  };
  Node& canvas = MakeCanvas();
  for (const auto& c : cases) {
    Node& n = MakeRect(canvas, c.name, c.position, c.sizeDelta, c.anchorMin, c.anchorMax, c.pivot);
    ui->UpdateLayout(app.scenes, app.screenSize);
    const auto corners = n.GetComponent<RectTransform>()->GetWorldCorners();
    // Nothing is rotated here, so two opposite corners fix the whole rectangle.
    EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].x, c.upperRight.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].y, c.upperRight.y, 1e-3) << c.name;
    // The pass must read the anchored position and leave it as it was set.
    EXPECT_NEAR(n.GetComponent<RectTransform>()->GetAnchoredPosition().x, c.position.x, 1e-3) << c.name;
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndOutsideMovesBecomeTheAnchoredPosition) {
  Node& canvas = MakeCanvas();
  // With anchors and pivot at the lower left, the position set below is the panel's lower-left
  // corner, and the panel covers (100, 200) to (500, 600).
  Node& panel = MakeRect(canvas, "Panel", {0, 0}, {400, 400}, {0, 0}, {0, 0}, {0, 0});
  panel.GetComponent<RectTransform>()->SetAnchoredPosition({100, 200});
  // The child hangs from the middle of the panel's top edge. Its centre is at x = 300, so its left
  // side is at 250; its top is 10 below 600, so its bottom is at 490.
  Node& child = MakeRect(panel, "Child", {0, -10}, {100, 100}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  ui->UpdateLayout(app.scenes, app.screenSize);
  auto corners = child.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 250, 1e-3);
  EXPECT_NEAR(corners[0].y, 490, 1e-3);

  // A move of the node itself (as a position tween does) is kept by the layout.
  child.SetLocalPosition(child.GetLocalPosition() + glm::vec3(0, 100, 0));
  ui->UpdateLayout(app.scenes, app.screenSize);
  // The move by hand has been folded into the offset from the anchor: -10 + 100 = 90.
  EXPECT_NEAR(child.GetComponent<RectTransform>()->GetAnchoredPosition().y, 90, 1e-3);
  corners = child.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(corners[0].y, 590, 1e-3);

  // Growing the parent moves the top-anchored child with the top edge.
  panel.GetComponent<RectTransform>()->SetSizeDelta({400, 600});
  ui->UpdateLayout(app.scenes, app.screenSize);
  corners = child.GetComponent<RectTransform>()->GetWorldCorners();
  // The panel grows upwards from its fixed bottom at 200. The child's top is that plus the new
  // height of 600 plus the offset of 90, so the earlier move outlives the resize.
  EXPECT_NEAR(corners[2].y, 200 + 600 + 90, 1e-3);
}

// The match value weighs the fit between width, at 0, and height, at 1. The scale is the expected
// number of pixels per canvas unit, measured against a reference of 1080 x 1920.
struct ScreenCase {
  const char* name;
  glm::ivec2 screen;
  float match;
  float scale;
};

// The layout pass skips a still screen; what changes after one is still placed by the next: a
// parent resized, a scaler's match changed, the screen turned, a child shown.
TEST_F(LayoutTest, APassAfterAStillOneStillSeesEveryChange) {
  Node& canvas = MakeCanvas();
  Node& panel = MakeRect(canvas, "Panel", {0, 0}, {400, 400});
  // Corner is pinned by anchors and pivot to the panel's upper right, so reading its own
  // upper-right corner shows where the panel's edge is.
  Node& corner = MakeRect(panel, "Corner", {0, 0}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
  Node& hidden = MakeRect(panel, "Hidden", {0, 0}, {50, 50}, {0, 0}, {0, 0}, {0, 0});
  hidden.SetActive(false);
  const auto upperRight = [&] { return glm::vec2(corner.GetComponent<RectTransform>()->GetWorldCorners()[2]); };
  ui->UpdateLayout(app.scenes, app.screenSize);
  // The second pass finds nothing changed, which gives the still screen that the following steps
  // start from.
  ui->UpdateLayout(app.scenes, app.screenSize);
  EXPECT_NEAR(upperRight().x, 540 + 200, 1e-3);

  panel.GetComponent<RectTransform>()->SetSizeDelta({600, 400});
  ui->UpdateLayout(app.scenes, app.screenSize);
  EXPECT_NEAR(upperRight().x, 540 + 300, 1e-3);

  panel.GetComponent<RectTransform>()->SetSizeDelta({400, 400});
  hidden.GetComponent<RectTransform>()->SetAnchoredPosition({10, 10});
  // The child was moved while inactive, and the panel was resized in the same step. Its left must
  // be 540 - 200 + 10 = 350; placing it by the panel's previous width of 600 would give 250.
  hidden.SetActive(true);
  ui->UpdateLayout(app.scenes, app.screenSize);
  EXPECT_NEAR(hidden.GetComponent<RectTransform>()->GetWorldCorners()[0].x, 540 - 200 + 10, 1e-3)
      << "placed in the parent as it is now";

  // Half the screen, fitted to the width: everything at half the size.
  app.screenSize = {540, 960};
  ui->UpdateLayout(app.scenes, app.screenSize);
  // At half scale the centre is at 270 and the panel's half width of 200 units takes 100 pixels.
  EXPECT_NEAR(upperRight().x, 270 + 100, 1e-3);
  // Fitting by height gives 960 / 1920 = 0.5, the same as 540 / 1080 by width, so this change must
  // not move anything.
  canvas.GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
  ui->UpdateLayout(app.scenes, app.screenSize);
  EXPECT_NEAR(upperRight().x, 270 + 100, 1e-3) << "the same ratio fits both ways";
}

// Halfway between the two fits means their geometric mean, not the plain average. On 1080 x 2340
// the width fit is 1 and the height fit about 1.219, so a match of 0.5 gives sqrt(1.219), about
// 1.104, where averaging would give about 1.109.
TEST_F(LayoutTest, ScalerFitsWidthOrHeightOnPhoneAndTabletScreens) {
  const ScreenCase cases[] = {
      {"9:16 width", {1080, 1920}, 0.0f, 1.0f},
      {"9:16 height", {1080, 1920}, 1.0f, 1.0f},
      {"9:16 half size", {540, 960}, 0.5f, 0.5f},
      {"9:19.5 width", {1080, 2340}, 0.0f, 1.0f},
      {"9:19.5 height", {1080, 2340}, 1.0f, 2340.0f / 1920.0f},
      {"9:19.5 halfway", {1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f)},
      {"3:4 width", {1536, 2048}, 0.0f, 1536.0f / 1080.0f},
      {"3:4 height", {1536, 2048}, 1.0f, 2048.0f / 1920.0f},
  };
  Node& canvasNode = MakeCanvas();
  auto& scaler = *canvasNode.GetComponent<CanvasScaler>();
  // A bar at the top edge, 100 units tall, and a square in the middle.
  Node& bar = MakeRect(canvasNode, "Bar", {0, 0}, {0, 100}, {0, 1}, {1, 1}, {0.5f, 1});
  Node& square = MakeRect(canvasNode, "Square", {0, 0}, {200, 200});
  for (const auto& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    app.screenSize = c.screen;
    ui->UpdateLayout(app.scenes, app.screenSize);
    const glm::vec2 screen(c.screen);
    EXPECT_NEAR(canvasNode.GetComponent<Canvas>()->GetScaleFactor(), c.scale, 1e-4) << c.name;
    const UiRect canvasRect = canvasNode.GetComponent<RectTransform>()->GetRect();
    // Whatever the scale, the canvas must cover the whole screen, so its size in units changes
    // with the aspect ratio. For 1536 x 2048 fitted to the width the scale is about 1.422 and the
    // canvas is 1080 x 1440 units.
    EXPECT_NEAR(canvasRect.size.x * c.scale, screen.x, 1e-2) << c.name;
    EXPECT_NEAR(canvasRect.size.y * c.scale, screen.y, 1e-2) << c.name;
    const auto barCorners = bar.GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(barCorners[2].y, screen.y, 1e-2) << c.name;
    EXPECT_NEAR(barCorners[2].x, screen.x, 1e-2) << c.name;
    // Anchoring keeps the bar on the top edge and across the full width, while its 100 units of
    // height follow the scale.
    EXPECT_NEAR(barCorners[2].y - barCorners[0].y, 100 * c.scale, 1e-2) << c.name;
    const auto sq = square.GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR((sq[0].x + sq[2].x) * 0.5f, screen.x * 0.5f, 1e-2) << c.name;
    EXPECT_NEAR(sq[2].x - sq[0].x, 200 * c.scale, 1e-2) << c.name;
  }
}

TEST_F(LayoutTest, StretchKeepsInsetsOnEverySide) {
  Node& canvas = MakeCanvas();
  Node& n = MakeRect(canvas, "Inset", {0, 0}, {0, 0});
  // An off-centre pivot shows that the insets are measured from the parent's edges and do not
  // shift with the pivot.
  n.GetComponent<RectTransform>()->SetPivot({0.2f, 0.7f});
  // The insets are given in the order left, bottom, right, top, as the four checks below read
  // them.
  n.GetComponent<RectTransform>()->Stretch({10, 20, 30, 40});
  ui->UpdateLayout(app.scenes, app.screenSize);
  const auto c = n.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(c[0].x, 10, 1e-3);
  EXPECT_NEAR(c[0].y, 20, 1e-3);
  EXPECT_NEAR(c[2].x, 1080 - 30, 1e-3);
  EXPECT_NEAR(c[2].y, 1920 - 40, 1e-3);
}

TEST_F(LayoutTest, CopiedTemplateKeepsItsAnchoredPositionUnderANewParent) {
  Node& canvas = MakeCanvas();
  Node& holder = MakeRect(canvas, "Holder", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  // The template is a plain local node with no parent or canvas, so its anchored position has to
  // be carried over as a value and resolved under the holder, not worked out from where the
  // template stood.
  Node templ("Row");
  auto& rt = templ.AddComponent<RectTransform>();
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({300, 80});
  rt.SetAnchoredPosition({15, -25});
  Node& copy = scene().Instantiate(templ, &holder, false);
  ui->UpdateLayout(app.scenes, app.screenSize);
  const auto c = copy.GetComponent<RectTransform>()->GetWorldCorners();
  // Index 1 is the upper-left corner, which is also the copy's pivot and anchor corner, so the
  // offsets (15, -25) can be read off directly.
  EXPECT_NEAR(c[1].x, 15, 1e-3);
  EXPECT_NEAR(c[1].y, 1920 - 25, 1e-3);
}

}  // namespace
}  // namespace dy::testing
