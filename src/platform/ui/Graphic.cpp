/*
 * Writes a graphic's common fields to JSON and turns local rectangles into mesh quads in world
 * space; the corners go lower-left, upper-left, upper-right, lower-right, each with its matching
 * UV.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/ui/UiMesh.h"

namespace dy {

void Graphic::Dump(nlohmann::json& out) const {
  out["color"] = {color.r, color.g, color.b, color.a};
  out["raycastTarget"] = raycastTarget;
}

void Graphic::AddLocalQuad(const DrawContext& ctx, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                           glm::u8vec4 c) const {
  const Node& n = GetNode();
  ctx.mesh->AddQuad(
      {n.TransformPoint({p0.x, p0.y, 0}), {uv0.x, uv0.y}, c}, {n.TransformPoint({p0.x, p1.y, 0}), {uv0.x, uv1.y}, c},
      {n.TransformPoint({p1.x, p1.y, 0}), {uv1.x, uv1.y}, c}, {n.TransformPoint({p1.x, p0.y, 0}), {uv1.x, uv0.y}, c});
}

}  // namespace dy
