/*
 * Stacks child rectangles in a column and, if asked, stretches them across the group. LateUpdate
 * compares two shared version counters with those saved by the last pass and calls Layout when
 * either differs. Layout works from the inside out: nested groups first, then the fitter on this
 * node, then each child through PlaceChild, since each step reads sizes the one before may change.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"

namespace dy {
namespace {

// Below this a difference is rounding, not a move; writing it would dirty a still screen.
constexpr float kSlack = 1e-4f;

template <class F>
void ForEachLaidOutChild(const Node& node, F&& visit) {
  for (int i = 0; i < node.GetChildCount(); ++i) {
    Node* child = node.GetChild(i);
    if (!child->IsActiveSelf()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) visit(*rt);
  }
}

}  // namespace

float VerticalLayoutGroup::GetPreferredHeight() const {
  float height = padding.top + padding.bottom;
  int count = 0;
  ForEachLaidOutChild(GetNode(), [&](const RectTransform& child) {
    height += child.GetRect().size.y;
    ++count;
  });
  // Spacing lies between neighbours only: three children with a spacing of 10 add 20, and one
  // child or none adds nothing.
  if (count > 1) height += spacing * static_cast<float>(count - 1);
  return height;
}

float VerticalLayoutGroup::GetPreferredWidth() const {
  float widest = 0.0f;
  ForEachLaidOutChild(GetNode(),
                      [&](const RectTransform& child) { widest = std::max(widest, child.GetRect().size.x); });
  return widest + padding.left + padding.right;
}

void VerticalLayoutGroup::LateUpdate() {
  if (laidOutTree_ == Node::WatchedTreeVersion() && laidOutRects_ == RectTransform::RectVersion()) return;
  Layout();
}

void VerticalLayoutGroup::Layout() {
  auto* self = GetNode().GetComponent<RectTransform>();
  // Leaving here saves no versions, so the next late update tries again.
  if (self == nullptr) return;
  // Inner lists first: their sizes are what this one stacks.
  ForEachLaidOutChild(GetNode(), [](RectTransform& child) {
    if (auto* inner = child.GetNode().GetComponent<VerticalLayoutGroup>(); inner != nullptr && inner->IsEnabled())
      inner->Layout();
  });
  // The fitter may resize this group, and PlaceChild measures from the group's top edge, so it has
  // to run before any child is placed.
  if (auto* fitter = GetNode().GetComponent<ContentSizeFitter>(); fitter != nullptr && fitter->IsEnabled()) {
    fitter->Fit(GetPreferredWidth(), GetPreferredHeight());
  }
  float top = padding.top;
  ForEachLaidOutChild(GetNode(), [&](RectTransform& child) {
    PlaceChild(child, top, *self);
    top += child.GetRect().size.y + spacing;
  });
  // Saved after the writes above, so that this pass's own changes do not set off another one.
  laidOutTree_ = Node::WatchedTreeVersion();
  laidOutRects_ = RectTransform::RectVersion();
}

void VerticalLayoutGroup::PlaceChild(RectTransform& child, float top, const RectTransform& self) const {
  if (childControlWidth) {
    const glm::vec2 anchorMin = child.GetAnchorMin();
    const glm::vec2 anchorMax = child.GetAnchorMax();
    if (anchorMin.x != 0.0f || anchorMax.x != 1.0f) child.SetAnchors({0.0f, anchorMin.y}, {1.0f, anchorMax.y});
    const glm::vec2 sizeDelta = child.GetSizeDelta();
    // With the anchors at 0 and 1 the size delta is added to the group's width: side paddings of
    // 10 and 20 give -30, so a group 400 wide gets a child 370 wide.
    const float inset = -(padding.left + padding.right);
    if (sizeDelta.x != inset) child.SetSizeDelta({inset, sizeDelta.y});
  }
  child.Refresh();
  const UiRect area = self.GetRect();
  const UiRect rect = child.GetRect();
  const glm::vec3 local = child.GetNode().GetLocalPosition();
  // Moving by a difference avoids working out anchors and pivot. With the group's top at 100,
  // `top` 10, the child's own top at 20 and its local y at 50, the child's edge is at 70 and
  // should be at 90, so it moves up by 20.
  glm::vec2 move(0.0f, area.Max().y - top - rect.Max().y - local.y);
  if (childControlWidth) move.x = area.min.x + padding.left - rect.min.x - local.x;
  if (std::abs(move.x) > kSlack || std::abs(move.y) > kSlack)
    child.SetAnchoredPosition(child.GetAnchoredPosition() + move);
}

void VerticalLayoutGroup::Dump(nlohmann::json& out) const {
  out["padding"] = {padding.left, padding.right, padding.top, padding.bottom};
  out["spacing"] = spacing;
  out["childControlWidth"] = childControlWidth;
}

}  // namespace dy
