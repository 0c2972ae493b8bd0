/*
 * Pairs a mesh with a list of material slots that are either shared or this renderer's own. owned_
 * runs parallel to materials_ and records which slots hold a private copy. Every setter marks its
 * slots as shared again, and GetMaterial makes the copy the first time a shared slot is asked for.
 */
#include "platform/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace dy {

// A null material becomes the default one, so slot 0 is filled from the start.
MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material) {
  SetMesh(std::move(mesh));
  SetSharedMaterial(material ? std::move(material) : Material::Default());
}

MeshRenderer::MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material)
    : MeshRenderer(Primitives::Get(primitive), std::move(material)) {}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour<MeshRenderer, Renderer>(other),
      mesh_(other.mesh_),
      materials_(other.materials_),
      owned_(other.materials_.size(), false) {}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  SetLocalBounds(mesh_ ? mesh_->GetBounds() : Bounds{});
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial(int slot) const {
  if (slot < 0 || slot >= GetMaterialCount()) return nullptr;
  return materials_[static_cast<size_t>(slot)];
}

// Grows both lists together. Skipped slots stay null: setting slot 2 on a one-slot renderer leaves
// slot 1 null.
void MeshRenderer::EnsureSlot(int slot) {
  if (slot >= GetMaterialCount()) {
    materials_.resize(static_cast<size_t>(slot) + 1);
    owned_.resize(static_cast<size_t>(slot) + 1, false);
  }
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material, int slot) {
  if (slot < 0) return;
  EnsureSlot(slot);
  materials_[static_cast<size_t>(slot)] = std::move(material);
  owned_[static_cast<size_t>(slot)] = false;
}

// Grows the list if needed and copies the shared material, or the default one for a null slot,
// only once. The reference is good while something still holds that copy; replacing the slot drops
// the renderer's hold on it.
Material& MeshRenderer::GetMaterial(int slot) {
  if (slot < 0) slot = 0;
  EnsureSlot(slot);
  const auto i = static_cast<size_t>(slot);
  if (!owned_[i]) {
    const Material& source = materials_[i] ? *materials_[i] : *Material::Default();
    materials_[i] = source.Instantiate();
    owned_[i] = true;
  }
  return *materials_[i];
}

std::shared_ptr<Material> MeshRenderer::GetMaterialPtr(int slot) {
  // Run first for its effect: it creates the slot and the copy that the next line reads. Both
  // treat a negative slot as 0.
  GetMaterial(slot);
  return materials_[static_cast<size_t>(slot < 0 ? 0 : slot)];
}

std::vector<Material*> MeshRenderer::GetMaterials() {
  std::vector<Material*> out;
  for (int i = 0; i < GetMaterialCount(); ++i) out.push_back(&GetMaterial(i));
  return out;
}

void MeshRenderer::Dump(nlohmann::json& out) const {
  out["mesh"] = mesh_ ? mesh_->name : "";
  auto& list = out["materials"] = nlohmann::json::array();
  // Null slots get an entry too, so positions in the list match slot numbers.
  for (const auto& m : materials_) list.push_back(m ? m->name : "");
  DumpWorldBox(out);
}

}  // namespace dy
