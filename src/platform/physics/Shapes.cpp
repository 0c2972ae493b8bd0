/*
 * Computes bounds for boxes and spheres, finds where rays enter them and tests whether two of them
 * overlap. The Shape versions look at `kind` and hand over to the matching box or sphere routine.
 * A ray hit carries the ray parameter at entry and the outward normal there. The functions keep no
 * state and expect box axes of unit length at right angles to each other.
 */
#include "platform/physics/Shapes.h"

#include <cmath>
#include <limits>

namespace dy {

namespace {

// Direction components smaller than this count as parallel to a slab, which keeps the divisions
// below away from zero.
constexpr float kParallel = 1e-8f;

// Sums what each box axis can add along x, y and z. A box with half extents of 1 turned 45 degrees
// about z reaches 0.707 + 0.707 = 1.414 in x and y, and 1 in z.
Aabb BoxBounds(const OrientedBox& box) {
  glm::vec3 reach(0.0f);
  for (int i = 0; i < 3; ++i) reach += glm::abs(box.axes[i]) * box.halfExtents[i];
  return {box.center - reach, box.center + reach};
}

}  // namespace

bool Aabb::Overlaps(const Aabb& other) const {
  return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
         min.z <= other.max.z && other.min.z <= max.z;
}

Aabb Shape::Bounds() const {
  if (kind == Kind::Box) return BoxBounds(box);
  const glm::vec3 r(sphere.radius);
  return {sphere.center - r, sphere.center + r};
}

// Clips the ray against three slabs, keeping the latest entry and the earliest exit. From 5 units
// before the centre along an axis with half extent 1, e is -5 and f is 1, so the ray enters at 4
// and leaves at 6.
std::optional<RayHit> IntersectRay(const Ray& ray, const OrientedBox& box) {
  const glm::vec3 offset = ray.origin - box.center;
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  glm::vec3 normal(0.0f);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 axis = box.axes[i];
    const float h = box.halfExtents[i];
    const float e = glm::dot(axis, offset);
    const float f = glm::dot(axis, ray.direction);
    if (std::abs(f) < kParallel) {
      if (std::abs(e) > h) return std::nullopt;  // runs beside the slab, never inside it
      continue;
    }
    const float toLow = (-h - e) / f;
    const float toHigh = (h - e) / f;
    const float slabEnter = f > 0.0f ? toLow : toHigh;
    const float slabExit = f > 0.0f ? toHigh : toLow;
    if (slabEnter > enter) {
      enter = slabEnter;
      normal = f > 0.0f ? -axis : axis;
    }
    exit = std::min(exit, slabExit);
    if (enter > exit) return std::nullopt;
  }
  // An entry behind the origin with an exit ahead means the ray starts inside. A zero direction
  // leaves `enter` at minus infinity and also misses here.
  if (exit < 0.0f || enter < 0.0f) return std::nullopt;
  return RayHit{enter, normal};
}

std::optional<RayHit> IntersectRay(const Ray& ray, const glm::mat4& toWorld, glm::vec3 center, glm::vec3 halfExtents) {
  const glm::mat3 linear(toWorld);
  // The limit is on volume, so very small scales count as flat too: a uniform scale of 0.00001 has
  // a determinant of about 1e-15.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return std::nullopt;
  const glm::mat4 toLocal = glm::inverse(toWorld);
  // Carried into the box's own space the ray keeps its parameter, so distances stay the world's.
  const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
  // w = 0 leaves the translation out. The result must not be normalised: under a scale of 2 a unit
  // direction becomes 0.5 long, which is what keeps `enter` valid on the world ray.
  const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  glm::vec3 localNormal(0.0f);
  for (int i = 0; i < 3; ++i) {
    // A negative extent is taken by its size; otherwise the parallel test below would reject every
    // origin.
    const float h = std::abs(halfExtents[i]);
    if (std::abs(direction[i]) < kParallel) {
      if (std::abs(origin[i]) > h) return std::nullopt;
      continue;
    }
    const float toLow = (-h - origin[i]) / direction[i];
    const float toHigh = (h - origin[i]) / direction[i];
    const float slabEnter = std::min(toLow, toHigh);
    if (slabEnter > enter) {
      enter = slabEnter;
      localNormal = glm::vec3(0.0f);
      localNormal[i] = direction[i] > 0.0f ? -1.0f : 1.0f;
    }
    exit = std::min(exit, std::max(toLow, toHigh));
    if (enter > exit) return std::nullopt;
  }
  if (exit < 0.0f || enter < 0.0f) return std::nullopt;
  // The inverse transpose keeps the normal perpendicular to its face under uneven scale or shear,
  // where the plain matrix would tilt it.
  const glm::vec3 normal = glm::transpose(glm::inverse(linear)) * localNormal;
  return RayHit{enter, glm::length(normal) > 0.0f ? glm::normalize(normal) : normal};
}

