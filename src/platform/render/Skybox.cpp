/*
 * Chooses which sky is drawn and supplies the one a scene owns. Enabled skies sit in a shared
 * list, which lets the lookup avoid walking the node trees unless several candidates compete.
 */
#include "platform/render/Skybox.h"

#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneManager.h"

namespace dy {

namespace {

LiveList<Skybox>& LiveSkies() {
  static LiveList<Skybox> list;
  return list;
}

Skybox* WalkForSky(SceneManager& scenes) {
  for (Scene* scene : scenes.GetLoadedScenes()) {
    Skybox* found = nullptr;
    // Later nodes overwrite earlier ones, so the last usable sky in a scene wins, while the first
    // loaded scene that has one ends the search.
    scene->ForEachNode([&](Node& node) {
      auto* sky = node.GetComponent<Skybox>();
      if (sky != nullptr && sky->IsActiveAndEnabled() && sky->material) found = sky;
    });
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

Skybox::~Skybox() { LiveSkies().Remove(*this); }
void Skybox::OnEnable() { LiveSkies().Add(*this); }
void Skybox::OnDisable() { LiveSkies().Remove(*this); }

Skybox* Skybox::Find(SceneManager& scenes, const Camera* camera) {
  if (camera != nullptr) {
    if (auto* own = camera->GetNode().GetComponent<Skybox>(); own && own->IsActiveAndEnabled() && own->material) {
      return own;
    }
  }
  // The only candidate is the answer; with several, tree order decides and the walk runs.
  Skybox* only = nullptr;
  int count = 0;
  for (Skybox* sky : LiveSkies().Items()) {
    const Scene* scene = sky->GetNode().GetScene();
    // The list is shared by all scene managers, so skies of another manager are skipped here.
    if (scene == nullptr || scene->GetManager() != &scenes || !sky->material) continue;
    only = sky;
    ++count;
  }
  if (count <= 1) return only;
  return WalkForSky(scenes);
}

Skybox& Skybox::ForScene(Scene& scene) {
  Skybox* found = nullptr;
  scene.ForEachNode([&](Node& node) {
    // Takes the first skybox met, even a disabled one or one without a material, so a second is
    // not created beside it.
    if (found == nullptr) found = node.GetComponent<Skybox>();
  });
  return found != nullptr ? *found : scene.CreateNode("Sky").AddComponent<Skybox>();
}

}  // namespace dy
