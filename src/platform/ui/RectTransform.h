#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// A rectangle in a node's local space: position of the lower-left corner and size.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// The placement of a UI node inside its parent's rectangle. The anchors are fractions of the
// parent's rectangle; the anchored position is the offset of the pivot from the anchors' reference
// point; the size delta is what the rectangle adds to the distance between the anchors.
//
// The node's local position is derived from these (x and y; z is left alone). Moving the node's
// local position directly (a tween of the position, a world-space move) is taken over as a new
// anchored position, so both ways of moving a UI node work together.
class RectTransform : public Behaviour<RectTransform> {
 public:
  std::string TypeName() const override { return "RectTransform"; }
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
  void Awake() override;
  void Dump(nlohmann::json& out) const override;

  glm::vec2 GetAnchorMin() const { return anchorMin_; }
  glm::vec2 GetAnchorMax() const { return anchorMax_; }
  glm::vec2 GetPivot() const { return pivot_; }
  glm::vec2 GetSizeDelta() const { return sizeDelta_; }
  glm::vec2 GetAnchoredPosition() const;

  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  // Stretches over the whole parent with the given insets (left, bottom, right, top).
  void Stretch(glm::vec4 insets = glm::vec4(0.0f));
  // Sets the size while the anchors are together (the usual fixed-size element).
  void SetSize(glm::vec2 size);

  // The rectangle in the node's local space (pivot at the origin).
  UiRect GetRect() const;
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;

  // Re-derives the local position after the parent's rectangle changed (the layout pass).
  void Refresh();

  // Root rectangles (canvases) have no parent rectangle: their size is the size delta.
  bool IsRoot() const;

  // Moves with every change of any rectangle's anchors, pivot or size: with the watched tree's
  // version (Node::WatchedTreeVersion) it says when a layout pass has anything to do.
  static unsigned RectVersion() { return rectVersion_; }

 private:
  glm::vec2 AnchorOffset() const;  // the reference point of the anchors, in the parent's space
  void SyncFromNode() const;
  void WriteNode() const;
  static void NoteRectChange() { ++rectVersion_; }
  static inline unsigned rectVersion_ = 1;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  mutable glm::vec2 anchored_{0.0f};
  // What the local position was derived from, to notice outside moves and parent changes.
  mutable glm::vec2 offset_{0.0f};
  mutable glm::vec2 written_{0.0f};
  mutable const Node* parent_ = nullptr;
  mutable bool synced_ = false;
  // The last GetRect and the versions it was worked out at.
  mutable UiRect rect_;
  mutable unsigned rectAt_ = 0;
  mutable unsigned treeAt_ = 0;
};

// The parent's rectangle that a node is laid out in; an empty rectangle at the origin when the
// parent has no RectTransform.
UiRect ParentRect(const Node& node);

}  // namespace dy
