/*
 * Checks, without drawing a frame, the data that rendering starts from: the built-in shapes and
 * their coarser versions, the world bounds a renderer derives from its mesh and node, meshes read
 * from JSON, and materials shared between renderers. Expected values are worked out by hand, in
 * tables where many cases take the same path. The material tests depend on their order, because
 * asking a renderer for its own material changes what it holds from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

void ExpectVec(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct PrimitiveCase {
  PrimitiveType type;
  // Full extent at unit scale, not half of it: the cylinder is 2 tall, the torus 0.3 thick.
  glm::vec3 size;
};

// Every version of a shape, the far ones too, is a closed surface turned outward, without a
// triangle that has no area (the driver would set it up for nothing).
TEST(Primitives, DefaultSizesAndClosedOutwardSurfaces) {
  const PrimitiveCase cases[] = {
      {PrimitiveType::Box, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},   {PrimitiveType::Cylinder, {1, 2, 1}},
      {PrimitiveType::Cone, {1, 1, 1}},    {PrimitiveType::Torus, {1, 0.3f, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
      {PrimitiveType::Plane, {10, 0, 10}},
  };
  for (const PrimitiveCase& c : cases) {
    const auto full = Primitives::Get(c.type);
    ASSERT_TRUE(full) << Primitives::Name(c.type);
    ExpectVec(full->GetBounds().center, glm::vec3(0.0f), 1e-5f, std::string(Primitives::Name(c.type)));
    ExpectVec(full->GetBounds().Size(), c.size, 1e-4f, std::string(Primitives::Name(c.type)));
    // These pointers only borrow: full keeps the mesh and its coarser versions alive, so it has to
    // outlive the list.
    std::vector<const Mesh*> versions{full.get()};
    for (const MeshLod& lod : full->lods) versions.push_back(lod.mesh.get());
    for (size_t level = 0; level < versions.size(); ++level) {
      const Mesh& mesh = *versions[level];
      const std::string name = std::string(Primitives::Name(c.type)) + " level " + std::to_string(level);
      // Fatal, because the loop below reads three indices at a time and would run past the end.
      ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
      glm::vec3 centroidSum(0.0f);
      for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3 cc = mesh.vertices[mesh.indices[i + 2]].position;
        // The cross product is twice the triangle's area long and its direction follows the
        // winding, so swapping two corners would fail the dot product check below. The 1e-4 limit
        // thus means an area of 0.00005.
        const glm::vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-4f) << name << " triangle " << i / 3 << " has no area";
        // Every face turns away from the middle (the plane: upward; the torus: away from its tube).
        const glm::vec3 n = mesh.vertices[mesh.indices[i]].normal;
        EXPECT_GT(glm::dot(face, n), 0.0f) << name << " triangle " << i / 3;
        // Sums doubled areas: the plane comes to (0, 200, 0) here and is halved before the
        // comparison with 100.
        centroidSum += face;
      }
      // A closed surface's face areas cancel out (a triangle left out would show here); the
      // plane's add up to its 100 square units, upward.
      if (c.type == PrimitiveType::Plane)
        ExpectVec(centroidSum * 0.5f, {0, 100, 0}, 1e-2f, name);
      else
        ExpectVec(centroidSum, glm::vec3(0.0f), 1e-3f, name);
      for (const Vertex& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
    }
  }
  EXPECT_EQ(Primitives::Parse("capsule"), PrimitiveType::Capsule);
  EXPECT_FALSE(Primitives::Parse("Capsule").has_value());
  EXPECT_FALSE(Primitives::Parse("pyramid").has_value());
}

// position, euler and scale are the node's local values under a parent that has only a scale;
// center and size are the expected box along the world axes.
struct PlacementCase {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
  glm::vec3 parentScale;
  glm::vec3 center;
  glm::vec3 size;
};

TEST(RendererBounds, FollowTheNodeThroughMoveRotateAndScale) {
  // A unit square turned by 45 degrees has its diagonals along the axes, so the yawed box measures
  // sqrt(2) in x and z. At 90 degrees the two axes swap: scale (4, 1, 2) gives size (2, 1, 4).
  const float d = std::sqrt(2.0f);
  const PlacementCase cases[] = {
      {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
      {"moved", {3, -2, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {3, -2, 5}, {1, 1, 1}},
      {"yaw 45", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {d, 1, d}},
      {"yaw 90 stretched", {1, 0, 0}, {0, 90, 0}, {4, 1, 2}, {1, 1, 1}, {1, 0, 0}, {2, 1, 4}},
      {"parent scale", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}},
      {"pitch 90 tall", {0, 0, 0}, {90, 0, 0}, {1, 5, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 5}},
  };
  for (const PlacementCase& c : cases) {
    App app;
    Node& parent = app.scenes.GetActiveScene().CreateNode("Parent");
    parent.SetLocalScale(c.parentScale);
    Node& node = parent.CreateChild("Box");
    node.SetLocalPosition(c.position);
    node.SetLocalEulerAngles(c.euler);
    node.SetLocalScale(c.scale);
    auto& r = node.AddComponent<MeshRenderer>(PrimitiveType::Box);
    const Bounds b = r.GetWorldBounds();
    ExpectVec(b.center, c.center, 1e-4f, c.name);
    ExpectVec(b.Size(), c.size, 1e-4f, c.name);
  }
}

TEST(RendererBounds, OffCentreMeshKeepsItsOffsetUnderTransform) {
  App app;
  Node& node = app.scenes.GetActiveScene().CreateNode("Cone");
  auto mesh = Primitives::MakeCone();
  for (Vertex& v : mesh->vertices) v.position += glm::vec3(0, 0.5f, 0);  // base on the ground
  mesh->MarkChanged();
  auto& r = node.AddComponent<MeshRenderer>(mesh);
  node.SetPosition({0, 0, 0});
  node.SetEulerAngles({180, 0, 0});  // upside down: hangs below the node
  node.SetLocalScale({2, 2, 2});
  // The raised cone spans y 0 to 1; turned by 180 degrees about x it spans -1 to 0, and doubled -2
  // to 0. Bounds centred on the node would give -1 to 1 instead.
  ExpectVec(r.GetWorldBounds().Min(), {-1, -2, -1}, 1e-4f, "flipped cone");
  ExpectVec(r.GetWorldBounds().Max(), {1, 0, 1}, 1e-4f, "flipped cone");
}

TEST(MeshFromJson, ReadsValidDataAndRefusesBrokenData) {
  // Vertex 2 belongs to the first triangle only, so its computed normal depends on that face
  // alone: (1,0,0) cross (0,1,0) is (0,0,1). A sub-mesh pair is first index, then count.
  const auto good = nlohmann::json::parse(R"({"name": "Wedge", "positions": [0,0,0, 1,0,0, 0,1,0, 0,0,2],
      "indices": [0,1,2, 0,3,1], "subMeshes": [[0,3],[3,3]]})");
  std::string error;
  const auto mesh = Mesh::FromJson(good, &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->name, "Wedge");
  EXPECT_EQ(mesh->GetSubMeshCount(), 2);
  EXPECT_EQ(mesh->GetSubMesh(1).firstIndex, 3u);
  ExpectVec(mesh->GetBounds().Max(), {1, 1, 2}, 1e-6f, "wedge");
  // Without normals they are computed from the faces: the first triangle faces +z.
  ExpectVec(mesh->vertices[2].normal, {0, 0, 1}, 1e-5f, "computed normal");

  // These are all well-formed JSON, so the refusal has to come from FromJson. In turn: no object,
  // no positions, 5 numbers for positions, index 3 with 3 vertices, 2 indices, a negative index,
  // one normal for 3 vertices, a string among the numbers, a range of 6 in 3 indices, a pair
  // without its count.
  const char* broken[] = {
      R"([1,2,3])",
      R"({"indices": [0,1,2]})",
      R"({"positions": [0,0,0, 1,0], "indices": []})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1]})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,-1]})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "normals": [0,1,0], "indices": [0,1,2]})",
      R"({"positions": [0,0,0, 1,0,0, 0,"x",0], "indices": [0,1,2]})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "subMeshes": [[0,6]]})",
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "subMeshes": [[0]]})",
  };
  for (const char* text : broken) {
    // Cleared so that a message left by the case before can't pass for this one's.
    error.clear();
    EXPECT_EQ(Mesh::FromJson(nlohmann::json::parse(text), &error), nullptr) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(MeshRendererMaterials, CopiesShareUntilOneAsksForItsOwn) {
  App app;
  auto shared = Material::MakeLit({1, 0, 0, 1});
  auto mesh = Primitives::Get(PrimitiveType::Sphere);
  Node templ("Meteorite");
  templ.AddComponent<MeshRenderer>(mesh, shared);
  Scene& scene = app.scenes.GetActiveScene();
  Node& a = scene.Instantiate(templ);
  Node& b = scene.Instantiate(templ);
  auto* ra = a.GetComponent<MeshRenderer>();
  auto* rb = b.GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->GetMesh(), rb->GetMesh());
  EXPECT_EQ(ra->GetSharedMaterial(), shared);

  // Writing through the renderer first gives it a copy of its own, so the red material and the
  // other instance stay as they were.
  ra->SetColor({0.5f, 0.5f, 0.5f, 1});
  EXPECT_NE(ra->GetSharedMaterial(), shared);
  EXPECT_EQ(ra->GetSharedMaterial()->GetColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(ra->GetSharedMaterial()->name, "Material (Instance)");
  EXPECT_EQ(shared->GetColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(rb->GetSharedMaterial(), shared);
  // Asking again gives the same copy, not a copy of the copy.
  Material* own = &ra->GetMaterial();
  EXPECT_EQ(&ra->GetMaterial(), own);

  // A copy of a renderer that owns a copy starts shared, and copies again on its own request.
  Node& c = scene.Instantiate(a);
  auto* rc = c.GetComponent<MeshRenderer>();
  // The new renderer holds the very copy that a owns, so until the SetColor below a change to it
  // would show on both.
  EXPECT_EQ(rc->GetSharedMaterial().get(), own);
  rc->SetColor({0, 0, 1, 1});
  EXPECT_NE(rc->GetSharedMaterial().get(), own);
  EXPECT_EQ(own->GetColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NE(own->GetId(), rc->GetSharedMaterial()->GetId());
}

TEST(MeshRendererMaterials, ReplacingEverySlotKeepsTheSlotCount) {
  // A copy of the box is split into two ranges of 18 indices, six triangles each; the mesh from
  // Get stays as it was.
  auto mesh = std::make_shared<Mesh>(*Primitives::Get(PrimitiveType::Box));
  mesh->subMeshes = {{0, 18}, {18, 18}};
  Node node("Building");
  auto& r = node.AddComponent<MeshRenderer>(mesh);
  r.SetSharedMaterial(Material::MakeLit({1, 1, 0, 1}), 1);
  // Slot 2 lies past the two sub-meshes, yet it is kept and counted: the count follows the slots,
  // not the mesh.
  r.SetSharedMaterial(Material::MakeLit({0, 1, 1, 1}), 2);
  ASSERT_EQ(r.GetMaterialCount(), 3);
  const auto ghost = Material::MakeUnlit({0.3f, 1, 0.3f, 0.4f}, BlendMode::Transparent);
  std::vector<std::shared_ptr<Material>> slots(static_cast<size_t>(r.GetMaterialCount()), ghost);
  r.SetSharedMaterials(slots);
  EXPECT_EQ(r.GetMaterialCount(), 3);
  for (const auto& m : r.GetSharedMaterials()) EXPECT_EQ(m, ghost);
  // Own copies of every slot, each separate from the ghost and from each other.
  const auto own = r.GetMaterials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], ghost.get());
  EXPECT_NE(own[0], own[1]);
  EXPECT_TRUE(own[2]->IsTransparent());
  EXPECT_EQ(r.GetSharedMaterial(5), nullptr);

  // A held copy outlives a later replacement of the slots.
  const std::shared_ptr<Material> held = r.GetMaterialPtr(1);
  EXPECT_EQ(held.get(), own[1]);
  // own holds bare pointers, so after this only own[1] is sure to be valid, through held.
  r.SetSharedMaterials({ghost});
  EXPECT_EQ(r.GetMaterialCount(), 1);
  held->SetColor({0.2f, 0.2f, 0.2f, 1});
  EXPECT_EQ(held->GetColor(), glm::vec4(0.2f, 0.2f, 0.2f, 1));
  EXPECT_EQ(ghost->GetColor(), glm::vec4(0.3f, 1, 0.3f, 0.4f));
}

}  // namespace
}  // namespace dy
