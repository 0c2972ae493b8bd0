#include "app/Gestures.h"

#include <algorithm>
#include <cmath>

#include "app/Session.h"
#include "platform/input/Input.h"

namespace dy {
namespace {

// Two fingers start this far apart for a pinch, around the screen's centre.
constexpr float kPinchStartDistance = 300.0f;

}  // namespace

Gestures::Gestures(Session& session, double dt, std::function<void()> present)
    : session_(session), dt_(dt), present_(std::move(present)) {}

void Gestures::Tick(double seconds) {
  session_.Tick(static_cast<float>(seconds));
  elapsed_ += seconds;
}

void Gestures::Frames(long long n) {
  for (long long i = 0; i < n; ++i) {
    Tick(dt_);
    if (present_) present_();
  }
}

void Gestures::Wait(double seconds) {
  // A count a rounding short of a whole number is that number (2.5 s at 1/60 s is 150 frames).
  const long long whole = static_cast<long long>(std::floor(seconds / dt_ + 1e-6));
  Frames(whole);
  const double rest = seconds - static_cast<double>(whole) * dt_;
  if (rest > 1e-6 * dt_) Tick(rest);
}

void Gestures::Tap(glm::vec2 at) {
  Input& input = *session_.GetApp().input;
  input.InjectPress(at);
  Frames(1);
  input.InjectRelease(at);
  Frames(1);
}

void Gestures::Drag(glm::vec2 from, glm::vec2 to, long long steps) {
  Input& input = *session_.GetApp().input;
  input.InjectPress(from);
  Frames(1);
  for (long long i = 1; i <= steps; ++i) {
    input.InjectMove(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Frames(1);
  }
  input.InjectRelease(to);
  Frames(1);
}

void Gestures::Pinch(float change, long long steps) {
  Input& input = *session_.GetApp().input;
  const glm::vec2 centre = glm::vec2(session_.GetApp().screenSize) * 0.5f;
  // Start wide enough that a closing pinch never crosses the fingers over.
  const float start = std::max(kPinchStartDistance, -change + 40.0f);
  auto place = [&](float distance, int finger) {
    return centre + glm::vec2(finger == 0 ? -0.5f : 0.5f, 0.0f) * distance;
  };
  input.InjectPress(place(start, 0), 0);
  input.InjectPress(place(start, 1), 1);
  Frames(1);
  for (long long i = 1; i <= steps; ++i) {
    const float d = start + change * static_cast<float>(i) / static_cast<float>(steps);
    input.InjectMove(place(d, 0), 0);
    input.InjectMove(place(d, 1), 1);
    Frames(1);
  }
  input.InjectRelease(place(start + change, 0), 0);
  input.InjectRelease(place(start + change, 1), 1);
  Frames(1);
}

}  // namespace dy
