/*
 * Ties a collider's registration with the physics to its enabled state; disabling and destruction
 * share one path, which can run twice without harm.
 */
#include "platform/physics/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Node.h"

namespace dy {

Collider::~Collider() { Unregister(); }

Rigidbody* Collider::GetAttachedRigidbody() const { return GetNode().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  App* app = GetApp();
  if (app == nullptr || !app->physics) return;
  physics_ = app->physics;
  app->physics->Register(*this);
}

void Collider::OnDisable() { Unregister(); }

void Collider::Unregister() {
  // The weak pointer lets a collider outlive the physics: lock then yields null and only the local
  // fields are reset.
  if (auto physics = physics_.lock()) physics->Unregister(*this);
  physics_.reset();
  id_ = 0;
  slot_ = -1;
}

void Collider::Dump(nlohmann::json& out) const { out["isTrigger"] = isTrigger; }

}  // namespace dy
