/*
 * Turns the collider's local sphere into a world-space Shape and adds its fields to the base
 * collider's dump.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"

namespace dy {

Shape SphereCollider::GetWorldShape() const {
  const glm::mat4& m = GetNode().GetLocalToWorld();
  // Column lengths are the axis scales: with scales 1, 2 and 3, a radius of 0.5 becomes 1.5.
  const float scale =
      std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  Shape shape;
  shape.kind = Shape::Kind::Sphere;
  shape.sphere.center = glm::vec3(m * glm::vec4(center, 1.0f));
  shape.sphere.radius = std::abs(radius) * scale;
  return shape;
}

void SphereCollider::Dump(nlohmann::json& out) const {
  Collider::Dump(out);
  out["center"] = {center.x, center.y, center.z};
  out["radius"] = radius;
}

}  // namespace dy
