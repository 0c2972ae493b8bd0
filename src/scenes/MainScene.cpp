#include "scenes/MainScene.h"

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace dy {
namespace {

void BuildCamera(Scene& scene) {
  // The rig: a pivot at the station's centre with the camera at a fixed offset behind and above.
  Node& rig = scene.CreateNode("CameraRig");
  Node& cameraNode = rig.CreateChild("Main Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetLocalPosition({0.0f, 18.0f, -30.0f});
  cameraNode.LookAt(glm::vec3(0.0f));
  auto& camera = cameraNode.AddComponent<Camera>();
  camera.fieldOfView = 60.0f;
}

}  // namespace

std::vector<SceneStep> MainSceneSteps() { return {BuildCamera}; }

}  // namespace dy
