#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/render/Mesh.h"

namespace dy {

enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Torus, Capsule, Plane };

// Procedural meshes, centred on the origin, y up. Default sizes:
//   Box      1 x 1 x 1
//   Sphere   diameter 1
//   Cylinder diameter 1, height 2
//   Cone     base diameter 1, height 1 (apex up)
//   Torus    outer diameter 1, tube diameter 0.3, lying in the x-z plane
//   Capsule  diameter 1, height 2
//   Plane    10 x 10 in the x-z plane, facing up
namespace Primitives {

std::shared_ptr<Mesh> MakeBox(glm::vec3 size = glm::vec3(1.0f));
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 20, int rings = 14);
std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 20);
std::shared_ptr<Mesh> MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 20);
std::shared_ptr<Mesh> MakeTorus(float majorRadius = 0.35f, float minorRadius = 0.15f, int segments = 24,
                                int sides = 12);
std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 20, int capRings = 6);
std::shared_ptr<Mesh> MakePlane(float size = 10.0f, int subdivisions = 1);

// The default-sized mesh of a type, made once and shared.
std::shared_ptr<const Mesh> Get(PrimitiveType type);
// "box", "sphere", ... (as templates name them).
std::optional<PrimitiveType> Parse(std::string_view name);
std::string_view Name(PrimitiveType type);

}  // namespace Primitives
}  // namespace dy
