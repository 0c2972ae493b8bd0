#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace dy {

class RectTransform;

// Space kept free inside a layout group's rectangle.
struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  bool operator==(const RectOffset&) const = default;
};

// Stacks the active children of its node from the top down, in sibling order: the first child's
// top edge sits `padding.top` below the group's top edge and each next child `spacing` below the
// one before. Children keep their own heights (their rectangles, not their scale, count). With
// childControlWidth they are also stretched across the group between the side paddings;
// otherwise their horizontal placement is left as authored.
//
// It lays out in the late update after any rectangle or the UI tree changed (a row added, shown,
// hidden or resized), writing only what changed, and at once through Layout() (for code that adds
// rows and reads their places in the same frame). A ContentSizeFitter on the same node is applied
// first, so that a list grows with its rows.
class VerticalLayoutGroup : public Behaviour<VerticalLayoutGroup> {
 public:
  std::string TypeName() const override { return "VerticalLayoutGroup"; }
  void LateUpdate() override;
  void Dump(nlohmann::json& out) const override;

  RectOffset padding;
  float spacing = 0.0f;
  bool childControlWidth = false;

  // Places the children now (after any nested groups among them have placed theirs).
  void Layout();
  // The height the stacked children need with the paddings, and the width of the widest child
  // with the side paddings.
  float GetPreferredHeight() const;
  float GetPreferredWidth() const;

 private:
  void PlaceChild(RectTransform& child, float top, const RectTransform& self) const;
  // The versions of the tree and the rectangles the last layout left behind.
  unsigned laidOutTree_ = 0;
  unsigned laidOutRects_ = 0;
};

}  // namespace dy
