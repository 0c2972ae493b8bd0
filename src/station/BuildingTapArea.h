#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace dy {

// Where a building takes taps: exactly what the player sees of it. A ray meets it where it meets
// the box of a part the building draws (its pad while unbuilt, its level models, the ghost of a
// level on its way, the tip marker over it), so the empty space of a building that is still a pad
// takes no tap meant for the building behind it. Parts that are not the building's to answer for
// are left out: a ship parked on it, a part on the layer taps pass through (the frame's arms that
// meet over the hub), and anything below it with a collider of its own that taps reach (it takes
// its own taps).
//
// For the trigger step it is the authored box around the finished building, as a plain box
// collider would be.
class BuildingTapArea : public Behaviour<BuildingTapArea, Collider> {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

  Shape GetWorldShape() const override;
  std::optional<RayHit> Raycast(const Ray& ray) const override;
  std::string TypeName() const override { return "BuildingTapArea"; }
  void Dump(nlohmann::json& out) const override;
};

}  // namespace dy
