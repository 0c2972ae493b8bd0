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
};

}  // namespace dy
