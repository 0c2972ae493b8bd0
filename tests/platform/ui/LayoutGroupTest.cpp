#include <vector>

#include "UiFixture.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace dy::testing {
namespace {

// A list as the build page has one: stretched across its parent, hanging from the top, with
// rows that stretch across it and hang from their own tops.
class LayoutGroupTest : public UiFixture {
 protected:
  LayoutGroupTest() {
    Node& canvas = MakeCanvas();
    Node& view = MakeRect(canvas, "ScrollView", {0, 0}, {1000, 1200});
    list = &MakeRect(view, "List", {0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    group = &list->AddComponent<VerticalLayoutGroup>();
  }

  Node& AddRow(float height, glm::vec2 anchorMin = {0, 1}, glm::vec2 anchorMax = {1, 1}, glm::vec2 pivot = {0.5f, 1}) {
    const float width = anchorMin.x == anchorMax.x ? 600.0f : -24.0f;
    return MakeRect(*list, "Row" + std::to_string(list->GetChildCount()), {0, 0}, {width, height}, anchorMin, anchorMax,
                    pivot);
  }

  // The edges of a row in the list's space: top, bottom, left, right.
  glm::vec4 Edges(const Node& row) const {
    const UiRect r = row.GetComponent<RectTransform>()->GetRect();
    const glm::vec3 p = row.GetLocalPosition();
    return {p.y + r.Max().y, p.y + r.min.y, p.x + r.min.x, p.x + r.Max().x};
  }
  float ListTop() const { return list->GetComponent<RectTransform>()->GetRect().Max().y; }
  float ListHeight() const { return list->GetComponent<RectTransform>()->GetRect().size.y; }

  Node* list = nullptr;
  VerticalLayoutGroup* group = nullptr;
};

TEST_F(LayoutGroupTest, StacksRowsFromTheTopWithPaddingAndSpacing) {
  struct Case {
    RectOffset padding;
    float spacing;
    std::vector<float> heights;
    std::vector<float> tops;  // below the list's top edge
  };
  const Case cases[] = {
      {{}, 0.0f, {220, 220, 220}, {0, 220, 440}},
      {{12, 12, 20, 8}, 10.0f, {220, 220, 220}, {20, 250, 480}},
      {{0, 0, 5, 0}, 15.0f, {100, 50, 200}, {5, 120, 185}},
      {{0, 0, 0, 0}, 30.0f, {80}, {0}},
  };
  for (const Case& c : cases) {
    for (int i = list->GetChildCount() - 1; i >= 0; --i) Destroy(list->GetChild(i));
    app.scenes.FlushDestroys();
    group->padding = c.padding;
    group->spacing = c.spacing;
    std::vector<Node*> rows;
    for (float h : c.heights) rows.push_back(&AddRow(h));
    group->Layout();
    for (size_t i = 0; i < rows.size(); ++i) {
      const glm::vec4 e = Edges(*rows[i]);
      EXPECT_NEAR(ListTop() - e.x, c.tops[i], 1e-3) << "row " << i << " spacing " << c.spacing;
      EXPECT_NEAR(e.x - e.y, c.heights[i], 1e-3);
    }
  }
}

TEST_F(LayoutGroupTest, PlacesRowsWhateverTheirAnchorsAndPivots) {
  group->spacing = 10.0f;
  group->padding.top = 4.0f;
  Node& top = AddRow(100);
  Node& centred = AddRow(60, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
  Node& bottomPivot = AddRow(40, {0, 0}, {1, 0}, {0.2f, 0});
  group->Layout();
  EXPECT_NEAR(ListTop() - Edges(top).x, 4.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(centred).x, 114.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(bottomPivot).x, 184.0f, 1e-3);
  // The placement is held as the anchored position, so the next layout pass keeps it.
  ui->UpdateLayout(app.scenes, app.screenSize);
  EXPECT_NEAR(ListTop() - Edges(centred).x, 114.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(bottomPivot).x, 184.0f, 1e-3);
}

TEST_F(LayoutGroupTest, SkipsInactiveRowsAndClosesTheGap) {
  group->spacing = 10.0f;
  Node& a = AddRow(100);
  Node& b = AddRow(100);
  Node& c = AddRow(100);
  group->Layout();
  EXPECT_NEAR(ListTop() - Edges(c).x, 220.0f, 1e-3);
  b.SetActive(false);
  group->Layout();
  EXPECT_NEAR(ListTop() - Edges(a).x, 0.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(c).x, 110.0f, 1e-3);
  EXPECT_NEAR(group->GetPreferredHeight(), 210.0f, 1e-3);
}

TEST_F(LayoutGroupTest, FitterGrowsTheListToItsRowsSoTheBottomIsReachable) {
  auto& fitter = list->AddComponent<ContentSizeFitter>();
  fitter.verticalFit = FitMode::PreferredSize;
  group->padding = {12, 12, 12, 30};
  group->spacing = 12.0f;
  struct Case {
    int rows;
    float height;
  };
  // 12 + n * 220 + (n - 1) * 12 + 30
  const Case cases[] = {{0, 42.0f}, {1, 262.0f}, {5, 1190.0f}, {7, 1654.0f}};
  for (const Case& c : cases) {
    while (list->GetChildCount() < c.rows) AddRow(220);
    group->Layout();
    EXPECT_NEAR(ListHeight(), c.height, 1e-3) << c.rows << " rows";
    if (c.rows == 0) continue;
    // The last row's bottom edge sits the bottom padding above the list's bottom edge.
    const UiRect listRect = list->GetComponent<RectTransform>()->GetRect();
    EXPECT_NEAR(Edges(*list->GetChild(c.rows - 1)).y - listRect.min.y, 30.0f, 1e-3);
    // The list still hangs from the top of the view.
    EXPECT_NEAR(listRect.Max().y, 0.0f, 1e-3);
  }
}

TEST_F(LayoutGroupTest, UnconstrainedFitterKeepsTheAuthoredSize) {
  list->GetComponent<RectTransform>()->SetSizeDelta({0, 500});
  list->AddComponent<ContentSizeFitter>();
  AddRow(220);
  group->Layout();
  EXPECT_NEAR(ListHeight(), 500.0f, 1e-3);
}

TEST_F(LayoutGroupTest, ControlledWidthStretchesRowsBetweenTheSidePaddings) {
  group->childControlWidth = true;
  group->padding = {30, 50, 0, 0};
  Node& fixed = AddRow(100, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  Node& stretched = AddRow(100);
  group->Layout();
  for (const Node* row : {&fixed, &stretched}) {
    const glm::vec4 e = Edges(*row);
    EXPECT_NEAR(e.z, -500.0f + 30.0f, 1e-3) << row->GetName();
    EXPECT_NEAR(e.w, 500.0f - 50.0f, 1e-3) << row->GetName();
  }
  EXPECT_NEAR(group->GetPreferredWidth(), 1000.0f, 1e-3);
}

TEST_F(LayoutGroupTest, LeavesHorizontalPlacementAloneUnlessItControlsWidth) {
  Node& row = AddRow(100, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  row.GetComponent<RectTransform>()->SetAnchoredPosition({-70, -300});
  group->Layout();
  EXPECT_NEAR(row.GetComponent<RectTransform>()->GetAnchoredPosition().x, -70.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(row).x, 0.0f, 1e-3);
}

TEST_F(LayoutGroupTest, NestedListsAreSizedBeforeTheyAreStacked) {
  group->spacing = 10.0f;
  Node& inner = AddRow(0);
  auto& innerGroup = inner.AddComponent<VerticalLayoutGroup>();
  innerGroup.spacing = 5.0f;
  inner.AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
  MakeRect(inner, "A", {0, 0}, {-10, 50}, {0, 1}, {1, 1}, {0.5f, 1});
  MakeRect(inner, "B", {0, 0}, {-10, 50}, {0, 1}, {1, 1}, {0.5f, 1});
  Node& after = AddRow(100);
  group->Layout();
  EXPECT_NEAR(Edges(inner).x - Edges(inner).y, 105.0f, 1e-3);
  EXPECT_NEAR(ListTop() - Edges(after).x, 115.0f, 1e-3);
}

TEST_F(LayoutGroupTest, RunsInTheFrameAndStopsWritingOnceSettled) {
  group->spacing = 10.0f;
  Node& a = AddRow(100);
  Node& b = AddRow(100);
  app.Tick(1.0f / 60.0f);
  EXPECT_NEAR(ListTop() - Edges(b).x, 110.0f, 1e-3);
  const unsigned versionA = a.GetTransformVersion();
  const unsigned versionB = b.GetTransformVersion();
  app.Tick(1.0f / 60.0f);
  EXPECT_EQ(a.GetTransformVersion(), versionA);
  EXPECT_EQ(b.GetTransformVersion(), versionB);
  // A row added in a frame is in its place by the end of that frame.
  Node& c = AddRow(100);
  app.Tick(1.0f / 60.0f);
  EXPECT_NEAR(ListTop() - Edges(c).x, 220.0f, 1e-3);
}

// The group lays out when a row or a rectangle changed, not every frame: a row moved by hand on a
// still list stays put, a hidden row closes its gap, a row grown pushes the rest down.
TEST_F(LayoutGroupTest, LaysOutAgainOnlyAfterAChange) {
  Node& a = AddRow(100);
  Node& b = AddRow(100);
  Node& c = AddRow(100);
  app.Tick(1.0f / 60.0f);
  const float top = ListTop();
  b.SetLocalPosition(b.GetLocalPosition() + glm::vec3(0, 30, 0));
  app.Tick(1.0f / 60.0f);
  EXPECT_NEAR(top - Edges(b).x, 100.0f - 30.0f, 1e-3) << "nothing changed that the list depends on";

  a.SetActive(false);
  app.Tick(1.0f / 60.0f);
  EXPECT_NEAR(top - Edges(b).x, 0.0f, 1e-3);
  EXPECT_NEAR(top - Edges(c).x, 100.0f, 1e-3);

  b.GetComponent<RectTransform>()->SetSizeDelta({-24, 150});
  app.Tick(1.0f / 60.0f);
  EXPECT_NEAR(top - Edges(c).x, 150.0f, 1e-3);
}

}  // namespace
}  // namespace dy::testing
