#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

namespace dy {

// Draws a mesh with one material per slot (slot i shades sub-mesh i; extra slots draw the last
// sub-mesh again). Copies of a template share the mesh and the shared materials.
class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material = nullptr);
  explicit MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material = nullptr);
  // A copy shares the materials it points at, but owns none of them: its own GetMaterial() makes
  // its own copy.
  MeshRenderer(const MeshRenderer& other);

  void SetMesh(std::shared_ptr<const Mesh> mesh);
  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }

  // The slots as they are, shared or not.
  const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return materials_; }
  // Replaces every slot; the number of slots becomes materials.size().
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> GetSharedMaterial(int slot = 0) const;
  void SetSharedMaterial(std::shared_ptr<Material> material, int slot = 0);
  int GetMaterialCount() const { return static_cast<int>(materials_.size()); }

  // This renderer's own copy of a slot's material, made on first use; changing it changes only
  // this renderer.
  Material& GetMaterial(int slot = 0);
  // The same copy, for holders that must keep it alive past a later slot change.
  std::shared_ptr<Material> GetMaterialPtr(int slot = 0);
  // Own copies of every slot.
  std::vector<Material*> GetMaterials();
  // The main colour of the first slot's own copy.
  void SetColor(glm::vec4 color) { GetMaterial().SetColor(color); }

  std::string TypeName() const override { return "MeshRenderer"; }
  Kind GetKind() const override { return Kind::Mesh; }
  void Dump(nlohmann::json& out) const override;

 private:
  void EnsureSlot(int slot);
  std::shared_ptr<const Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

}  // namespace dy
