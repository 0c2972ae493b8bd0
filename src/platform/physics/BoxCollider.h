#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace dy {

// A box in the node's local space; rotation and scale of the node make it an oriented box.
// The world shape of a box of `size` centred at `center` in `node`'s own space.
Shape WorldBoxShape(const Node& node, glm::vec3 center, glm::vec3 size);

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  Shape GetWorldShape() const override;
  std::string TypeName() const override { return "BoxCollider"; }
  void Dump(nlohmann::json& out) const override;

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

}  // namespace dy
