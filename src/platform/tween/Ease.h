#pragma once

#include <string_view>

namespace dy {

// The standard easing curves. Each maps progress 0..1 to 0..1 (the Back and Elastic curves
// overshoot on the way).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// What a tween uses when it is given no ease of its own.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's value at progress t; t is clamped to 0..1.
float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace dy
