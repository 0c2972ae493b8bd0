/*
 * Checks the easing curves by their end points, by known values and by their shape over the whole
 * range. The tests loop over one table of curves, and two small predicates tell which of them may
 * leave 0..1 or run backwards on the way. Trace messages carry the curve's name, as a failure
 * inside a loop would not show which one it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/tween/Ease.h"

namespace dy {
namespace {

// Kept by hand: a curve missing here is skipped by the end point and shape tests.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

bool Overshoots(Ease e) {
  return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
         e == Ease::OutElastic || e == Ease::InOutElastic;
}
bool Bounces(Ease e) { return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce; }

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
  std::set<std::string> names;
  for (const Ease e : kAll) {
    SCOPED_TRACE(std::string(EaseName(e)));
    names.insert(std::string(EaseName(e)));
    // The end points are compared exactly, without a tolerance, so a finished tween lands on its
    // target value and not merely close to it.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
  }
  EXPECT_EQ(names.size(), std::size(kAll)) << "every curve has its own name";
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The sine and cosine of 45 degrees, which the sine curves meet halfway.
  const float s = std::sqrt(0.5f);
  // Worked from the formulas: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InExpo at 0.5 is 2
  // to the power -5, or 1/32. InBounce at 0.5 is 1 minus OutBounce at 0.5: 1 - 0.765625 =
  // 0.234375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1.0f - s},
      {Ease::OutSine, 0.5f, s},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, (1.0f - s) / 2.0f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 1.0f - 1.0f / 32.0f},
      {Ease::InExpo, 0.5f, 1.0f / 32.0f},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, ShapesOverTheWholeRange) {
  for (const Ease e : kAll) {
    SCOPED_TRACE(std::string(EaseName(e)));
    float lowest = 0.0f;
    float highest = 1.0f;
    bool monotonic = true;
    float previous = 0.0f;
    for (int i = 1; i <= 200; ++i) {
      const float v = Evaluate(e, static_cast<float>(i) / 200.0f);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      // The small allowance keeps float rounding on flat stretches from counting as a step back.
      if (v < previous - 1e-6f) monotonic = false;
      previous = v;
    }
    if (Overshoots(e)) {
      EXPECT_TRUE(lowest < -0.01f || highest > 1.01f) << "leaves 0..1 on the way";
    } else {
      EXPECT_GE(lowest, -1e-6f);
      EXPECT_LE(highest, 1.0f + 1e-6f);
      // Works both ways: a bouncing curve must fall somewhere, and the remaining ones must not.
      EXPECT_EQ(monotonic, !Bounces(e));
    }
  }
  // OutBack's overshoot is the familiar one: about 10% past the end.
  float peak = 0.0f;
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  // In curves lag, Out curves lead.
  for (const auto& [in, out] : {std::pair{Ease::InQuad, Ease::OutQuad}, std::pair{Ease::InCubic, Ease::OutCubic},
                                std::pair{Ease::InSine, Ease::OutSine}, std::pair{Ease::InExpo, Ease::OutExpo}}) {
    EXPECT_LT(Evaluate(in, 0.3f), 0.3f);
    EXPECT_GT(Evaluate(out, 0.3f), 0.3f);
    // An In curve is its Out curve turned by half a circle: InQuad at 0.3 is 0.09, and OutQuad at
    // 0.7 is 0.91.
    EXPECT_NEAR(Evaluate(in, 0.3f), 1.0f - Evaluate(out, 0.7f), 1e-5f) << "mirror images";
  }
}

}  // namespace
}  // namespace dy
