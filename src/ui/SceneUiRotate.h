#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// Keeps a UI panel floating in the 3-D scene turned the way the camera looks, so it always shows
// its front. It also makes the main camera the panel canvas's event camera, so taps on the panel
// are seen through it.
class SceneUiRotate : public Behaviour<SceneUiRotate> {
 public:
  std::string TypeName() const override { return "SceneUiRotate"; }
  void Start() override;
  // After every update, so the camera has moved for this frame already.
  void LateUpdate() override;
  void OnCloned(const CloneMap& map) override;

  NodeHandle m_Camera;

 private:
  // The camera's forward and the panel's world rotation as the last aim left them.
  bool aimed_ = false;
  glm::vec3 aimedForward_{0.0f};
  glm::quat aimedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dy
