/*
 * Holds triangle data, derives bounds and normals from it, picks the coarser version for a small
 * span, and loads the whole from JSON. Loading checks each part before a later step relies on it:
 * vertices first, then indices, sub-meshes, missing normals and lods, with MarkChanged last. The
 * id tells objects apart, while the version tells states of one object apart, so edits must end in
 * MarkChanged to be noticed.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include <nlohmann/json.hpp>

namespace dy {
namespace {

std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

// Appends the numbers under `key` to `out`. A missing key succeeds and leaves `out` empty, which
// is how FromJson recognises optional data that was not given. The count must be a multiple of
// `perItem`: 7 numbers at 3 per item fail.
bool ReadFloats(const nlohmann::json& data, const char* key, size_t perItem, std::vector<float>& out,
                std::string* error) {
  // Must come before the lookup: operator[] on a const json object may not be given a missing key.
  if (!data.contains(key)) return true;
  const auto& list = data[key];
  if (!list.is_array()) return Fail(error, std::string(key) + " is not a list");
  if (list.size() % perItem != 0) return Fail(error, std::string(key) + " does not hold whole items");
  out.reserve(list.size());
  for (const auto& v : list) {
    if (!v.is_number()) return Fail(error, std::string(key) + " holds a value that is not a number");
    out.push_back(v.get<float>());
  }
  return true;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// A copy is a new object to anything that keys on the id: it takes a fresh one and its version
// starts at 0.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      indices(other.indices),
      subMeshes(other.subMeshes),
      lods(other.lods),
      id_(NextMeshId()),
      bounds_(other.bounds_) {}

// Keeps this mesh's id, since the object is the same, and raises the version because its data is
// not. Self-assignment changes nothing and leaves the version alone.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices = other.vertices;
  indices = other.indices;
  subMeshes = other.subMeshes;
  lods = other.lods;
  bounds_ = other.bounds_;
  ++version_;
  return *this;
}

const Mesh& Mesh::ForSpan(float span) const {
  const Mesh* chosen = this;
  for (const MeshLod& lod : lods) {
    // No early exit: the last match wins, which is the coarsest because `below` shrinks along the
    // list. With limits 0.2 and 0.05, a span of 0.1 picks the first lod, 0.03 the second, and
    // exactly 0.2 keeps this mesh.
    if (lod.mesh && span < lod.below) chosen = lod.mesh.get();
  }
  return *chosen;
}

SubMesh Mesh::GetSubMesh(int index) const {
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  const int last = static_cast<int>(subMeshes.size()) - 1;
  // Out-of-range indices are clamped: with two sub-meshes, 5 gives the last one and -1 the first.
  return subMeshes[static_cast<size_t>(index < 0 ? 0 : (index > last ? last : index))];
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex rather than zero, so a mesh away from the origin does not get a box
  // stretched to it.
  glm::vec3 lo = vertices.front().position;
  glm::vec3 hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

// Every index must already name a vertex, as none is checked here. One or two indices left over
// after the last whole triangle are ignored.
void Mesh::RecalculateNormals() {
  for (Vertex& v : vertices) v.normal = glm::vec3(0.0f);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex& a = vertices[indices[i]];
    Vertex& b = vertices[indices[i + 1]];
    Vertex& c = vertices[indices[i + 2]];
    // Unnormalised: larger faces weigh more.
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (Vertex& v : vertices) {
    const float len = glm::length(v.normal);
    // A vertex that no triangle uses, or whose faces cancel out, has a zero sum; it gets the up
    // axis instead of a division by zero.
    v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& data, std::string* error) {
  if (!data.is_object()) {
    Fail(error, "mesh data is not an object");
    return nullptr;
  }
  std::vector<float> positions, normals, uvs;
  if (!data.contains("positions")) {
    Fail(error, "mesh data has no positions");
    return nullptr;
  }
  if (!ReadFloats(data, "positions", 3, positions, error) || !ReadFloats(data, "normals", 3, normals, error) ||
      !ReadFloats(data, "uvs", 2, uvs, error)) {
    return nullptr;
  }
  const size_t count = positions.size() / 3;
  if (!normals.empty() && normals.size() / 3 != count) {
    Fail(error, "normals and positions differ in count");
    return nullptr;
  }
  if (!uvs.empty() && uvs.size() / 2 != count) {
    Fail(error, "uvs and positions differ in count");
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = data.value("name", std::string("Mesh"));
  mesh->vertices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Vertex& v = mesh->vertices[i];
    v.position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    if (!normals.empty()) v.normal = {normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
    if (!uvs.empty()) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
  }
  // A missing list counts as empty, so a mesh without triangles is accepted.
  const auto& indexList = data.value("indices", nlohmann::json::array());
  if (!indexList.is_array() || indexList.size() % 3 != 0) {
    Fail(error, "indices do not form whole triangles");
    return nullptr;
  }
  for (const auto& idx : indexList) {
    // The type is tested first, since get throws on a non-number. The range is tested before
    // narrowing to 32 bits: with 4 vertices, 0 to 3 pass, while -1 and 4 fail.
    if (!idx.is_number_integer() || idx.get<long long>() < 0 || idx.get<long long>() >= static_cast<long long>(count)) {
      Fail(error, "an index is not a vertex of the mesh");
      return nullptr;
    }
    mesh->indices.push_back(idx.get<std::uint32_t>());
  }
  if (data.contains("subMeshes")) {
    const auto& list = data["subMeshes"];
    if (!list.is_array()) {
      Fail(error, "subMeshes is not a list");
      return nullptr;
    }
    for (const auto& range : list) {
      // In parsed JSON, a negative number or one with a decimal point, such as -3 or 3.0, is not
      // unsigned and is refused here.
      if (!range.is_array() || range.size() != 2 || !range[0].is_number_unsigned() || !range[1].is_number_unsigned()) {
        Fail(error, "a sub-mesh is not a [firstIndex, indexCount] pair");
        return nullptr;
      }
      const auto first = range[0].get<std::uint64_t>();
      const auto n = range[1].get<std::uint64_t>();
      if (first + n > mesh->indices.size() || n % 3 != 0) {
        Fail(error, "a sub-mesh lies outside the index list");
        return nullptr;
      }
      mesh->subMeshes.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(n)});
    }
  }
  // Has to wait until the indices have been checked, because RecalculateNormals uses them
  // unchecked.
  if (normals.empty()) mesh->RecalculateNormals();
  if (data.contains("lods")) {
    const auto& list = data["lods"];
    if (!list.is_array()) {
      Fail(error, "lods is not a list");
      return nullptr;
    }
    float last = 1.0e30f;
    for (const auto& entry : list) {
      if (!entry.is_object() || !entry.contains("below") || !entry["below"].is_number() || !entry.contains("mesh")) {
        Fail(error, "a lod is not {below, mesh}");
        return nullptr;
      }
      const float below = entry["below"].get<float>();
      // ForSpan relies on this strict descent: limits 0.2, 0.05 pass, while 0.05, 0.2 or a
      // repeated 0.2 fail. The negated test also refuses NaN.
      if (!(below > 0.0f) || below >= last) {
        Fail(error, "lods must go from finest to coarsest, each below a smaller span");
        return nullptr;
      }
      // ForSpan looks one level deep, so nested lods would never be drawn; this also stops the
      // recursion below after one step.
      if (entry["mesh"].contains("lods")) {
        Fail(error, "a lod has lods of its own");
        return nullptr;
      }
      // Collected separately so the reason can be prefixed, as in "lod: mesh data has no
      // positions".
      std::string inner;
      std::shared_ptr<Mesh> lod = FromJson(entry["mesh"], &inner);
      if (!lod) {
        Fail(error, "lod: " + inner);
        return nullptr;
      }
      // A material slot must select a matching range whichever version is drawn.
      if (lod->GetSubMeshCount() != mesh->GetSubMeshCount()) {
        Fail(error, "a lod has another number of sub-meshes");
        return nullptr;
      }
      mesh->lods.push_back({std::move(lod), below});
      last = below;
    }
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace dy
