#pragma once

#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"

namespace dy {

// A scene with one target node and a tweened float; frames of 1/8 s (exact in binary).
class TweenFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.125f;

  void Frames(int n, float dt = kDt, float timeScale = 1.0f) {
    for (int i = 0; i < n; ++i) tweens.Update(dt * timeScale, dt);
  }
  void Seconds(float seconds, float dt = kDt) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }

  // A tween of `value` bound to `node`.
  Tween Value(float end, float duration) { return ValueOf(value, end, duration); }
  Tween ValueOf(float& v, float end, float duration) {
    return tweens.To<float>(
        node, [&v] { return v; }, [&v](float x) { v = x; }, end, duration);
  }

  SceneManager scenes{nullptr};
  Tweens tweens;
  Node& node = scenes.GetActiveScene().CreateNode("Target");
  float value = 0.0f;
};

}  // namespace dy
