#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Canvas.h"

namespace dy {

UiRect ParentRect(const Node& node) {
  const Node* parent = node.GetParent();
  if (parent == nullptr) return {};
  const auto* rt = parent->GetComponent<RectTransform>();
  return rt ? rt->GetRect() : UiRect{};
}

bool RectTransform::IsRoot() const {
  const Node* parent = GetNode().GetParent();
  return parent == nullptr || parent->GetComponent<RectTransform>() == nullptr;
}

void RectTransform::Awake() { SyncFromNode(); }

glm::vec2 RectTransform::AnchorOffset() const {
  if (IsRoot()) return glm::vec2(0.0f);
  const UiRect parent = ParentRect(GetNode());
  const glm::vec2 a0 = parent.min + anchorMin_ * parent.size;
  const glm::vec2 a1 = parent.min + anchorMax_ * parent.size;
  return a0 + (a1 - a0) * pivot_;
}

void RectTransform::SyncFromNode() const {
  const glm::vec2 local(GetNode().GetLocalPosition());
  const Node* parent = GetNode().GetParent();
  if (synced_ && parent != parent_ && local == written_) {
    // Moved to a new parent keeping its local values (or a copy of a template): the anchored
    // position stays and the local position follows the new parent.
    parent_ = parent;
    WriteNode();
    return;
  }
  if (!synced_ || parent != parent_) {
    // First look, or moved keeping its world placement: the node's placement is the truth.
    parent_ = parent;
    offset_ = AnchorOffset();
    anchored_ = local - offset_;
    written_ = local;
    synced_ = true;
    return;
  }
  if (local != written_) {
    anchored_ = local - offset_;
    written_ = local;
  }
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
  SyncFromNode();
  return anchored_;
}

void RectTransform::WriteNode() const {
  offset_ = AnchorOffset();
  written_ = offset_ + anchored_;
  const glm::vec3 local = GetNode().GetLocalPosition();
  if (local.x != written_.x || local.y != written_.y) GetNode().SetLocalPosition({written_, local.z});
}

void RectTransform::Refresh() {
  SyncFromNode();
  WriteNode();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  SyncFromNode();
  anchored_ = v;
  WriteNode();
}

void RectTransform::SetAnchorMin(glm::vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(glm::vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SyncFromNode();
  if (min != anchorMin_ || max != anchorMax_) NoteRectChange();
  anchorMin_ = min;
  anchorMax_ = max;
  WriteNode();
}

void RectTransform::SetPivot(glm::vec2 v) {
  SyncFromNode();
  if (v != pivot_) NoteRectChange();
  pivot_ = v;
  WriteNode();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  SyncFromNode();
  if (v != sizeDelta_) NoteRectChange();
  sizeDelta_ = v;
  WriteNode();
}

void RectTransform::Stretch(glm::vec4 insets) {
  SyncFromNode();
  NoteRectChange();
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  sizeDelta_ = {-(insets.x + insets.z), -(insets.y + insets.w)};
  // The pivot sits where the insets put it, so that an inset on one side only moves that side.
  anchored_ = {insets.x * (1.0f - pivot_.x) - insets.z * pivot_.x, insets.y * (1.0f - pivot_.y) - insets.w * pivot_.y};
  WriteNode();
}

void RectTransform::SetSize(glm::vec2 size) {
  SyncFromNode();
  const glm::vec2 parent = IsRoot() ? glm::vec2(0.0f) : ParentRect(GetNode()).size;
  const glm::vec2 sizeDelta = size - parent * (anchorMax_ - anchorMin_);
  if (sizeDelta != sizeDelta_) NoteRectChange();
  sizeDelta_ = sizeDelta;
  WriteNode();
}

UiRect RectTransform::GetRect() const {
  // A rectangle depends on those above it: worked out again only after any rectangle or the
  // watched tree changed, so a still screen asks each one once.
  if (rectAt_ == rectVersion_ && treeAt_ == Node::WatchedTreeVersion()) return rect_;
  glm::vec2 size = sizeDelta_;
  if (!IsRoot()) size += ParentRect(GetNode()).size * (anchorMax_ - anchorMin_);
  rect_ = {-pivot_ * size, size};
  rectAt_ = rectVersion_;
  treeAt_ = Node::WatchedTreeVersion();
  return rect_;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const UiRect r = GetRect();
  const Node& n = GetNode();
  const glm::vec2 mx = r.Max();
  return {n.TransformPoint({r.min.x, r.min.y, 0}), n.TransformPoint({r.min.x, mx.y, 0}),
          n.TransformPoint({mx.x, mx.y, 0}), n.TransformPoint({mx.x, r.min.y, 0})};
}

void RectTransform::Dump(nlohmann::json& out) const {
  const glm::vec2 a = GetAnchoredPosition();
  const UiRect r = GetRect();
  out["anchoredPosition"] = {a.x, a.y};
  out["size"] = {r.size.x, r.size.y};
}

}  // namespace dy
