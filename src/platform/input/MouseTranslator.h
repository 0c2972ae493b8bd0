#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"

namespace dy {

// Turns a desktop mouse into fingers. The left button is finger 0. The wheel and a right-button
// drag make a pinch: two fingers on a horizontal line around the pointer whose distance grows
// when zooming in (wheel up, drag up) and shrinks when zooming out. With the left button held the
// mouse itself is finger 0 and only finger 1 is added. A wheel pinch lifts its fingers after
// kWheelHoldFrames frames without a wheel step.
class MouseTranslator {
 public:
  static constexpr float kStartSpread = 300.0f;     // pixels between the pinch fingers at first
  static constexpr float kMinSpread = 40.0f;        // closer than this, the pinch starts over
  static constexpr float kWheelStepPixels = 40.0f;  // spread change per wheel step
  static constexpr float kDragScale = 1.0f;         // spread change per pixel of right-drag
  static constexpr int kWheelHoldFrames = 6;

  explicit MouseTranslator(std::function<void(const RawEvent&)> sink) : sink_(std::move(sink)) {}

  void Move(glm::vec2 position);
  void Button(MouseButton button, bool pressed);
  void Wheel(float steps);
  // Called once at the start of every frame, before the frame's events are sorted.
  void OnFrame();
  // Forgets buttons and any pinch without emitting anything (their fingers were cancelled).
  void Reset();

  glm::vec2 GetCursor() const { return cursor_; }
  bool IsPinching() const { return pinching_; }

 private:
  void StartPinch(float spread);
  void EndPinch();
  void SetSpread(float spread);
  void EmitPinchFingers(RawEvent::Type type);
  void Emit(RawEvent::Type type, int finger, glm::vec2 position, bool primary);

  std::function<void(const RawEvent&)> sink_;
  glm::vec2 cursor_{0.0f};
  bool left_ = false;
  bool right_ = false;
  bool pinching_ = false;
  bool pinchWithMouse_ = false;  // the left button was held when the pinch began
  glm::vec2 pinchCenter_{0.0f};
  float spread_ = kStartSpread;
  int quietFrames_ = 0;
  float dragAnchorY_ = 0.0f;
  float dragAnchorSpread_ = kStartSpread;
};

}  // namespace dy
