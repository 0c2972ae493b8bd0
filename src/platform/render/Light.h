#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace dy {

// The directional light of the scene: light travels along its node's forward axis.
class Light : public Behaviour<Light> {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  // The light that reaches every surface from all around.
  glm::vec3 ambient{0.28f, 0.30f, 0.36f};

  std::string TypeName() const override { return "Light"; }
  bool WantsUpdate() const override { return false; }
};

}  // namespace dy
