#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace dy::Primitives {
namespace {

constexpr float kTau = glm::two_pi<float>();

struct Surface {
  glm::vec3 position;
  glm::vec3 normal;
};

// Adds a (cols x rows) grid of quads whose corners come from `at(u, v)`, u and v in [0, 1].
void AddGrid(Mesh& mesh, int cols, int rows, const std::function<Surface(float, float)>& at) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      const float u = static_cast<float>(c) / static_cast<float>(cols);
      const float v = static_cast<float>(r) / static_cast<float>(rows);
      const Surface s = at(u, v);
      mesh.vertices.push_back({s.position, s.normal, {u, v}});
    }
  }
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::uint32_t i = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
      mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + stride + 1, i, i + stride + 1, i + stride});
    }
  }
}

// A flat disc at height y facing up (normalY = 1) or down (-1).
void AddDisc(Mesh& mesh, float radius, float y, float normalY, int segments) {
  const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  const glm::vec3 n(0.0f, normalY, 0.0f);
  mesh.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec2 d(std::cos(a), std::sin(a));
    mesh.vertices.push_back({{d.x * radius, y, d.y * radius}, n, d * 0.5f + 0.5f});
  }
  for (int i = 0; i < segments; ++i) {
    const auto k = centre + 1 + static_cast<std::uint32_t>(i);
    mesh.indices.insert(mesh.indices.end(), {centre, k, k + 1});
  }
}

// Turns every triangle so that it faces along its vertices' normals; the generators above need
// not track winding themselves.
void OrientOutward(Mesh& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  }
}

// Drops the triangles with no area (a grid's row at a pole, where a whole row of corners is one
// point): they show nothing and the driver still sets each one up.
void DropFlatTriangles(Mesh& mesh) {
  std::vector<std::uint32_t> kept;
  kept.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    const float longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
    if (glm::length(glm::cross(b - a, c - a)) <= longest * longest * 1e-5f) continue;
    kept.insert(kept.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
  }
  mesh.indices = std::move(kept);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
  mesh->name = name;
  DropFlatTriangles(*mesh);
  OrientOutward(*mesh);
  mesh->MarkChanged();
  return mesh;
}

glm::vec3 Ring(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

}  // namespace

std::shared_ptr<Mesh> MakeBox(glm::vec3 size) {
  auto mesh = std::make_shared<Mesh>();
  const glm::vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes.
  const std::array<std::array<glm::vec3, 3>, 6> faces{{
      {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}},
  }};
  for (const auto& [n, a, b] : faces) {
    AddGrid(*mesh, 1, 1, [&, n = n, a = a, b = b](float u, float v) {
      return Surface{(n + a * (u * 2.0f - 1.0f) + b * (v * 2.0f - 1.0f)) * h, n};
    });
  }
  return Finish(mesh, "Box");
}

std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  AddGrid(*mesh, segments, rings, [&](float u, float v) {
    const float polar = glm::pi<float>() * v;
    const glm::vec3 n = Ring(kTau * u) * std::sin(polar) + glm::vec3(0.0f, -std::cos(polar), 0.0f);
    return Surface{n * radius, n};
  });
  return Finish(mesh, "Sphere");
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  AddGrid(*mesh, segments, 1, [&](float u, float v) {
    const glm::vec3 n = Ring(kTau * u);
    return Surface{n * radius + glm::vec3(0.0f, -h + v * height, 0.0f), n};
  });
  AddDisc(*mesh, radius, h, 1.0f, segments);
  AddDisc(*mesh, radius, -h, -1.0f, segments);
  return Finish(mesh, "Cylinder");
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  const float h = height * 0.5f;
  // The side's normal leans up by the slope of the cone.
  const float slope = radius / height;
  AddGrid(*mesh, segments, 1, [&](float u, float v) {
    const glm::vec3 d = Ring(kTau * u);
    const glm::vec3 n = glm::normalize(d + glm::vec3(0.0f, slope, 0.0f));
    return Surface{d * radius * (1.0f - v) + glm::vec3(0.0f, -h + v * height, 0.0f), n};
  });
  AddDisc(*mesh, radius, -h, -1.0f, segments);
  return Finish(mesh, "Cone");
}

