/*
 * Draws UI scenes into a hidden window and checks them by reading pixels back. SetUp opens the
 * window, and with it the GL context; a test then builds its nodes, clears, calls ui->Render and
 * copies the framebuffer into a byte buffer. Sample points come from laid-out corners or from the
 * camera's projection, both used as framebuffer pixels with y upwards. app.screenSize ties the
 * steps together: it is the size given to layout and rendering, the size read back, and the row
 * length PixelAt counts with.
 */
#include <GLES3/gl3.h>

#include <cstdio>
#include <filesystem>

#include "UiFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteArt.h"
#include "ui/GameSprites.h"

namespace dy::testing {
namespace {

// The UI test page drawn into a hidden window: a title in English, a line in Chinese, a clipped
// scroll list of rows with icons and buttons, a radial fill, a progress bar and the sprites.
class DrawTest : public UiFixture {
 protected:
  void SetUp() override {
    window = Window::Create({540, 960, false, false, "ui test page"});
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a context.
    ASSERT_NE(window, nullptr) << "no GL ES 3.0 context";
    // The framebuffer can differ from the 540 x 960 asked for, for example on a high-density
    // display, so its real size is used from here on.
    app.screenSize = window->GetFramebufferSize();
    // The page shows the game's own sprites.
    GameSprites::AddTo(ui->GetSprites());
  }
  // GL objects have to go while their context exists. `window` belongs to this class and is
  // destroyed before the members inherited from UiFixture, so a release left to their destructors
  // would come too late.
  void TearDown() override { ui->ReleaseGraphics(); }

  // Returns the component so that a caller can set what the parameters leave out, such as the
  // method and amount of the radial fill.
  Image& AddImage(Node& n, const std::string& sprite, glm::vec4 color = glm::vec4(1.0f),
                  ImageType type = ImageType::Simple) {
    auto& img = n.AddComponent<Image>();
    img.SetSprite(ui->GetSprite(sprite));
    img.color = color;
    img.type = type;
    return img;
  }
  Text& AddText(Node& n, const std::string& s, float size, glm::vec4 color, TextAnchor a = TextAnchor::MiddleCenter) {
    auto& t = n.AddComponent<Text>();
    t.SetText(s);
    t.fontSize = size;
    t.color = color;
    t.alignment = a;
    return t;
  }

