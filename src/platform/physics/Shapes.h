#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Ray.h"

namespace dy {

// World-space solids the colliders reduce to, and the tests between them and rays.

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& other) const;
};

struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // unit columns: the box's own x, y and z in world space
  glm::vec3 halfExtents{0.5f};
};

struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

struct Shape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  OrientedBox box;
  Sphere sphere;
  Aabb Bounds() const;
};

struct RayHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

// A ray that starts inside a solid does not hit it; a solid behind the origin is missed.
std::optional<RayHit> IntersectRay(const Ray& ray, const OrientedBox& box);
std::optional<RayHit> IntersectRay(const Ray& ray, const Sphere& sphere);
std::optional<RayHit> IntersectRay(const Ray& ray, const Shape& shape);
// A box given in its own space (`center`, `halfExtents`) under an affine transform that may turn,
// scale and shear it; exact whatever the transform. A transform that flattens it misses.
std::optional<RayHit> IntersectRay(const Ray& ray, const glm::mat4& toWorld, glm::vec3 center, glm::vec3 halfExtents);

// Touching counts as overlapping.
bool Overlaps(const Sphere& a, const Sphere& b);
bool Overlaps(const OrientedBox& box, const Sphere& sphere);
bool Overlaps(const OrientedBox& a, const OrientedBox& b);
bool Overlaps(const Shape& a, const Shape& b);

}  // namespace dy
