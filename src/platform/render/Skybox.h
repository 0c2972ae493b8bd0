#pragma once

#include "platform/scene/LiveList.h"

#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace dy {

class SceneManager;
class Scene;
class Camera;

// The scene's sky: a sky material drawn behind everything. A skybox on the camera's own node wins,
// else the last active one of the active scene, else of the surviving nodes.
class Skybox : public Behaviour<Skybox> {
 public:
  std::shared_ptr<Material> material;

  static Skybox* Find(SceneManager& scenes, const Camera* camera);
  // The scene's own skybox, made on a root node "Sky" if it has none: where a level puts its sky.
  static Skybox& ForScene(Scene& scene);
  std::string TypeName() const override { return "Skybox"; }
  bool WantsUpdate() const override { return false; }

  Skybox() = default;
  Skybox(const Skybox&) = default;
  Skybox& operator=(const Skybox&) = delete;
  ~Skybox() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LiveList<Skybox>;
  LiveSlot liveSlot_;
};

}  // namespace dy