  // Adds nodes in drawing order: backgrounds come first and the labels that must show on them
  // later. It also sets the node pointers that the page test samples, so it has to run before they
  // are used.
  void BuildPage() {
    Node& canvas = MakeCanvas();
    Node& bg = MakeRect(canvas, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    AddImage(bg, "White", Rgb(0x1B2A4A));
    Node& glowBg = MakeRect(canvas, "Glow", {0, 420}, {1400, 1400});
    AddImage(glowBg, "Glow", Rgb(0x3D6BD8, 0.45f));

    Node& titleBar = MakeRect(canvas, "TitleBar", {0, -40}, {-80, 170}, {0, 1}, {1, 1}, {0.5f, 1});
    AddImage(titleBar, "ButtonBlue", glm::vec4(1.0f), ImageType::Sliced);
    title = &MakeRect(titleBar, "Title", {0, 8}, {0, 0}, {0, 0}, {1, 1});
    auto& tt = AddText(*title, "Driftyard Station", 76, glm::vec4(1.0f));
    tt.outlineColor = Rgb(0x12306E);
    tt.outlineWidth = 3;

    chinese = &MakeRect(canvas, "Chinese", {0, -250}, {-80, 90}, {0, 1}, {1, 1}, {0.5f, 1});
    AddText(*chinese, "欢迎来到太空站！建造你的星际基地。", 50, glm::vec4(1.0f)).shadowColor = Rgb(0x000000, 0.5f);

    Node& panel = MakeRect(canvas, "Panel", {0, 0}, {-60, -800}, {0, 0}, {1, 1});
    AddImage(panel, "Panel", glm::vec4(1.0f), ImageType::Sliced);
    view = &MakeRect(panel, "ScrollView", {0, 0}, {-60, -60}, {0, 0}, {1, 1});
    // Clips the rows to this rect; the check at the list's bottom edge depends on it.
    view->AddComponent<RectMask>();
    // Rows are 170 high and start every 190, the first 20 below the top. The eighth ends at 20 + 7
    // * 190 + 170 = 1520, so a height of 1540 leaves the same 20 below it.
    Node& content = MakeRect(*view, "Content", {0, 0}, {0, 8 * 190.0f + 20}, {0, 1}, {1, 1}, {0.5f, 1});
    const char* names[] = {"Solar Array", "太阳能板", "Cargo Dock", "货运码头",
                           "Shipyard",    "飛船船塢", "Refinery",   "精炼厂"};
    for (int i = 0; i < 8; ++i) {
      Node& row = MakeRect(content, "Item", {0, -20.0f - 190.0f * static_cast<float>(i)}, {-20, 170}, {0, 1}, {1, 1},
                           {0.5f, 1});
      AddImage(row, "RowBg", glm::vec4(1.0f), ImageType::Sliced);
      rows.push_back(&row);
      Node& icon = MakeRect(row, "Icon", {90, 0}, {120, 120}, {0, 0.5f}, {0, 0.5f});
      AddImage(icon, i % 2 == 0 ? "Coin" : "Diamond");
      Node& name = MakeRect(row, "Name", {170, 25}, {360, 60}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
      AddText(name, names[i], 44, Rgb(0x24324F), TextAnchor::MiddleLeft);
      Node& lv = MakeRect(row, "Level", {170, -30}, {360, 50}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
      AddText(lv, "Lv." + std::to_string(i + 1) + "  +" + std::to_string(120 * (i + 1)) + "/s", 34, Rgb(0x5B6B8C),
              TextAnchor::MiddleLeft);
      Node& btn = MakeRect(row, "BuildBtn", {-30, 0}, {230, 110}, {1, 0.5f}, {1, 0.5f}, {1, 0.5f});
      AddImage(btn, i == 3 ? "ButtonGray" : "ButtonGreen", glm::vec4(1.0f), ImageType::Sliced);
      btn.AddComponent<Button>().interactable = i != 3;
      Node& price = MakeRect(btn, "Price", {0, 4}, {0, 0}, {0, 0}, {1, 1});
      AddText(price, i == 3 ? "已满级" : "Build", 40, glm::vec4(1.0f)).outlineColor = Rgb(0x1D5A2A, 0.8f);
    }
    scroll = &view->AddComponent<ScrollRect>();
    scroll->content = content.GetComponent<RectTransform>();

    // Bottom strip: radial fill, progress bar, hand, badge, toggles.
    Node& ringBack = MakeRect(canvas, "Ring", {170, 260}, {240, 240}, {0, 0}, {0, 0});
    AddImage(ringBack, "Circle", Rgb(0x0E1628));
    radial = &MakeRect(ringBack, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto& fill = AddImage(*radial, "Circle", Rgb(0xFFB020), ImageType::Filled);
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.SetFillAmount(0.65f);
    // Covers the middle of the disc and so turns the fill into a ring: 160 out of 240 leaves the
    // band between radius 80 and radius 120.
    Node& hole = MakeRect(ringBack, "Hole", {0, 0}, {160, 160});
    AddImage(hole, "Circle", Rgb(0x1B2A4A));
    Node& pct = MakeRect(ringBack, "Pct", {0, 0}, {160, 160});
    AddText(pct, "65%", 52, glm::vec4(1.0f));

    Node& barBg = MakeRect(canvas, "Bar", {360, 300}, {560, 60}, {0, 0}, {0, 0}, {0, 0.5f});
    AddImage(barBg, "ProgressBg", glm::vec4(1.0f), ImageType::Sliced);
    // The track is 560 x 60 and the bar is inset by 6, so a full bar is 560 - 12 = 548 wide and 48
    // high; 60% of that is 328.8.
    Node& barFill = MakeRect(barBg, "Fill", {6, 0}, {0.6f * 548, 48}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    AddImage(barFill, "ProgressFill", glm::vec4(1.0f), ImageType::Sliced);
    Node& barText = MakeRect(barBg, "Text", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    AddText(barText, "建造中 60%", 34, glm::vec4(1.0f));

    Node& coinGlow = MakeRect(canvas, "CoinGlow", {470, 170}, {200, 200}, {0, 0}, {0, 0});
    AddImage(coinGlow, "Glow", Rgb(0xFFD54A, 0.9f));
    Node& coin = MakeRect(coinGlow, "Coin", {0, 0}, {110, 110});
    AddImage(coin, "Coin");
    Node& diamond = MakeRect(canvas, "Diamond", {640, 170}, {110, 110}, {0, 0}, {0, 0});
    AddImage(diamond, "Diamond");
    Node& badge = MakeRect(diamond, "Badge", {45, 45}, {50, 50});
    AddImage(badge, "Badge");
    Node& badgeText = MakeRect(badge, "N", {0, 1}, {50, 50});
    AddText(badgeText, "3", 32, glm::vec4(1.0f));
    Node& toggle = MakeRect(canvas, "Toggle", {800, 170}, {120, 68}, {0, 0}, {0, 0});
    AddImage(toggle, "ToggleOn");
    Node& hand = MakeRect(canvas, "Hand", {950, 150}, {150, 150}, {0, 0}, {0, 0});
    AddImage(hand, "Hand");
    hand.SetLocalEulerAngles({0, 0, 20});
  }

  // Expects four bytes per pixel and truncates the point to whole pixels: with a width of 540,
  // (10.7, 2.3) starts at byte (2 * 540 + 10) * 4 = 4360. The index is not range-checked, so the
  // point must lie inside the framebuffer.
  glm::u8vec4 PixelAt(const std::vector<unsigned char>& px, glm::vec2 p) const {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(app.screenSize.x) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  // Scans from corner 0 (lower left) up to but not including corner 2 (upper right). This matches
  // the node's area only while the box is not rotated, and the box must lie inside the
  // framebuffer.
  int CountBright(const std::vector<unsigned char>& px, const Node& n) const {
    const auto c = n.GetComponent<RectTransform>()->GetWorldCorners();
    int count = 0;
    for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y) {
      for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
        const auto p = PixelAt(px, {x, y});
        // The comparison adds 0 or 1. All three channels must pass, so saturated colours and the
        // darker blended edges of letters are not counted.
        count += p.r > 220 && p.g > 220 && p.b > 220;
      }
    }
    return count;
  }

  std::unique_ptr<Window> window;
  // These pointers are set by BuildPage, do not own their nodes, and stay null in a test that does
  // not call it.
  Node* title = nullptr;
  Node* chinese = nullptr;
  Node* view = nullptr;
  Node* radial = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<Node*> rows;
};

TEST_F(DrawTest, TestPageShowsTextsClippedListAndRadialFill) {
  BuildPage();
  // Layout runs before the scroll position is set, because a normalized position is a fraction of
  // the room between content and viewport, and their sizes come from layout.
  ui->UpdateLayout(app.scenes, app.screenSize);
  scroll->SetVerticalNormalizedPosition(0.5f);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ui->Render(app.scenes, app.screenSize);
  const auto px = ReadFramebufferRgba(app.screenSize.x, app.screenSize.y);
  const std::string path = (std::filesystem::current_path() / "ui_test_page.png").string();
  ASSERT_TRUE(WriteFramebufferPng(path, app.screenSize.x, app.screenSize.y));
  std::printf("UI test page: %s\n", path.c_str());

  // White letters in both text boxes, covering only part of each box.
  const int english = CountBright(px, *title);
  const int chineseInk = CountBright(px, *chinese);
  EXPECT_GT(english, 400);
  EXPECT_GT(chineseInk, 800);
  const auto tc = chinese->GetComponent<RectTransform>()->GetWorldCorners();
  // The upper bound catches a box filled solid with white, which would count its whole area, twice
  // this limit.
  EXPECT_LT(chineseInk, static_cast<int>((tc[2].x - tc[0].x) * (tc[2].y - tc[0].y) / 2));

  // The radial fill starts at the top and runs clockwise for 65%: the right side is filled, the
  // left side is not.
  const auto rc = radial->GetComponent<RectTransform>()->GetWorldCorners();
  const glm::vec2 centre = (glm::vec2(rc[0]) + glm::vec2(rc[2])) * 0.5f;
  // 0.45 of the width is 108 on the 240 wide disc, inside the visible band from 80 to 120, so the
  // samples miss both the hole and the outer edge.
  const float r = (rc[2].x - rc[0].x) * 0.45f;
  // 65% of 360 is 234 degrees. Clockwise from the top, the right side is at 90 and the bottom at
  // 180, both filled; the left side is at 270 and is not.
  const auto right = PixelAt(px, centre + glm::vec2(r, 0));
  const auto left = PixelAt(px, centre - glm::vec2(r, 0));
  const auto bottom = PixelAt(px, centre - glm::vec2(0, r));
  EXPECT_GT(right.r, 200);
  EXPECT_GT(right.g, 140);
  EXPECT_LT(right.b, 90);
  EXPECT_GT(bottom.r, 200);
  EXPECT_LT(left.r, 60) << "the unfilled part shows the dark ring";

  // The list is cut at the viewport: the row crossing its bottom edge shows inside, not outside.
  const auto vc = view->GetComponent<RectTransform>()->GetWorldCorners();
  const Node* crossing = nullptr;
  for (const Node* row : rows) {
    const auto c = row->GetComponent<RectTransform>()->GetWorldCorners();
    // The margin of 4 pixels on both sides keeps the samples below, 2 above the edge and 3 under
    // it, within this row's rect. Rows do not overlap, so at most one can match.
    if (c[0].y < vc[0].y - 4 && c[2].y > vc[0].y + 4) crossing = row;
  }
  ASSERT_NE(crossing, nullptr) << "some row should straddle the bottom edge";
  const float x = vc[0].x + 305;  // over the row background, between the name and the button
  const auto inside = PixelAt(px, {x, vc[0].y + 2});
  const auto outside = PixelAt(px, {x, vc[0].y - 3});
  EXPECT_GT(inside.r, 200) << "row background inside the viewport";
  EXPECT_NE(inside, outside);
  const auto pc = view->GetParent()->GetComponent<RectTransform>()->GetWorldCorners();
  // The outer sample must still be on the panel around the list. Otherwise the two colours could
  // differ because the point had left the panel, not because the row was cut.
  ASSERT_LT(pc[0].y, vc[0].y - 3);
}

TEST_F(DrawTest, WorldPanelIsDrawnThroughTheCameraAndUnderScreenCanvases) {
  Node& cam = scene().CreateNode("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  cam.SetPosition({0, 0, -10});
  Node& panel = scene().CreateNode("Panel");
  panel.AddComponent<RectTransform>().SetSizeDelta({200, 200});
  panel.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  // 200 units at a scale of 0.01 make a panel 2 world units wide, reaching from -1 to 1 around the
  // origin.
  panel.SetLocalScale(glm::vec3(0.01f));
  AddImage(panel, "White", glm::vec4(1, 0, 0, 1));
  // A screen canvas strip across the middle covers the panel's left half.
  Node& canvas = MakeCanvas();
  // Centred 270 left of the middle and 540 wide, the strip reaches from -540 to 0, so its right
  // edge is on the panel's centre line.
  Node& strip = MakeRect(canvas, "Strip", {-270, 0}, {540, 100});
  AddImage(strip, "White", glm::vec4(0, 0, 1, 1));

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ui->Render(app.scenes, app.screenSize);
  const auto px = ReadFramebufferRgba(app.screenSize.x, app.screenSize.y);
  const glm::vec2 size(app.screenSize);
  const glm::vec3 centre = cam.GetComponent<Camera>()->WorldToScreenPoint({0, 0, 0}, size);
  const glm::vec3 edge = cam.GetComponent<Camera>()->WorldToScreenPoint({1, 1, 0}, size);
  // (1, 1, 0) is the panel's upper right corner, so this is half its width in pixels, and the
  // samples below scale with it.
  const float half = edge.x - centre.x;
  ASSERT_GT(half, 20.0f);
  // Right of the strip and inside the panel: plain red. At 1.3 times the half width the next point
  // is past the panel's edge and shows the clear colour.
  EXPECT_EQ(PixelAt(px, glm::vec2(centre) + glm::vec2(half * 0.5f, half * 0.8f)), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(PixelAt(px, glm::vec2(centre) + glm::vec2(half * 1.3f, 0)), glm::u8vec4(0, 0, 0, 255));
  // Both the panel and the strip cover this point; blue shows that the screen canvas was drawn on
  // top.
  EXPECT_EQ(PixelAt(px, glm::vec2(centre) - glm::vec2(half * 0.5f, 0)), glm::u8vec4(0, 0, 255, 255));
}

// A picture that asked to let its pixels go keeps showing from the GPU on every later frame, and
// only such a picture loses them; the UI's glyph atlas and sprites keep theirs for partial updates.
TEST_F(DrawTest, PictureReleasedAfterUploadKeepsShowing) {
  struct Case {
    bool released;
    glm::u8vec4 color;
  };
  const Case cases[] = {{true, {255, 0, 0, 255}}, {false, {0, 255, 0, 255}}};
  Node& canvas = MakeCanvas();
  std::vector<std::shared_ptr<Bitmap>> bitmaps;
  std::vector<Node*> nodes;
  for (const Case& c : cases) {
    auto bitmap = std::make_shared<Bitmap>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) bitmap->Set(x, y, c.color);
    bitmap->Touch();
    bitmap->SetReleasedAfterUpload(c.released);
    Sprite sprite;
    sprite.name = c.released ? "Released" : "Kept";
    sprite.bitmap = bitmap;
    // Centres at -100 and 100 with a width of 120 leave a gap of 80 between the pictures, so
    // neither can colour the other's sample.
    Node& n = MakeRect(canvas, sprite.name, {c.released ? -100.0f : 100.0f, 0}, {120, 120});
    n.AddComponent<Image>().SetSprite(ui->GetSprites().Add(std::move(sprite)));
    // A second reference to the bitmap, because the sprite is moved away and the loop below still
    // asks the bitmap for its state.
    bitmaps.push_back(bitmap);
    nodes.push_back(&n);
  }
  // The released picture must have lost its pixels after the first pass, so the next two can only
  // draw it from the texture. Clearing on each pass keeps an earlier picture from passing as a new
  // one.
  for (int frame = 0; frame < 3; ++frame) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ui->Render(app.scenes, app.screenSize);
    const auto px = ReadFramebufferRgba(app.screenSize.x, app.screenSize.y);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto corners = nodes[i]->GetComponent<RectTransform>()->GetWorldCorners();
      const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
      EXPECT_EQ(PixelAt(px, centre), cases[i].color) << "frame " << frame << ", released " << cases[i].released;
      EXPECT_EQ(bitmaps[i]->HasPixels(), !cases[i].released) << "frame " << frame;
      // The size must outlive the pixels, for the released bitmap too.
      EXPECT_EQ(bitmaps[i]->GetWidth(), 32);
    }
  }
}

}  // namespace
}  // namespace dy::testing
