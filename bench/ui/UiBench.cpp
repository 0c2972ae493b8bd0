/*
 * Times two parts of the UI's processor work on one long page: passing a pointer through it, and
 * turning its layers into meshes. Each benchmark builds its own page before the timed loop and
 * hands the page's scenes straight to the UiSystem, without ticking the app.
 */
#include <benchmark/benchmark.h>

#include "platform/app/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

// A list page like the building list: 40 rows, each a background, an icon, two labels and a
// button with a price.
struct ListPage {
  // Row centres lie 190 apart, from 3700 down to 3700 - 39 * 190 = -3710, so rows 170 high leave
  // gaps of 20 and fit the content's 7600. The masked view is 1400 high, room for about seven
  // rows, so most of the page lies outside it.
  ListPage() {
    app.screenSize = {1080, 1920};
    Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    Node& view = Child(canvas, "ScrollView", {0, 0}, {1000, 1400});
    view.AddComponent<RectMask>();
    Node& content = Child(view, "Content", {0, 0}, {1000, 40 * 190.0f});
    for (int i = 0; i < 40; ++i) {
      Node& row = Child(content, "Item", {0, 3700 - 190.0f * static_cast<float>(i)}, {980, 170});
      row.AddComponent<Image>().SetSprite(ui.GetSprite("RowBg"));
      Child(row, "Icon", {-400, 0}, {120, 120}).AddComponent<Image>().SetSprite(ui.GetSprite("Coin"));
      Child(row, "Name", {-100, 25}, {360, 60}).AddComponent<Text>().SetText("Solar Array 太阳能板");
      Child(row, "Level", {-100, -30}, {360, 50}).AddComponent<Text>().SetText("Lv." + std::to_string(i) + " +120/s");
      Node& btn = Child(row, "BuildBtn", {340, 0}, {230, 110});
      btn.AddComponent<Image>().SetSprite(ui.GetSprite("ButtonGreen"));
      btn.AddComponent<Button>();
      Child(btn, "Price", {0, 0}, {230, 110}).AddComponent<Text>().SetText("12.3K");
    }
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
  }
  static Node& Child(Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    Node& n = parent.CreateChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return n;
  }
  // Declared before `app` so that it is destroyed after it, outliving the scenes that use its
  // sprites.
  UiSystem ui;
  App app;
};

void BM_ProcessEvents(benchmark::State& state) {
  ListPage page;
  // The pointer rests at the middle of the 1080x1920 screen and never changes, so every iteration
  // gets the same input.
  PointerState pointer{{540, 960}, false, false, false, {0, 0}};
  for (auto _ : state) page.ui.ProcessEvents(page.app.scenes, pointer, page.app.screenSize, 1.0f / 60.0f);
}
BENCHMARK(BM_ProcessEvents);

void BM_BuildMeshes(benchmark::State& state) {
  ListPage page;
  // Called once up front, as the page stays the same; the loop repeats the collecting and the mesh
  // building.
  page.ui.UpdateLayout(page.app.scenes, page.app.screenSize);
  for (auto _ : state) {
    const auto layers = page.ui.CollectLayers(page.app.scenes, page.app.screenSize);
    benchmark::DoNotOptimize(page.ui.BuildMeshes(layers, page.app.screenSize));
  }
}
BENCHMARK(BM_BuildMeshes);

}  // namespace
}  // namespace dy
