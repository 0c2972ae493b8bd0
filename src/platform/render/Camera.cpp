#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"
#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

float Aspect(glm::vec2 screenSize) { return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f; }

// Every live camera of every app, so that finding the main one rarely needs a walk of the scenes.
LiveList<Camera>& LiveCameras() {
  static LiveList<Camera> cameras;
  return cameras;
}

Camera* WalkForMain(SceneManager& scenes) {
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  for (Scene* scene : scenes.GetLoadedScenes()) {
    scene->ForEachNode([&](Node& node) {
      if (tagged != nullptr) return;
      auto* camera = node.GetComponent<Camera>();
      if (camera == nullptr || !camera->IsActiveAndEnabled()) return;
      if (node.CompareTag("MainCamera"))
        tagged = camera;
      else if (first == nullptr)
        first = camera;
    });
    if (tagged != nullptr) return tagged;
  }
  return first;
}

}  // namespace

Camera::~Camera() { LiveCameras().Remove(*this); }

void Camera::OnEnable() { LiveCameras().Add(*this); }

void Camera::OnDisable() { LiveCameras().Remove(*this); }

Camera* Camera::FindMain(SceneManager& scenes) {
  // The answer of the walk, found among the live cameras when it is plain which one it is: the
  // only camera, or the only tagged one; otherwise tree order decides and the walk runs.
  Camera* only = nullptr;
  Camera* onlyTagged = nullptr;
  int count = 0;
  int tagged = 0;
  for (Camera* camera : LiveCameras().Items()) {
    const Scene* scene = camera->GetNode().GetScene();
    if (scene == nullptr || scene->GetManager() != &scenes || !camera->IsActiveAndEnabled()) continue;
    ++count;
    only = camera;
    if (camera->GetNode().CompareTag("MainCamera")) {
      ++tagged;
      onlyTagged = camera;
    }
  }
  if (tagged == 1) return onlyTagged;
  if (count <= 1) return only;
  return WalkForMain(scenes);
}

glm::mat4 Camera::GetView() const {
  const Node& node = GetNode();
  // Scale on the camera's node does not zoom: build the view from position and rotation only.
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), node.GetPosition()) * glm::mat4_cast(node.GetRotation());
  // GL's eye space looks down -z; ours looks along +z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::GetProjection(glm::vec2 screenSize) const {
  const float aspect = Aspect(screenSize);
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
  const glm::mat4 inverse = glm::inverse(GetViewProjection(screenSize));
  const glm::vec2 ndc = screenPoint / glm::max(screenSize, glm::vec2(1.0f)) * 2.0f - 1.0f;
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = glm::vec3(nearPoint);
  ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const {
  const glm::vec4 eye = GetView() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = GetProjection(screenSize) * eye;
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  return {(ndc + 1.0f) * 0.5f * screenSize, -eye.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint, glm::vec2 screenSize) const {
  const Ray ray = ScreenPointToRay(glm::vec2(screenPoint), screenSize);
  // The ray starts on the near plane; walk along it until the depth along forward is z.
  const glm::vec3 forward = GetNode().GetForward();
  const float depthPerUnit = glm::dot(ray.direction, glm::normalize(forward));
  const float originDepth = glm::dot(ray.origin - GetNode().GetPosition(), glm::normalize(forward));
  if (std::abs(depthPerUnit) < 1e-6f) return ray.origin;
  return ray.GetPoint((screenPoint.z - originDepth) / depthPerUnit);
}

void Camera::Dump(nlohmann::json& out) const {
  out["fieldOfView"] = fieldOfView;
  out["orthographic"] = orthographic;
  // With the node's position, what a reader needs to cast a ray through any pixel.
  const Node& node = GetNode();
  const auto vec = [](glm::vec3 v) { return nlohmann::json{v.x, v.y, v.z}; };
  out["right"] = vec(node.GetRight());
  out["up"] = vec(node.GetUp());
  out["forward"] = vec(node.GetForward());
}

}  // namespace dy