std::shared_ptr<Mesh> MakeTorus(float majorRadius, float minorRadius, int segments, int sides) {
  auto mesh = std::make_shared<Mesh>();
  AddGrid(*mesh, segments, sides, [&](float u, float v) {
    const glm::vec3 d = Ring(kTau * u);
    const float a = kTau * v;
    const glm::vec3 n = d * std::cos(a) + glm::vec3(0.0f, std::sin(a), 0.0f);
    return Surface{d * majorRadius + n * minorRadius, n};
  });
  return Finish(mesh, "Torus");
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int capRings) {
  auto mesh = std::make_shared<Mesh>();
  const float body = std::max(0.0f, height * 0.5f - radius);
  // Bottom cap, body, top cap as one surface: v walks from the bottom pole to the top pole.
  const int rows = capRings * 2 + 1;
  AddGrid(*mesh, segments, rows, [&](float u, float v) {
    const int row = static_cast<int>(std::lround(v * static_cast<float>(rows)));
    const glm::vec3 d = Ring(kTau * u);
    if (row <= capRings) {
      const float polar = glm::half_pi<float>() * static_cast<float>(row) / static_cast<float>(capRings);
      const glm::vec3 n = d * std::sin(polar) + glm::vec3(0.0f, -std::cos(polar), 0.0f);
      return Surface{n * radius - glm::vec3(0.0f, body, 0.0f), n};
    }
    const float polar =
        glm::half_pi<float>() * (1.0f + static_cast<float>(row - capRings - 1) / static_cast<float>(capRings));
    const glm::vec3 n = d * std::sin(polar) + glm::vec3(0.0f, -std::cos(polar), 0.0f);
    return Surface{n * radius + glm::vec3(0.0f, body, 0.0f), n};
  });
  return Finish(mesh, "Capsule");
}

std::shared_ptr<Mesh> MakePlane(float size, int subdivisions) {
  auto mesh = std::make_shared<Mesh>();
  const int n = std::max(1, subdivisions);
  AddGrid(*mesh, n, n, [&](float u, float v) {
    return Surface{{(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, {0.0f, 1.0f, 0.0f}};
  });
  return Finish(mesh, "Plane");
}

namespace {

// Below these spans of the view's height (of a shape's round size: see MeshLod) the round shapes
// are drawn with fewer facets. Each step is taken where a facet's bulge off the true outline
// (r (1 - cos(pi / segments))) would reach about 3/4 of a pixel on a 960-pixel screen: 12
// segments below 44 pixels across, 8 below 20, 6 below 11. The specks (most of the station's
// lights, 3 pixels or less) keep only their outline; every facet past it costs the driver's
// per-triangle setup and shows nothing.
constexpr float kMediumBelow = 0.045f;
constexpr float kCoarseBelow = 0.02f;
constexpr float kTinyBelow = 0.0115f;
constexpr float kSpeckBelow = 0.0035f;

std::shared_ptr<const Mesh> WithLods(std::shared_ptr<Mesh> mesh, std::shared_ptr<Mesh> medium,
                                     std::shared_ptr<Mesh> coarse, std::shared_ptr<Mesh> tiny,
                                     std::shared_ptr<Mesh> speck = nullptr) {
  mesh->lods = {{std::move(medium), kMediumBelow}, {std::move(coarse), kCoarseBelow}, {std::move(tiny), kTinyBelow}};
  if (speck) mesh->lods.push_back({std::move(speck), kSpeckBelow});
  return mesh;
}

}  // namespace

std::shared_ptr<const Mesh> Get(PrimitiveType type) {
  static const std::array<std::shared_ptr<const Mesh>, 7> meshes{
      MakeBox(),
      WithLods(MakeSphere(), MakeSphere(0.5f, 12, 8), MakeSphere(0.5f, 8, 6), MakeSphere(0.5f, 6, 4),
               MakeSphere(0.5f, 6, 3)),
      WithLods(MakeCylinder(), MakeCylinder(0.5f, 2.0f, 12), MakeCylinder(0.5f, 2.0f, 8), MakeCylinder(0.5f, 2.0f, 6)),
      WithLods(MakeCone(), MakeCone(0.5f, 1.0f, 12), MakeCone(0.5f, 1.0f, 8), MakeCone(0.5f, 1.0f, 6)),
      WithLods(MakeTorus(), MakeTorus(0.35f, 0.15f, 16, 8), MakeTorus(0.35f, 0.15f, 10, 6),
               MakeTorus(0.35f, 0.15f, 8, 4)),
      WithLods(MakeCapsule(), MakeCapsule(0.5f, 2.0f, 12, 4), MakeCapsule(0.5f, 2.0f, 8, 2),
               MakeCapsule(0.5f, 2.0f, 6, 1)),
      MakePlane()};
  return meshes[static_cast<size_t>(type)];
}

namespace {
constexpr std::array<std::pair<std::string_view, PrimitiveType>, 7> kNames{{
    {"box", PrimitiveType::Box},
    {"sphere", PrimitiveType::Sphere},
    {"cylinder", PrimitiveType::Cylinder},
    {"cone", PrimitiveType::Cone},
    {"torus", PrimitiveType::Torus},
    {"capsule", PrimitiveType::Capsule},
    {"plane", PrimitiveType::Plane},
}};
}  // namespace

std::optional<PrimitiveType> Parse(std::string_view name) {
  for (const auto& [text, type] : kNames) {
    if (text == name) return type;
  }
  return std::nullopt;
}

std::string_view Name(PrimitiveType type) { return kNames[static_cast<size_t>(type)].first; }

}  // namespace dy::Primitives
