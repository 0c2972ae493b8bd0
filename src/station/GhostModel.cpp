#include "station/GhostModel.h"

#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

// Copies the place and meshes of `from` onto `to`, then its children the same way. `to` is never
// active while this runs (the copy hangs under an inactive root), so nothing comes alive early.
void CopyPicture(const Node& from, Node& to, const std::shared_ptr<Material>& material) {
  to.SetLocalPosition(from.GetLocalPosition());
  to.SetLocalRotation(from.GetLocalRotation());
  to.SetLocalScale(from.GetLocalScale());
  for (const auto& component : from.GetComponents()) {
    const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get());
    if (mesh == nullptr) continue;
    auto& copy = to.AddComponent<MeshRenderer>(*mesh);
    if (material != nullptr) {
      const auto slots = static_cast<size_t>(copy.GetMaterialCount());
      copy.SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, material));
    }
  }
  for (int i = 0; i < from.GetChildCount(); ++i) {
    const Node& child = *from.GetChild(i);
    Node& copy = to.CreateChild(child.GetName());
    copy.SetActive(child.IsActiveSelf());
    CopyPicture(child, copy, material);
  }
}

}  // namespace

Node& GhostModel::Copy(const Node& model, Node& parent, const std::shared_ptr<Material>& material) {
  Node& ghost = parent.CreateChild(model.GetName());
  ghost.SetActive(false);
  CopyPicture(model, ghost, material);
  return ghost;
}

}  // namespace dy