// Solves the quadratic for a unit ray direction; another length would give wrong distances. Head
// on from 5 units away at radius 1, b is -5, c is 24 and disc is 1, so t is 4.
std::optional<RayHit> IntersectRay(const Ray& ray, const Sphere& sphere) {
  const glm::vec3 m = ray.origin - sphere.center;
  const float b = glm::dot(m, ray.direction);
  const float c = glm::dot(m, m) - sphere.radius * sphere.radius;
  if (c > 0.0f && b > 0.0f) return std::nullopt;  // outside and heading away
  const float disc = b * b - c;
  if (disc < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  if (t < 0.0f) return std::nullopt;  // the origin is inside
  const glm::vec3 point = ray.GetPoint(t);
  const glm::vec3 out = point - sphere.center;
  const float len = glm::length(out);
  // A sphere of radius 0 is hit at its centre, where no outward direction exists, so the normal
  // faces back along the ray.
  return RayHit{t, len > 0.0f ? out / len : -ray.direction};
}

std::optional<RayHit> IntersectRay(const Ray& ray, const Shape& shape) {
  return shape.kind == Shape::Kind::Box ? IntersectRay(ray, shape.box) : IntersectRay(ray, shape.sphere);
}

bool Overlaps(const Sphere& a, const Sphere& b) {
  const float r = a.radius + b.radius;
  const glm::vec3 d = a.center - b.center;
  return glm::dot(d, d) <= r * r;
}

// Clamps the sphere's centre to the box along each box axis to find the nearest box point, then
// compares squared distances. A centre inside the box is its own nearest point, at distance 0.
bool Overlaps(const OrientedBox& box, const Sphere& sphere) {
  const glm::vec3 offset = sphere.center - box.center;
  glm::vec3 closest = box.center;
  for (int i = 0; i < 3; ++i) {
    const float along = glm::clamp(glm::dot(offset, box.axes[i]), -box.halfExtents[i], box.halfExtents[i]);
    closest += box.axes[i] * along;
  }
  const glm::vec3 d = sphere.center - closest;
  return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  // Separating axes: the three faces of each box and the nine edge-edge cross products.
  glm::mat3 r;
  glm::mat3 absR;
  // A small slack keeps near-parallel edges (cross product about zero) from false separations.
  constexpr float kSlack = 1e-6f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Column j of box b expressed in box a's axes, so the tests below need no world-space
      // vectors.
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kSlack;
    }
  }
  const glm::vec3 d = b.center - a.center;
  const glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;
  // Faces of a: two aligned cubes with half extents of 0.5 and centres 1.2 apart are separated,
  // since 1.2 is more than 0.5 + 0.5.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(tb) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is a's axis i crossed with b's axis j. It is perpendicular to both, so only the
      // other two extents of each box add to its reach.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const Shape& a, const Shape& b) {
  if (a.kind == Shape::Kind::Sphere && b.kind == Shape::Kind::Sphere) return Overlaps(a.sphere, b.sphere);
  if (a.kind == Shape::Kind::Box && b.kind == Shape::Kind::Box) return Overlaps(a.box, b.box);
  if (a.kind == Shape::Kind::Box) return Overlaps(a.box, b.sphere);
  // Only a sphere against a box is left; swapping the arguments is fine because overlap is
  // symmetric.
  return Overlaps(b.box, a.sphere);
}

}  // namespace dy
