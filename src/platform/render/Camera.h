#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/Ray.h"

namespace dy {

class SceneManager;

// A perspective (or orthographic) camera looking along its node's forward (+z) axis, y up.
// Pure math: the headless host aims rays with it without any GL.
// Screen points are pixels from the bottom-left corner of the drawable.
class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  glm::vec4 clearColor{0.05f, 0.07f, 0.12f, 1.0f};
  // Bit n set: nodes on layer n are drawn.
  unsigned cullingMask = ~0u;

  // The active camera on a node tagged "MainCamera", else the first active camera; null if none.
  static Camera* FindMain(SceneManager& scenes);

  glm::mat4 GetView() const;
  glm::mat4 GetProjection(glm::vec2 screenSize) const;
  glm::mat4 GetViewProjection(glm::vec2 screenSize) const { return GetProjection(screenSize) * GetView(); }
  // From the near plane through the screen point.
  Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;
  // x, y in pixels from the bottom-left; z = distance in front of the camera (negative behind).
  glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const;
  // The inverse: a screen point at distance z in front of the camera.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint, glm::vec2 screenSize) const;

  std::string TypeName() const override { return "Camera"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;
  void OnEnable() override;
  void OnDisable() override;

  Camera() = default;
  Camera(const Camera&) = default;
  Camera& operator=(const Camera&) = delete;
  ~Camera() override;

 private:
  friend class LiveList<Camera>;
  LiveSlot liveSlot_;
};

}  // namespace dy
