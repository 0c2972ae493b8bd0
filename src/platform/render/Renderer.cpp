/*
 * Does the box arithmetic for bounds and keeps a shared list of enabled renderers. Enabling puts a
 * renderer on the list before its kind's own hook runs, and disabling takes it off before the
 * matching hook, so hooks see the list already changed. World boxes are worked out from the node's
 * matrix on each call; nothing is cached here.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"

namespace dy {

void Bounds::Encapsulate(glm::vec3 point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::FromMinMax(glm::vec3 min, glm::vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

namespace {

LiveList<Renderer>& LiveRenderers() {
  static LiveList<Renderer> list;
  return list;
}

}  // namespace

// Covers destruction without a preceding OnDisable, which would leave a dangling pointer in the
// list.
Renderer::~Renderer() { LiveRenderers().Remove(*this); }

const std::vector<Renderer*>& Renderer::Live() { return LiveRenderers().Items(); }

void Renderer::OnEnable() {
  LiveRenderers().Add(*this);
  OnRendererEnable();
}

void Renderer::OnDisable() {
  LiveRenderers().Remove(*this);
  OnRendererDisable();
}

Bounds Renderer::GetWorldBounds() const {
  const glm::mat4& m = GetNode().GetLocalToWorld();
  const glm::vec3 center = glm::vec3(m * glm::vec4(localBounds_.center, 1.0f));
  // The world extents of a transformed box: the absolute matrix applied to the local extents.
  glm::vec3 extents(0.0f);
  // glm matrices are indexed column first, so m[col][row] walks one row. A quarter turn about z
  // makes local extents (2, 1, 0) into (1, 2, 0); without the absolute value the -1 entry would
  // give a negative extent.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) extents[row] += std::abs(m[col][row]) * localBounds_.extents[col];
  }
  return {center, extents};
}

void Renderer::DumpWorldBox(nlohmann::json& out) const {
  if (!IsActiveAndEnabled()) return;
  const glm::mat4& m = GetNode().GetLocalToWorld();
  const glm::vec3 c = glm::vec3(m * glm::vec4(localBounds_.center, 1.0f));
  nlohmann::json axes = nlohmann::json::array();
  for (int col = 0; col < 3; ++col) axes.push_back({m[col][0], m[col][1], m[col][2]});
  out["worldBox"] = {{"center", {c.x, c.y, c.z}},
                     {"axes", std::move(axes)},
                     {"extents", {localBounds_.extents.x, localBounds_.extents.y, localBounds_.extents.z}}};
}

}  // namespace dy
