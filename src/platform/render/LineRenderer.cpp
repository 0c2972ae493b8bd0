/*
 * Keeps a line's points and the box that encloses them. Points stay in the space that
 * useWorldSpace names: GetWorldPosition converts them to world space on reading, and RefreshBounds
 * converts them to node space for the box. SetPosition and Awake both lead to RefreshBounds, and a
 * world-space line gets no box before Awake.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/scene/Node.h"

namespace dy {

LineRenderer::LineRenderer() : positions_{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)} {}

// awake_ is left false, so a copy's world-space bounds wait for its own Awake.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Behaviour<LineRenderer, Renderer>(other),
      useWorldSpace(other.useWorldSpace),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      material(other.material),
      positions_(other.positions_) {}

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= GetPositionCount()) return glm::vec3(0.0f);
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
  if (index < 0 || index >= GetPositionCount()) return;
  positions_[static_cast<size_t>(index)] = position;
  RefreshBounds();
}

glm::vec3 LineRenderer::GetWorldPosition(int index) const {
  const glm::vec3 p = GetPosition(index);
  return useWorldSpace ? p : GetNode().TransformPoint(p);
}

void LineRenderer::Awake() {
  awake_ = true;
  RefreshBounds();
}

void LineRenderer::RefreshBounds() {
  if (useWorldSpace && !awake_) return;
  if (positions_.empty()) {
    SetLocalBounds({});
    return;
  }
  // The renderer's bounds live in the node's space.
  const float pad = std::max(startWidth, endWidth) * 0.5f;
  Bounds b{useWorldSpace ? GetNode().InverseTransformPoint(positions_[0]) : positions_[0], glm::vec3(0.0f)};
  for (const glm::vec3& p : positions_) b.Encapsulate(useWorldSpace ? GetNode().InverseTransformPoint(p) : p);
  // The ribbon reaches half its width beyond its points: widths 0.1 and 0.3 add 0.15 on every
  // side.
  b.extents += glm::vec3(pad);
  SetLocalBounds(b);
}

}  // namespace dy
