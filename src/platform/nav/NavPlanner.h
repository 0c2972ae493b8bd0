#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavObstacle.h"

namespace dy {

// A planned route on the flight plane: the corners from the start to the end point.
struct NavRoute {
  std::vector<glm::vec2> corners;  // corners.front() is the start, corners.back() the end
  // False when the destination could not be reached and the route ends at the free point
  // nearest to it instead (a destination inside an obstacle, or one walled in).
  bool complete = true;
  float Length() const;
};

// Shortest routes around circles and boxes on a plane, for an agent of `clearance` radius:
// a straight line when nothing is in the way, otherwise a walk over the corners of the grown
// obstacles. Never fails: a start inside an obstacle first leaves it by the shortest way, and an
// unreachable end is replaced by the nearest point the agent can reach.
class NavPlanner {
 public:
  NavRoute Plan(glm::vec2 start, glm::vec2 end, const std::vector<NavObstacle>& obstacles, float clearance) const;

  // How many corners a circle is drawn with around its grown outline.
  int circleCorners = 12;
};

}  // namespace dy
