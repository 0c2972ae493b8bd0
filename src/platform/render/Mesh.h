#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/Renderer.h"

namespace dy {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// A range of the index list drawn with one material slot.
struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class Mesh;

// A simpler stand-in for a mesh seen from afar: drawn instead of it once the mesh's middle size
// (of its three, as placed: a rod's girth, a ring's width, a ball's diameter) spans less than
// `below` of the view's height.
struct MeshLod {
  std::shared_ptr<const Mesh> mesh;
  float below = 0.0f;
};

// Triangle mesh data, shared by every renderer (and every copy of a template) that shows it.
// Triangles wind so that the cross product of their first two edges points out of the surface.
// Plain data: the renderer uploads it on first use and again after MarkChanged.
class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  // Empty: the whole index list is one sub-mesh.
  std::vector<SubMesh> subMeshes;
  // Coarser versions, finest first (each with the same sub-meshes); empty: always this one.
  std::vector<MeshLod> lods;
  // The version to draw at a bounding sphere spanning `span` of the view's height.
  const Mesh& ForSpan(float span) const;

  int GetSubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int index) const;
  const Bounds& GetBounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals from the triangles (shared vertices average their faces).
  void RecalculateNormals();
  // Call after editing the data; bounds are recomputed and the GPU copy refreshed.
  void MarkChanged();

  std::uint64_t GetId() const { return id_; }
  unsigned GetVersion() const { return version_; }

  // Mesh data as templates store it:
  //   {"name": "...", "positions": [x, y, z, ...], "normals": [...]?, "uvs": [u, v, ...]?,
  //    "indices": [...], "subMeshes": [[firstIndex, indexCount], ...]?,
  //    "lods": [{"below": span, "mesh": {...}}, ...]?}   (finest first; see MeshLod)
  // Null, with the reason in `error`, for data that does not describe a valid mesh.
  static std::shared_ptr<Mesh> FromJson(const nlohmann::json& data, std::string* error = nullptr);

 private:
  std::uint64_t id_;
  unsigned version_ = 0;
  Bounds bounds_;
};

}  // namespace dy
