/*
 * Connects prefab templates to the navigation components. Each registered callback receives a node
 * or component with the template's fields, reads them through the range checks here and writes the
 * results straight into the agent or plane. Values out of range are reported through Fail under
 * the key they came from.
 */
#include "platform/nav/NavPrefab.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/nav/NavPlane.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy {
namespace {

float NonNegative(const PrefabFields& f, std::string_view key, float fallback) {
  const float value = f.Get(key, fallback);
  if (value < 0.0f) f.Fail(key, "expected a value of 0 or more");
  return value;
}

// Zero is refused as well, unlike in NonNegative: 0 fails here but passes there.
float Positive(const PrefabFields& f, std::string_view key, float fallback) {
  const float value = f.Get(key, fallback);
  if (value <= 0.0f) f.Fail(key, "expected a value above 0");
  return value;
}

void ReadAgent(NavAgent& a, const PrefabFields& f) {
  // Each field's current value serves as its own fallback, so the defaults stay defined in the
  // agent alone.
  a.speed = Positive(f, "speed", a.speed);
  a.acceleration = Positive(f, "acceleration", a.acceleration);
  a.angularSpeed = Positive(f, "angularSpeed", a.angularSpeed);
  a.stoppingDistance = NonNegative(f, "stoppingDistance", a.stoppingDistance);
  a.radius = NonNegative(f, "radius", a.radius);
  a.planeHeight = f.Get("planeHeight", a.planeHeight);
  a.separationSpeed = NonNegative(f, "separationSpeed", a.separationSpeed);
  a.updateRotation = f.Get("updateRotation", a.updateRotation);
  a.bankDegrees = f.Get("bankDegrees", a.bankDegrees);
}

NavObstacle ReadObstacle(const PrefabFields& f) {
  const auto shape = f.Enum("shape", {{"circle", NavObstacle::Shape::Circle}, {"box", NavObstacle::Shape::Box}},
                            NavObstacle::Shape::Circle);
  const glm::vec2 center = f.Get("center", glm::vec2(0.0f));
  // A circle returns here, so halfSize and yaw are read for boxes only.
  if (shape == NavObstacle::Shape::Circle) return NavObstacle::Circle(center, NonNegative(f, "radius", 1.0f));
  const glm::vec2 halfSize = f.Get("halfSize", glm::vec2(1.0f));
  // These are half sizes: a box 4 by 2 is given as (2, 1).
  if (halfSize.x < 0.0f || halfSize.y < 0.0f) f.Fail("halfSize", "expected sizes of 0 or more");
  return NavObstacle::Box(center, halfSize, f.Get("yaw", 0.0f));
}

}  // namespace

void RegisterNavPrefabComponents(PrefabLibrary& library) {
  // The agent always comes with its movement component, which the ships switch off and on.
  library.RegisterComponent("NavAgent", [](Node& node, const PrefabFields& f) { ReadAgent(AddNavAgent(node), f); });
  library.RegisterComponent<NavPlane>("NavPlane", [](NavPlane& plane, const PrefabFields& f) {
    // Obstacles are appended in template order to those the plane already holds.
    for (const PrefabFields& o : f.Objects("obstacles")) plane.obstacles.push_back(ReadObstacle(o));
  });
}

}  // namespace dy
