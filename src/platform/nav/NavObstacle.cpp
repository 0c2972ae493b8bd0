#include "platform/nav/NavObstacle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dy {
namespace {

// A box is handled in its own frame, where it is axis-aligned.
glm::vec2 ToBoxFrame(glm::vec2 p, glm::vec2 center, float yawDegrees) {
  const float a = glm::radians(yawDegrees);
  const glm::vec2 d = p - center;
  // Inverse of the yaw rotation on the x/z plane (x' = x cos + z sin, z' = -x sin + z cos).
  return {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

glm::vec2 FromBoxFrame(glm::vec2 q, glm::vec2 center, float yawDegrees) {
  const float a = glm::radians(yawDegrees);
  return center + glm::vec2(q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a));
}

float BoxDistance(glm::vec2 q, glm::vec2 h) {
  const glm::vec2 d = glm::abs(q) - h;
  return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

float PointSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Whether the segment crosses the axis-aligned box [-h, h] (slab test).
bool SegmentHitsBox(glm::vec2 a, glm::vec2 b, glm::vec2 h) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const glm::vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (std::abs(a[axis]) > h[axis]) return false;
      continue;
    }
    float lo = (-h[axis] - a[axis]) / d[axis];
    float hi = (h[axis] - a[axis]) / d[axis];
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

NavObstacle NavObstacle::Circle(glm::vec2 center, float radius) {
  NavObstacle o;
  o.shape = Shape::Circle;
  o.center = center;
  o.radius = radius;
  return o;
}

NavObstacle NavObstacle::Box(glm::vec2 center, glm::vec2 halfSize, float yawDegrees) {
  NavObstacle o;
  o.shape = Shape::Box;
  o.center = center;
  o.halfSize = halfSize;
  o.yawDegrees = yawDegrees;
  return o;
}

float NavObstacle::SignedDistance(glm::vec2 p, float margin) const {
  if (shape == Shape::Circle) return glm::length(p - center) - radius - margin;
  return BoxDistance(ToBoxFrame(p, center, yawDegrees), halfSize) - margin;
}

glm::vec2 NavObstacle::PushOut(glm::vec2 p, float margin) const {
  // A hair beyond the outline, so that the result tests as outside.
  const float reach = margin + 1e-4f * std::max(1.0f, margin);
  if (SignedDistance(p, margin) >= 0.0f) return p;
  if (shape == Shape::Circle) {
    glm::vec2 away = p - center;
    const float len = glm::length(away);
    away = len > 1e-6f ? away / len : glm::vec2(1.0f, 0.0f);
    return center + away * (radius + reach);
  }
  const glm::vec2 q = ToBoxFrame(p, center, yawDegrees);
  const glm::vec2 h = halfSize;
  const bool inside = std::abs(q.x) <= h.x && std::abs(q.y) <= h.y;
  glm::vec2 out;
  if (inside) {
    // Leave through the nearest side.
    const float dx = h.x - std::abs(q.x);
    const float dz = h.y - std::abs(q.y);
    out = q;
    if (dx <= dz) {
      out.x = (q.x < 0.0f ? -1.0f : 1.0f) * (h.x + reach);
    } else {
      out.y = (q.y < 0.0f ? -1.0f : 1.0f) * (h.y + reach);
    }
  } else {
    const glm::vec2 onBox = glm::clamp(q, -h, h);
    out = onBox + glm::normalize(q - onBox) * reach;
  }
  return FromBoxFrame(out, center, yawDegrees);
}

bool NavObstacle::BlocksSegment(glm::vec2 a, glm::vec2 b, float margin) const {
  const float fromCenter = PointSegmentDistance(center, a, b);
  if (shape == Shape::Circle) return fromCenter < radius + margin;
  // Most segments pass far from a box: its bounding circle settles those without turning.
  if (fromCenter >= glm::length(halfSize) + margin) return false;
  const glm::vec2 qa = ToBoxFrame(a, center, yawDegrees);
  const glm::vec2 qb = ToBoxFrame(b, center, yawDegrees);
  if (SegmentHitsBox(qa, qb, halfSize)) return true;
  // Apart from a crossing, the nearest approach of a segment and a box is at an end of the
  // segment or at a corner of the box.
  float nearest = std::min(BoxDistance(qa, halfSize), BoxDistance(qb, halfSize));
  const std::array<glm::vec2, 4> corners{glm::vec2(halfSize.x, halfSize.y), glm::vec2(-halfSize.x, halfSize.y),
                                         glm::vec2(-halfSize.x, -halfSize.y), glm::vec2(halfSize.x, -halfSize.y)};
  for (const glm::vec2& c : corners) nearest = std::min(nearest, PointSegmentDistance(c, qa, qb));
  return nearest < margin;
}

}  // namespace dy
