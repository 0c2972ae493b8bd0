#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace dy {

// Clips everything below its node to its rectangle (the viewport of a scroll view).
class RectMask : public Behaviour<RectMask> {
 public:
  std::string TypeName() const override { return "RectMask"; }
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A scroll view: dragging moves `content` inside `viewport` (its own rectangle when unset); when
// let go it coasts and slows down, and springs back when pulled past an end. Switched off, it
// ignores drags and stops where it is.
class ScrollRect : public Behaviour<ScrollRect> {
 public:
  std::string TypeName() const override { return "ScrollRect"; }
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;
  void OnDisable() override;

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool vertical = true;
  bool horizontal = false;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // the part of the speed that is left after one second
  UiEvent<glm::vec2> onValueChanged;

  glm::vec2 GetVelocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool IsDragging() const { return dragging_; }

  // 0 shows the bottom of the content, 1 its top.
  float GetVerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);

  // Called by the event system with the pointer in the viewport's local space.
  void BeginDrag(glm::vec2 localPointer);
  void Drag(glm::vec2 localPointer);
  void EndDrag();
  // Coasting and springing back; once per frame after the pointer events.
  void Tick(float dt);

  RectTransform* GetViewport() const;

 private:
  struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 Size() const { return max - min; }
  };
  Box ViewBounds() const;
  Box ContentBounds() const;
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  void SetContentPosition(glm::vec2 position);
  glm::vec2 Mask(glm::vec2 v) const { return {horizontal ? v.x : 0.0f, vertical ? v.y : 0.0f}; }

  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 prevPosition_{0.0f};
  bool hasPrev_ = false;
};

// Rubber-band resistance of a drag `overStretch` past the end of a view of `viewSize`.
float RubberDelta(float overStretch, float viewSize);
// A critically damped spring step towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace dy
