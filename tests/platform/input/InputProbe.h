/*
 * Helpers that let tests look at Input as a whole. Read copies all that one frame shows into a
 * plain value, which can be compared in one check and printed when it differs. ZoomReader plays
 * the part of a camera, consuming the touches of successive frames and turning the change in
 * finger distance into a field of view.
 */
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/GlfwInput.h"
#include "platform/input/Input.h"

namespace dy::test {

// Everything Input shows for one frame, comparable as a whole.
struct FrameState {
  std::vector<Touch> touches;
  glm::vec2 pointer{0.0f};
  bool held = false;
  bool down = false;
  bool up = false;
  std::optional<glm::vec2> tap;
};

inline bool operator==(const FrameState& a, const FrameState& b) {
  // Floats are compared exactly, without tolerance, so both sides must arrive at a position by the
  // same arithmetic.
  return a.touches == b.touches && a.pointer == b.pointer && a.held == b.held && a.down == b.down && a.up == b.up &&
         a.tap == b.tap;
}

inline std::ostream& operator<<(std::ostream& out, const FrameState& s) {
  out << "{touches:";
  for (const Touch& t : s.touches) {
    out << " [id " << t.fingerId << " at " << t.position.x << "," << t.position.y << " d " << t.deltaPosition.x << ","
        << t.deltaPosition.y << " phase " << static_cast<int>(t.phase) << "]";
  }
  out << " pointer " << s.pointer.x << "," << s.pointer.y << " held " << s.held << " down " << s.down << " up " << s.up;
  if (s.tap) out << " tap " << s.tap->x << "," << s.tap->y;
  return out << "}";
}

// Call it after BeginFrame. The result is a copy, so it stays valid when the Input moves on.
inline FrameState Read(const Input& input) {
  FrameState s;
  for (int i = 0; i < input.GetTouchCount(); ++i) s.touches.push_back(input.GetTouch(i));
  s.pointer = input.GetPointerPosition();
  s.held = input.GetMouseButton();
  s.down = input.GetMouseButtonDown();
  s.up = input.GetMouseButtonUp();
  s.tap = input.GetTap();
  return s;
}

// The two-finger zoom a camera does: the frame a second finger lands only remembers the fingers;
// later frames change the field of view by the change in their distance / 20, kept in [40, 90].
struct ZoomReader {
  float fov = 60.0f;
  Touch old0;
  Touch old1;
  // Starts larger than any real distance, so the first two-finger frame replaces it.
  float smallestSpread = 1e9f;

  void Frame(const Input& input) {
    if (input.GetTouchCount() != 2) return;
    const Touch& t0 = input.GetTouch(0);
    const Touch& t1 = input.GetTouch(1);
    smallestSpread = std::min(smallestSpread, glm::distance(t0.position, t1.position));
    if (t1.phase == TouchPhase::Began) {
      old0 = t0;
      old1 = t1;
      return;
    }
    const float before = glm::distance(old0.position, old1.position);
    const float now = glm::distance(t0.position, t1.position);
    // Spreading the fingers from 200 to 300 pixels gives (200 - 300) / 20 = -5, so 60 becomes 55:
    // fingers apart zooms in.
    const float candidate = (before - now) / 20.0f + fov;
    // A step past the limit is dropped, not clamped: at 42, a change of -5 would give 37, so the
    // value stays 42.
    if (candidate >= 40.0f && candidate <= 90.0f) fov = candidate;
    // The fingers are remembered even when the step was refused, so the next change counts from
    // here and refused movement does not pile up.
    old0 = t0;
    old1 = t1;
  }
};

}  // namespace dy::test
