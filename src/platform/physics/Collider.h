#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/physics/Shapes.h"
#include "platform/scene/Component.h"

namespace dy {

class Physics;
class Rigidbody;

// A solid in its node's local space. While active and enabled it is known to the app's physics:
// ray casts find it, and as a trigger (or against one) it reports the starts of overlaps.
// A collider in a scene with no app or no physics is simply not registered.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}
  ~Collider() override;

  // The solid as the node's transform places it now.
  virtual Shape GetWorldShape() const = 0;
  // Where a ray (with a unit direction) meets the collider, for ray casts and taps; by default the
  // solid itself. A collider standing for a finer shape than its solid answers for that shape.
  virtual std::optional<RayHit> Raycast(const Ray& ray) const { return IntersectRay(ray, GetWorldShape()); }
  // The body this collider moves with: on its node or the nearest ancestor.
  Rigidbody* GetAttachedRigidbody() const;
  bool IsRegistered() const { return id_ != 0; }

  void OnEnable() final;
  void OnDisable() final;
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  bool isTrigger = false;

 private:
  friend class Physics;
  void Unregister();

  std::weak_ptr<Physics> physics_;
  std::uint32_t id_ = 0;  // a fresh id per registration; 0 while not registered
  int slot_ = -1;
};

}  // namespace dy
