#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace dy {

// A strip of segments through its points (two by default: a beam from one point to another),
// drawn as a ribbon that turns to face the camera.
class LineRenderer : public Behaviour<LineRenderer, Renderer> {
 public:
  LineRenderer();
  LineRenderer(const LineRenderer& other);

  // Points are in world space, or in the node's space when false.
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  // Unlit; its colour multiplies the line's colours. Null: additive white.
  std::shared_ptr<Material> material;

  int GetPositionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  glm::vec3 GetPosition(int index) const;
  void SetPosition(int index, glm::vec3 position);
  // A point in world space whatever useWorldSpace says.
  glm::vec3 GetWorldPosition(int index) const;
  // Keeps the bounds in step after the node has moved (world-space points stay put).
  void RefreshBounds();

  std::string TypeName() const override { return "LineRenderer"; }
  Kind GetKind() const override { return Kind::Line; }
  void Awake() override;
  bool WantsUpdate() const override { return false; }

 private:
  std::vector<glm::vec3> positions_;
  bool awake_ = false;  // world-space bounds need the node, which a detached renderer lacks
};

}  // namespace dy
