#include "ui/SceneUiRotate.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Remap.h"

namespace dy {

namespace {

// The rotation whose forward (+z) is `forward`, keeping world up as up where it can.
glm::quat LookRotation(glm::vec3 forward) {
  forward = glm::normalize(forward);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  if (glm::length(glm::cross(up, forward)) < 1e-5f) {
    // Looking straight up or down: any turn about the view axis will do; keep it stable.
    return glm::quatLookAtLH(forward, glm::vec3(0.0f, 0.0f, 1.0f));
  }
  return glm::quatLookAtLH(forward, up);
}

}  // namespace

void SceneUiRotate::Start() {
  Scene* scene = GetNode().GetScene();
  SceneManager* scenes = scene ? scene->GetManager() : nullptr;
  Camera* camera = scenes ? Camera::FindMain(*scenes) : nullptr;
  if (camera == nullptr) return;
  m_Camera = camera->GetNode().GetHandle();
  if (auto* canvas = GetNode().GetComponent<Canvas>()) canvas->worldCamera = m_Camera;
}

void SceneUiRotate::LateUpdate() {
  Node* camera = m_Camera.Get();
  if (camera == nullptr) return;
  const glm::vec3 forward = camera->GetForward();
  if (glm::length(forward) < 1e-6f || !std::isfinite(forward.x)) return;
  // Re-aimed only when the camera turned or something else turned the panel (a parent, a
  // tween): setting the rotation marks the whole canvas below for a new layout and transforms.
  Node& node = GetNode();
  if (aimed_ && forward == aimedForward_ && node.GetRotation() == aimedRotation_) return;
  node.SetRotation(LookRotation(forward));
  aimed_ = true;
  aimedForward_ = forward;
  aimedRotation_ = node.GetRotation();
}

void SceneUiRotate::OnCloned(const CloneMap& map) { m_Camera = RemapHandle(m_Camera, map); }

}  // namespace dy
