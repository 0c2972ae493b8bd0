#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Ray.h"

namespace dy {

class Collider;
class Node;

struct RaycastHit {
  Collider* collider = nullptr;
  Node* node = nullptr;  // the collider's node
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// The colliders of the running scenes: ray casts, taps on 3-D nodes and trigger overlaps.
class Physics {
 public:
  static constexpr int kAllLayers = -1;  // bit i of a layer mask stands for layer i
  // Colliders on this layer are never hit by a tap on the 3-D scene (sensing volumes such as the
  // recycle point's triggers, which would otherwise take taps meant for what lies behind them).
  static constexpr int kIgnoreTapLayer = 2;
  static constexpr int kTapLayers = ~(1 << kIgnoreTapLayer);
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  Physics() = default;
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The nearest collider (trigger or not) on a node whose layer is in the mask, no farther than
  // maxDistance along the ray. Colliders the ray starts inside are not hit.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kNoLimit, int layerMask = kAllLayers) const;

  // Delivers a tap along the ray: the hit collider's node, or else its nearest ancestor, that has
  // active components handling taps gets OnTapped on each of them. A node whose handlers all
  // decline passes the tap on to the next such ancestor. Returns the node that took it.
  Node* DispatchTap(const Ray& ray, float maxDistance = kNoLimit, int layerMask = kAllLayers);

  // The frame's trigger step. Every pair of registered colliders in which at least one is a
  // trigger and at least one moves with a body (two colliders of one body never pair) and that
  // has begun to overlap since the last step gets OnTriggerEnter(other) on every active component
  // of both colliders' nodes (and of the body's node when the body sits on an ancestor).
  // A pair that stays overlapping reports once; separating and meeting again reports again, and
  // so does a collider switched off and on while inside.
  void CheckTriggers();

  size_t GetColliderCount() const { return count_; }

 private:
  friend class Collider;
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Compact();

  std::vector<Collider*> colliders_;  // registration order, with holes until compacted
  size_t count_ = 0;
  std::uint32_t nextId_ = 1;
  std::vector<std::uint64_t> overlapping_;  // sorted pair keys from the last trigger step
};

}  // namespace dy
