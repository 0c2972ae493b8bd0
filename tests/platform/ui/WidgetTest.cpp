/*
 * Runs the widgets through simulated touches and frames and checks their state, their meshes and
 * their dumps. Taps and drags go through the fixture to the UI system, which finds the element
 * under the finger; the tests then read back the toggle, the scroll position or the rows clicked.
 * Drawing tests collect the layers and build meshes from them, and compare vertices in screen
 * pixels. Localized texts are tested against language files written to a temporary directory. The
 * mesh test needs no scene and fills a mesh directly.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"

#include "platform/i18n/Localization.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiMesh.h"

namespace dy::testing {
namespace {

using WidgetTest = UiFixture;

TEST_F(WidgetTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
  Node& canvas = MakeCanvas();
  Node& node = MakeRect(canvas, "Music", {0, 0}, {120, 68});
  node.AddComponent<Image>();
  Node& check = MakeRect(node, "Check", {0, 0}, {40, 40});
  auto& checkImage = check.AddComponent<Image>();
  auto& toggle = node.AddComponent<Toggle>();
  // The toggle switches this image on and off with its value.
  toggle.graphic = &checkImage;
  std::vector<bool> heard;
  toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

  // The value is read only by Set and SetQuiet; a click flips whatever the toggle holds.
  struct Step {
    const char* name;
    enum { Click, Set, SetQuiet } action;
    bool value;
    bool expectOn;
    size_t expectHeard;
  };
  // The steps build on each other, starting from off, and expectHeard is the running total of
  // notifications.
  const Step steps[] = {
      {"click turns on", Step::Click, false, true, 1},
      {"set to the same value says nothing", Step::Set, true, true, 1},
      {"set off notifies", Step::Set, false, false, 2},
      {"set on without notifying", Step::SetQuiet, true, true, 2},
      {"click turns off", Step::Click, false, false, 3},
  };
  for (const auto& s : steps) {
    if (s.action == Step::Click) Tap({540, 960});
    if (s.action == Step::Set) toggle.SetIsOn(s.value);
    if (s.action == Step::SetQuiet) toggle.SetIsOnWithoutNotify(s.value);
    EXPECT_EQ(toggle.GetIsOn(), s.expectOn) << s.name;
    EXPECT_EQ(checkImage.IsEnabled(), s.expectOn) << s.name << ": the mark shows the value";
    // Fatal, because a wrong count would make every later step's total wrong too.
    ASSERT_EQ(heard.size(), s.expectHeard) << s.name;
    // After a quiet set the last value heard is an older one: here the toggle is on while the list
    // still ends with off.
    if (s.action != Step::SetQuiet && !heard.empty()) {
      EXPECT_EQ(heard.back(), s.expectOn) << s.name;
    }
  }
  // A toggle that is not interactable ignores the tap, so both its value and the count of three
  // stay.
  toggle.interactable = false;
  Tap({540, 960});
  EXPECT_FALSE(toggle.GetIsOn());
  EXPECT_EQ(heard.size(), 3u);
}

// A vertical list: a 400x600 viewport at the screen centre with 15 rows of 100 in a content
// rectangle hung from its top.
class ScrollTest : public UiFixture {
 protected:
  ScrollTest() {
    Node& canvas = MakeCanvas();
    Node& view = MakeRect(canvas, "ScrollView", {0, 0}, {400, 600});
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    // Anchored to both top corners, so width 0 means as wide as the view. With the pivot at the
    // top, position 0 lines up the two upper edges.
    Node& content = MakeRect(view, "Content", {0, 0}, {0, 1500}, {0, 1}, {1, 1}, {0.5f, 1});
    for (int i = 0; i < 15; ++i) {
      // Rows are 96 high at a distance of 100, which leaves a gap of 4 between them.
      Node& row = MakeRect(content, "Row", {0, -100.0f * static_cast<float>(i)}, {0, 96}, {0, 1}, {1, 1}, {0.5f, 1});
      row.AddComponent<Image>();
      rows.push_back(&row.AddComponent<Button>());
      // The index is captured by value; a reference to the loop variable would dangle by the time
      // of a click.
      rows.back()->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    scroll = &view.AddComponent<ScrollRect>();
    scroll->content = content.GetComponent<RectTransform>();
    contentRt = content.GetComponent<RectTransform>();
  }
  // 0 at the top of the list and 1500 - 600 = 900 at its end; it grows as the finger moves up.
  float ContentY() const { return contentRt->GetAnchoredPosition().y; }
  // Presses, then moves in equal steps of one frame each. The finger stays down, so the caller
  // ends the drag with Release.
  void DragBy(float dy, int steps, glm::vec2 from = {540, 900}) {
    Press(from);
    for (int i = 1; i <= steps; ++i) Move(from + glm::vec2(0, dy * static_cast<float>(i) / static_cast<float>(steps)));
  }

  ScrollRect* scroll = nullptr;
  RectTransform* contentRt = nullptr;
  std::vector<Button*> rows;
  std::vector<int> clicked;
};

TEST_F(ScrollTest, DragMovesTheContentAndCancelsTheRowClick) {
  // 1 stands for the top of the list and 0 for its end.
  EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1.0f);
  DragBy(310, 31);  // the first 10 pixels only start the drag
  EXPECT_NEAR(ContentY(), 300, 1e-3);
  EXPECT_TRUE(scroll->IsDragging());
  Release({540, 1210});
  // The press landed on a row, but once a drag has begun the release no longer counts as a click.
  EXPECT_TRUE(clicked.empty());

  // Row 3 (rows are 100 apart from the top at 1260) now shows where row 0 was.
  scroll->StopMovement();
  // 1210 is 50 below the viewport's top at 1260; with 300 scrolled that is 350 into the content,
  // within row 3 (300 to 396). Coasting was stopped first, since the rows could otherwise move
  // under the tap.
  Tap({540, 1210});
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], 3);
}

TEST_F(ScrollTest, ClippedRowsAreNotTouchable) {
  // Row 6 lies below the viewport (which ends at y 660) until the list is scrolled.
  const glm::vec2 belowView(540, 610);
  // Row 6 spans y 564 to 660, so the point is on the row but outside the mask.
  EXPECT_FALSE(OverUi(belowView));
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(ContentY(), 900, 1e-3);
  EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 0.0f);
  // Scrolled to the end, the mask still cuts off what lies below the viewport.
  EXPECT_FALSE(OverUi(belowView));
  // 1260 - 700 = 560 below the top, plus 900 scrolled, is 1460: row 14 covers 1400 to 1496.
  Tap({540, 700});
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], 14);
}

TEST_F(ScrollTest, FlickCoastsSlowsDownAndStaysInBounds) {
  // 50 pixels a frame at 60 frames a second is a finger speed of 3000 pixels a second.
  DragBy(200, 4);
  Release({540, 1100});
  const float atRelease = ContentY();
  EXPECT_GT(scroll->GetVelocity().y, 100.0f);
  float last = atRelease;
  float lastSpeed = scroll->GetVelocity().y;
  // Half a second of coasting: the content may never move back nor its speed rise, give or take
  // rounding.
  for (int i = 0; i < 30; ++i) {
    Idle();
    EXPECT_GE(ContentY(), last - 1e-3);
    EXPECT_LE(scroll->GetVelocity().y, lastSpeed + 1e-3);
    last = ContentY();
    lastSpeed = scroll->GetVelocity().y;
  }
  EXPECT_GT(last, atRelease + 20.0f);
  // Ten more seconds, enough to come to a full stop wherever the flick ends.
  for (int i = 0; i < 600; ++i) Idle();
  EXPECT_FLOAT_EQ(scroll->GetVelocity().y, 0.0f);
  EXPECT_GE(ContentY(), 0.0f);
  EXPECT_LE(ContentY(), 900.0f + 1e-3f);
}

TEST_F(ScrollTest, PullingPastTheTopStretchesLessAndSpringsBack) {
  // Negative, so the finger moves down from 900 to 690 and the content goes below position 0.
  DragBy(-210, 20);  // pull the list down past its top
  const float pulled = ContentY();
  EXPECT_LT(pulled, -10.0f);
  EXPECT_GT(pulled, -200.0f);  // rubber band: less than the finger moved
  Release({540, 690});
  // Two seconds for the spring to bring the content back to its top.
  for (int i = 0; i < 120; ++i) Idle();
  EXPECT_NEAR(ContentY(), 0.0f, 0.5f);
}

TEST_F(ScrollTest, SwitchedOffScrollViewIgnoresDragsAndStops) {
  DragBy(200, 4);
  Release({540, 1100});
  // Switched off while still coasting: the speed must drop to zero at once, not at the next frame.
  scroll->SetEnabled(false);
  const float y = ContentY();
  EXPECT_EQ(scroll->GetVelocity(), glm::vec2(0.0f));
  Idle();
  EXPECT_FLOAT_EQ(ContentY(), y);
  DragBy(300, 10, {540, 800});
  EXPECT_FLOAT_EQ(ContentY(), y);
  Release({540, 1100});
  scroll->SetEnabled(true);
  // Eleven steps of 10 pixels; the first only starts the drag, so the content moves 100.
  DragBy(110, 11, {540, 800});
  EXPECT_NEAR(ContentY(), y + 100, 1e-3);
}

TEST_F(WidgetTest, GroupAlphaMultipliesDownTheTree) {
  Node& canvas = MakeCanvas();
  Node& outer = MakeRect(canvas, "Outer", {0, 0}, {400, 400});
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  Node& inner = MakeRect(outer, "Inner", {0, 0}, {200, 200});
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  auto& image = inner.AddComponent<Image>();
  image.color = {1, 1, 1, 0.8f};
  const auto layers = ui->CollectLayers(app.scenes, app.screenSize);
  ASSERT_EQ(layers.size(), 1u);
  ASSERT_EQ(layers[0].elements.size(), 1u);
  // The product of both groups, 0.5 * 0.5. The image's own alpha is not part of it and comes in
  // with the vertices.
  EXPECT_FLOAT_EQ(layers[0].elements[0].Group().alpha, 0.25f);
  const auto meshes = ui->BuildMeshes(layers, app.screenSize);
  ASSERT_FALSE(meshes[0].GetVertices().empty());
  EXPECT_EQ(meshes[0].GetVertices()[0].color.a, 51);  // 0.8 * 0.25 of 255
  // With the parents ignored only the inner group's own 0.5 remains.
  inner.GetComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(GroupStateOf(inner).alpha, 0.5f);
  // A fade changes the alpha every frame while the tree stands still: each mesh has it.
  outer.GetComponent<CanvasGroup>()->alpha = 0.1f;
  inner.GetComponent<CanvasGroup>()->ignoreParentGroups = false;
  // The layers are collected again after the change: 0.1 * 0.5 gives 0.05 for the group, and 0.8 *
  // 0.05 * 255 = 10.2 is stored as 10.
  const auto faded = ui->BuildMeshes(ui->CollectLayers(app.scenes, app.screenSize), app.screenSize);
  EXPECT_EQ(faded[0].GetVertices()[0].color.a, 10);  // 0.8 * 0.05 of 255
}

TEST_F(WidgetTest, FillsCutTheImage) {
  Node& canvas = MakeCanvas();
  Node& bar = MakeRect(canvas, "Bar", {0, 0}, {400, 40});
  auto& image = bar.AddComponent<Image>();
  image.type = ImageType::Filled;
  struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    glm::vec2 min, max;  // expected covered box in pixels
  };
  // The whole bar covers x 340 to 740 and y 940 to 980. A quarter of its width is 100, kept at the
  // left for origin 0 and at the right for origin 1; half its height is 20, kept at the bottom or
  // at the top.
  const FillCase cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {340, 940}, {440, 980}},
      {FillMethod::Horizontal, 1, 0.25f, {640, 940}, {740, 980}},
      {FillMethod::Vertical, 0, 0.5f, {340, 940}, {740, 960}},
      {FillMethod::Vertical, 1, 0.5f, {340, 960}, {740, 980}},
  };
  ui->UpdateLayout(app.scenes, app.screenSize);
  for (const auto& c : cases) {
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(c.amount);
    const auto meshes = ui->BuildMeshes(ui->CollectLayers(app.scenes, app.screenSize), app.screenSize);
    // Starts inside out, so the first vertex sets both corners and a mesh without vertices fails
    // the checks.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : meshes[0].GetVertices()) {
      lo = glm::min(lo, glm::vec2(v.position));
      hi = glm::max(hi, glm::vec2(v.position));
    }
    EXPECT_NEAR(lo.x, c.min.x, 1e-3);
    EXPECT_NEAR(lo.y, c.min.y, 1e-3);
    EXPECT_NEAR(hi.x, c.max.x, 1e-3);
    EXPECT_NEAR(hi.y, c.max.y, 1e-3);
  }
  // An empty fill must draw nothing at all, not a quad of zero width.
  image.SetFillAmount(0.0f);
  EXPECT_TRUE(ui->BuildMeshes(ui->CollectLayers(app.scenes, app.screenSize), app.screenSize)[0].GetIndices().empty());
  // Amounts above 1 are clamped when set.
  image.SetFillAmount(3.0f);
  EXPECT_FLOAT_EQ(image.GetFillAmount(), 1.0f);
}

TEST_F(WidgetTest, RadialFillSweepsFromItsOrigin) {
  // Lower left corner and size, so the centre lies on the origin.
  const UiRect r{{-50, -50}, {100, 100}};
  struct RadialCase {
    const char* name;
    float amount;
    int origin;
    bool clockwise;
    std::vector<glm::vec2> outline;  // after the centre
  };
  // Origins used here are 0 for the bottom, 1 for the right and 2 for the top. The outline runs
  // along the rectangle's border and takes in each corner it passes. An eighth from the right ends
  // exactly on a corner, and the full circle comes back to its starting point.
  const RadialCase cases[] = {
      {"quarter clockwise from bottom", 0.25f, 0, true, {{0, -50}, {-50, -50}, {-50, 0}}},
      {"quarter counter-clockwise from bottom", 0.25f, 0, false, {{0, -50}, {50, -50}, {50, 0}}},
      {"half clockwise from top", 0.5f, 2, true, {{0, 50}, {50, 50}, {50, -50}, {0, -50}}},
      {"eighth clockwise from right", 0.125f, 1, true, {{50, 0}, {50, -50}}},
      {"full circle", 1.0f, 0, true, {{0, -50}, {-50, -50}, {-50, 50}, {50, 50}, {50, -50}, {0, -50}}},
  };
  for (const auto& c : cases) {
    const auto fan = Image::RadialOutline(r, c.amount, c.origin, c.clockwise);
    // One point more than listed, for the centre that opens the fan.
    ASSERT_EQ(fan.size(), c.outline.size() + 1) << c.name;
    EXPECT_NEAR(glm::length(fan[0]), 0.0f, 1e-4) << c.name;
    for (size_t i = 0; i < c.outline.size(); ++i) {
      EXPECT_NEAR(fan[i + 1].x, c.outline[i].x, 1e-3) << c.name << " point " << i;
      EXPECT_NEAR(fan[i + 1].y, c.outline[i].y, 1e-3) << c.name << " point " << i;
    }
  }
  // Nothing to sweep gives no points, not even the centre.
  EXPECT_TRUE(Image::RadialOutline(r, 0.0f, 0, true).empty());
}

TEST_F(WidgetTest, DumpShowsWhatTheStateDumpNeeds) {
  Node& canvas = MakeCanvas();
  Node& n = MakeRect(canvas, "Item", {0, 0}, {100, 100});
  auto& image = n.AddComponent<Image>();
  // The sprite must be registered before it can be looked up by name; only that name is read back
  // below.
  ui->GetSprites().Add(Sprite{"Coin", nullptr, glm::vec4(0.0f), 1.0f});
  image.SetSprite(ui->GetSprite("Coin"));
  image.SetFillAmount(0.4f);
  auto& button = n.AddComponent<Button>();
  button.interactable = false;
  auto& group = n.AddComponent<CanvasGroup>();
  group.alpha = 0.3f;
  Node& label = MakeRect(n, "Text", {0, 0}, {100, 100});
  label.AddComponent<Text>().SetText("+250 x2");
  Node& t = MakeRect(canvas, "Toggle", {0, 0}, {100, 100});
  t.AddComponent<Toggle>().SetIsOnWithoutNotify(true);

  nlohmann::json j;
  // Indexing creates the missing entry, and Dump fills it in place.
  image.Dump(j["image"]);
  button.Dump(j["button"]);
  group.Dump(j["group"]);
  label.GetComponent<Text>()->Dump(j["text"]);
  t.GetComponent<Toggle>()->Dump(j["toggle"]);
  EXPECT_EQ(j["image"]["sprite"], "Coin");
  EXPECT_FLOAT_EQ(j["image"]["fillAmount"].get<float>(), 0.4f);
  EXPECT_EQ(j["button"]["interactable"], false);
  EXPECT_FLOAT_EQ(j["group"]["alpha"].get<float>(), 0.3f);
  EXPECT_EQ(j["text"]["text"], "+250 x2");
  EXPECT_EQ(j["toggle"]["isOn"], true);
}

class LocalizedTextTest : public UiFixture {
 protected:
  LocalizedTextTest() {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("dy-ui-lang-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Write("en.json", R"({"Build": "Build", "Reward": "Reward {0}"})");
    Write("zh-Hans.json", R"({"Build": "建造", "Reward": "奖励 {0}"})");
    Write("zh-Hant.json", R"({"Build": "建造", "Reward": "獎勵 {0}"})");
    // Made after the three files are written, so they exist whenever it reads them.
    app.i18n = std::make_shared<Localization>(dir);
  }
  ~LocalizedTextTest() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk when Write
  // returns.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::filesystem::path dir;
};

TEST_F(LocalizedTextTest, FollowsTheLanguageAndFormatsItsArgument) {
  Node& canvas = MakeCanvas();
  Node& a = MakeRect(canvas, "A", {0, 0}, {300, 80});
  auto& textA = a.AddComponent<Text>();
  auto& locA = a.AddComponent<LocalizedText>();
  locA.SetTerm("Build");
  Node& b = MakeRect(canvas, "B", {0, 0}, {300, 80});
  auto& textB = b.AddComponent<Text>();
  // The second argument takes the place of {0} in the text of each language.
  b.AddComponent<LocalizedText>().SetTerm("Reward", "12.3K");
  EXPECT_EQ(textA.GetText(), "Build");
  EXPECT_EQ(textB.GetText(), "Reward 12.3K");

  // No term is set again: the texts change through the language switch alone, and the argument is
  // kept.
  app.i18n->SetLanguage("Chinese");
  EXPECT_EQ(textA.GetText(), "建造");
  EXPECT_EQ(textB.GetText(), "奖励 12.3K");

  // Hidden texts catch up when shown again.
  b.SetActive(false);
  app.i18n->SetLanguage("Chinese (Taiwan)");
  EXPECT_EQ(textB.GetText(), "奖励 12.3K");
  b.SetActive(true);
  EXPECT_EQ(textB.GetText(), "獎勵 12.3K");

  // A term with no text shows the term; a destroyed text no longer listens.
  locA.SetTerm("Missing");
  EXPECT_EQ(textA.GetText(), "Missing");
  Destroy(&a);
  // The element must be gone before the next switch, as that is when a leftover listener would be
  // called.
  app.scenes.FlushDestroys();
  app.i18n->SetLanguage("English");
  EXPECT_EQ(textB.GetText(), "Reward 12.3K");
}

// A mesh is refilled every frame: after Clear it is as a new one, whatever the last frame left.
TEST(UiMeshTest, ClearedMeshFillsAsANewOne) {
  // Only the addresses of these pictures matter, to tell textures apart.
  const Bitmap glyphs(4, 4), white(2, 2);
  const UiVertex v[4] = {{{0, 0, 0}, {0, 0}, {255, 255, 255, 255}},
                         {{9, 0, 0}, {1, 0}, {255, 255, 255, 255}},
                         {{9, 9, 0}, {1, 1}, {255, 255, 255, 255}},
                         {{0, 9, 0}, {0, 1}, {255, 255, 255, 255}}};
  // Makes two batches. Without a first Use the opening quad goes into a batch with no texture; the
  // triangle and the last quad share the second batch.
  auto fill = [&](UiMesh& mesh, bool withTexture) {
    if (withTexture) mesh.Use(&white, false, {});
    mesh.AddQuad(v[0], v[1], v[2], v[3]);
    mesh.Use(&glyphs, true, {1, 2, 3, 4});
    mesh.Add({v[0], v[1], v[2]}, {0, 1, 2});
    mesh.AddQuad(v[0], v[1], v[2], v[3]);
  };
  UiMesh used;
  // Leaves three batches behind, one more than fill makes, with another texture and scissor last
  // in use.
  fill(used, true);
  used.Use(&white, true, {5, 6, 7, 8});
  used.AddQuad(v[0], v[1], v[2], v[3]);
  used.Clear();
  // The case without a texture comes first: a mesh that kept its last texture over Clear would
  // show it in batch 0.
  for (const bool withTexture : {false, true}) {
    UiMesh fresh;
    fill(fresh, withTexture);
    used.Clear();
    fill(used, withTexture);
    ASSERT_EQ(used.GetBatches().size(), 2u);
    ASSERT_EQ(used.GetBatches().size(), fresh.GetBatches().size());
    for (size_t i = 0; i < fresh.GetBatches().size(); ++i) {
      const UiBatch &a = used.GetBatches()[i], &b = fresh.GetBatches()[i];
      EXPECT_EQ(a.texture, b.texture) << i;
      EXPECT_EQ(a.clipped, b.clipped) << i;
      EXPECT_EQ(a.scissor, b.scissor) << i;
      EXPECT_EQ(a.firstIndex, b.firstIndex) << i;
      EXPECT_EQ(a.indexCount, b.indexCount) << i;
    }
    EXPECT_EQ(used.GetBatches()[0].texture, withTexture ? &white : nullptr);
    // Quads and lists index their own vertices, after those before them.
    EXPECT_EQ(used.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 7, 9, 10}));
    EXPECT_EQ(used.GetIndices(), fresh.GetIndices());
    // 4 for the first quad, 3 for the triangle and 4 for the last quad.
    EXPECT_EQ(used.GetVertices().size(), 11u);
  }
}

}  // namespace
}  // namespace dy::testing
