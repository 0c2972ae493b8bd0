#include "platform/input/MouseTranslator.h"

#include <algorithm>

namespace dy {

void MouseTranslator::Emit(RawEvent::Type type, int finger, glm::vec2 position, bool primary) {
  RawEvent e;
  e.type = type;
  e.finger = finger;
  e.position = position;
  e.primary = primary;
  sink_(e);
}

void MouseTranslator::EmitPinchFingers(RawEvent::Type type) {
  if (pinchWithMouse_) {
    Emit(type, 1, cursor_ + glm::vec2(spread_, 0.0f), false);
    return;
  }
  const glm::vec2 half(spread_ * 0.5f, 0.0f);
  Emit(type, 0, pinchCenter_ - half, false);
  Emit(type, 1, pinchCenter_ + half, false);
}

void MouseTranslator::StartPinch(float spread) {
  pinching_ = true;
  pinchWithMouse_ = left_;
  pinchCenter_ = cursor_;
  spread_ = spread;
  quietFrames_ = 0;
  dragAnchorY_ = cursor_.y;
  dragAnchorSpread_ = spread_;
  EmitPinchFingers(RawEvent::Type::Down);
}

void MouseTranslator::EndPinch() {
  if (!pinching_) return;
  EmitPinchFingers(RawEvent::Type::Up);
  pinching_ = false;
}

void MouseTranslator::SetSpread(float spread) {
  if (spread < kMinSpread) {
    // The fingers would meet and cross. Lift them and put them down again far enough apart (a
    // fresh pinch, which a camera does not jump on) for the whole change to follow from there.
    const float change = spread - spread_;
    EndPinch();
    StartPinch(std::max(kStartSpread, kMinSpread - change));
    spread = spread_ + change;
    dragAnchorY_ = cursor_.y;
    dragAnchorSpread_ = spread;
  }
  spread_ = spread;
  EmitPinchFingers(RawEvent::Type::Move);
}

void MouseTranslator::Move(glm::vec2 position) {
  if (position == cursor_) return;
  cursor_ = position;
  if (left_) {
    Emit(RawEvent::Type::Move, 0, cursor_, true);
  } else {
    Emit(RawEvent::Type::Hover, 0, cursor_, true);
  }
  if (!pinching_) return;
  if (right_) {
    SetSpread(dragAnchorSpread_ + (cursor_.y - dragAnchorY_) * kDragScale);
  } else if (pinchWithMouse_) {
    EmitPinchFingers(RawEvent::Type::Move);
  }
}

void MouseTranslator::Button(MouseButton button, bool pressed) {
  if (button == MouseButton::Left) {
    if (pressed == left_) return;
    // The left finger and an emulated finger 0 cannot both be down: a pinch ends first.
    EndPinch();
    left_ = pressed;
    Emit(pressed ? RawEvent::Type::Down : RawEvent::Type::Up, 0, cursor_, true);
    return;
  }
  if (pressed == right_) return;
  right_ = pressed;
  if (pressed) {
    if (!pinching_) StartPinch(kStartSpread);
    dragAnchorY_ = cursor_.y;
    dragAnchorSpread_ = spread_;
  } else {
    EndPinch();
  }
}

void MouseTranslator::Wheel(float steps) {
  if (steps == 0.0f) return;
  // Wide enough at the start that a big step out does not have to start over at once.
  if (!pinching_) StartPinch(std::max(kStartSpread, kMinSpread - steps * kWheelStepPixels));
  quietFrames_ = 0;
  SetSpread(spread_ + steps * kWheelStepPixels);
  if (right_) {
    dragAnchorY_ = cursor_.y;
    dragAnchorSpread_ = spread_;
  }
}

void MouseTranslator::Reset() {
  left_ = false;
  right_ = false;
  pinching_ = false;
}

void MouseTranslator::OnFrame() {
  if (!pinching_ || right_) return;
  if (++quietFrames_ >= kWheelHoldFrames) EndPinch();
}

}  // namespace dy
