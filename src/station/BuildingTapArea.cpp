/*
 * Gives a building one fixed box as its world shape, but answers rays with the nearest hit on the
 * parts it draws. Raycast goes through the mesh renderers below the building, and Answers drops
 * those that belong to something else.
 */
#include "station/BuildingTapArea.h"

#include <nlohmann/json.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

// Whether the drawn part on `part` is the building's own to answer for, looking up to `building`.
bool Answers(const Node& part, const Node& building) {
  if (part.CompareTag("Spaceship") || part.GetLayer() == Physics::kIgnoreTapLayer) return false;
  // The climb stops below `building`, so the building's own collider does not rule out its parts.
  for (const Node* at = &part; at != nullptr && at != &building; at = at->GetParent()) {
    // A collider on this layer does not claim the part, but the parents above it are still
    // checked.
    if (at->GetLayer() == Physics::kIgnoreTapLayer) continue;
    for (const auto& component : at->GetComponents()) {
      const auto* collider = dynamic_cast<const Collider*>(component.get());
      if (collider != nullptr && collider->IsEnabled()) return false;
    }
  }
  return true;
}

}  // namespace

Shape BuildingTapArea::GetWorldShape() const { return WorldBoxShape(GetNode(), center, size); }

std::optional<RayHit> BuildingTapArea::Raycast(const Ray& ray) const {
  const Node& building = GetNode();
  std::optional<RayHit> nearest;
  for (const MeshRenderer* renderer : building.GetComponentsInChildren<MeshRenderer>(false)) {
    if (!renderer->IsEnabled() || !Answers(renderer->GetNode(), building)) continue;
    const Bounds& box = renderer->GetLocalBounds();
    const auto hit = IntersectRay(ray, renderer->GetNode().GetLocalToWorld(), box.center, box.extents);
    // Renderers come in no order of distance, so each hit is compared; on a tie the earlier one
    // stays.
    if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
  }
  return nearest;
}

void BuildingTapArea::Dump(nlohmann::json& out) const {
  Collider::Dump(out);
  out["center"] = {center.x, center.y, center.z};
  out["size"] = {size.x, size.y, size.z};
}

}  // namespace dy
