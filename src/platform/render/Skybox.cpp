#include "platform/render/Skybox.h"

#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneManager.h"

namespace dy {

Skybox* Skybox::Find(SceneManager& scenes, const Camera* camera) {
  if (camera != nullptr) {
    if (auto* own = camera->GetNode().GetComponent<Skybox>(); own && own->IsActiveAndEnabled() && own->material) {
      return own;
    }
  }
  for (Scene* scene : scenes.GetLoadedScenes()) {
    Skybox* found = nullptr;
    scene->ForEachNode([&](Node& node) {
      auto* sky = node.GetComponent<Skybox>();
      if (sky != nullptr && sky->IsActiveAndEnabled() && sky->material) found = sky;
    });
    if (found != nullptr) return found;
  }
  return nullptr;
}

Skybox& Skybox::ForScene(Scene& scene) {
  Skybox* found = nullptr;
  scene.ForEachNode([&](Node& node) {
    if (found == nullptr) found = node.GetComponent<Skybox>();
  });
  return found != nullptr ? *found : scene.CreateNode("Sky").AddComponent<Skybox>();
}

}  // namespace dy
