#pragma once

#include <glm/glm.hpp>

namespace dy {

// Something the ships must fly around, given on the flight plane in the plane node's local
// x/z coordinates: a circle (center, radius) or a box (center, half sizes along x and z, turned
// by yawDegrees about the plane's up axis).
struct NavObstacle {
  enum class Shape { Circle, Box };
  Shape shape = Shape::Circle;
  glm::vec2 center{0.0f};
  float radius = 1.0f;       // Circle
  glm::vec2 halfSize{1.0f};  // Box
  float yawDegrees = 0.0f;   // Box

  static NavObstacle Circle(glm::vec2 center, float radius);
  static NavObstacle Box(glm::vec2 center, glm::vec2 halfSize, float yawDegrees = 0.0f);

  // Signed distance from `p` to the outline, grown by `margin`: negative inside.
  float SignedDistance(glm::vec2 p, float margin) const;
  // The nearest point at least `margin` outside the outline (p itself when already outside).
  glm::vec2 PushOut(glm::vec2 p, float margin) const;
  // Whether the segment a-b passes closer than `margin` to the outline.
  bool BlocksSegment(glm::vec2 a, glm::vec2 b, float margin) const;
};

}  // namespace dy
