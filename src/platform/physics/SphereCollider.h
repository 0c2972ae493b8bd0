#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace dy {

// A sphere in the node's local space; it grows with the largest of the node's scales.
class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  Shape GetWorldShape() const override;
  std::string TypeName() const override { return "SphereCollider"; }
  void Dump(nlohmann::json& out) const override;

  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

}  // namespace dy
