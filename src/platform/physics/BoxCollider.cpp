/*
 * Turns a box given in a node's space into an oriented world box: the full matrix places the
 * center, the rotation gives the axes, and the matrix's column lengths give the scale.
 */
#include "platform/physics/BoxCollider.h"

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"

namespace dy {

Shape WorldBoxShape(const Node& node, glm::vec3 center, glm::vec3 size) {
  const glm::mat4& m = node.GetLocalToWorld();
  Shape shape;
  shape.kind = Shape::Kind::Box;
  shape.box.center = glm::vec3(m * glm::vec4(center, 1.0f));
  shape.box.axes = glm::mat3_cast(node.GetRotation());
  // The scale along each of the node's own axes, whatever the parents' rotations.
  const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
  // A size of (2, 4, 6) under scale 1.5 gives (1.5, 3, 4.5); abs keeps a negative size from
  // producing negative extents.
  shape.box.halfExtents = glm::abs(size) * 0.5f * scale;
  return shape;
}

Shape BoxCollider::GetWorldShape() const { return WorldBoxShape(GetNode(), center, size); }

void BoxCollider::Dump(nlohmann::json& out) const {
  Collider::Dump(out);
  out["center"] = {center.x, center.y, center.z};
  out["size"] = {size.x, size.y, size.z};
}

}  // namespace dy
