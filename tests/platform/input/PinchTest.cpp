#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "InputProbe.h"

namespace dy::test {
namespace {

const glm::vec2 kPointer{270, 480};

// Runs frames, feeding each frame's mouse actions first, and gives every frame to the zoom reader.
struct Desk {
  Input input;
  ZoomReader zoom;
  std::vector<FrameState> frames;

  void Frame(const std::function<void(Input&)>& events = {}) {
    if (events) events(input);
    input.BeginFrame();
    zoom.Frame(input);
    frames.push_back(Read(input));
  }
  void Idle(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
};

TEST(WheelPinch, OneStepMakesTwoFingersAroundThePointer) {
  Desk d;
  d.Frame([](Input& in) { in.OnMouseMove(kPointer); });
  d.Frame([](Input& in) { in.OnWheel(1.0f); });
  const float spread = MouseTranslator::kStartSpread;
  const FrameState& landed = d.frames.back();
  ASSERT_EQ(landed.touches.size(), 2u);
  EXPECT_EQ(landed.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(landed.touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(landed.touches[0].fingerId, 0);
  EXPECT_EQ(landed.touches[1].fingerId, 1);
  EXPECT_EQ(landed.touches[0].position, kPointer - glm::vec2(spread / 2, 0));
  EXPECT_EQ(landed.touches[1].position, kPointer + glm::vec2(spread / 2, 0));
  // The emulated fingers are not the primary button and never tap.
  EXPECT_FALSE(landed.down);
  EXPECT_FALSE(landed.held);
  EXPECT_EQ(landed.pointer, kPointer);

  d.Frame();
  const FrameState& spreadOut = d.frames.back();
  ASSERT_EQ(spreadOut.touches.size(), 2u);
  EXPECT_EQ(spreadOut.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(spreadOut.touches[1].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(glm::distance(spreadOut.touches[0].position, spreadOut.touches[1].position),
                  spread + MouseTranslator::kWheelStepPixels);
  EXPECT_EQ(spreadOut.touches[1].deltaPosition, glm::vec2(MouseTranslator::kWheelStepPixels / 2, 0));

  // Quiet frames lift both fingers together, then nothing is left.
  d.Idle(MouseTranslator::kWheelHoldFrames + 2);
  int endedFrames = 0;
  for (const FrameState& f : d.frames) {
    EXPECT_FALSE(f.down || f.up || f.tap.has_value());
    if (f.touches.size() == 2 && f.touches[0].phase == TouchPhase::Ended) {
      ++endedFrames;
      EXPECT_EQ(f.touches[1].phase, TouchPhase::Ended);
    }
  }
  EXPECT_EQ(endedFrames, 1);
  EXPECT_TRUE(d.frames.back().touches.empty());
}

struct ZoomCase {
  const char* what;
  std::vector<float> stepsPerFrame;  // wheel steps sent before each frame (0 = none)
  float fov;                         // the reader's field of view afterwards, from 60
};

TEST(WheelPinch, GivesTheCameraZoomTwoDegreesPerStep) {
  const ZoomCase cases[] = {
      {"one step in", {1}, 58},
      {"one step out", {-1}, 62},
      {"three steps in one event", {3}, 54},
      {"three steps over three frames", {1, 1, 1}, 54},
      {"in and back out", {2, 0, -2}, 60},
      {"a step, a pause long enough to lift, a step", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 56},
      // Far out: the fingers would cross, so the pinch starts over and the zoom carries on.
      {"ten steps out, one a frame", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 80},
      {"ten steps out in one event", {-10}, 80},
      // The camera ignores a change that would take it past its limits rather than clamping.
      {"twenty steps out in one event", {-20}, 60},
  };
  for (const ZoomCase& c : cases) {
    Desk d;
    d.Frame([](Input& in) { in.OnMouseMove(kPointer); });
    for (float steps : c.stepsPerFrame) {
      d.Frame([steps](Input& in) { in.OnWheel(steps); });
    }
    d.Idle(MouseTranslator::kWheelHoldFrames + 3);
    EXPECT_FLOAT_EQ(d.zoom.fov, c.fov) << c.what;
    EXPECT_GE(d.zoom.smallestSpread, MouseTranslator::kMinSpread) << c.what;
    EXPECT_TRUE(d.frames.back().touches.empty()) << c.what;
  }
}

TEST(RightDragPinch, DraggingUpZoomsInAndReleasingLifts) {
  Desk d;
  d.Frame([](Input& in) { in.OnMouseMove(kPointer); });
  d.Frame([](Input& in) { in.OnMouseButton(MouseButton::Right, true); });
  ASSERT_EQ(d.frames.back().touches.size(), 2u);
  EXPECT_FALSE(d.frames.back().down);
  d.Frame([](Input& in) { in.OnMouseMove(kPointer + glm::vec2(0, 50)); });
  EXPECT_FLOAT_EQ(d.zoom.fov, 60.0f - 50.0f * MouseTranslator::kDragScale / 20.0f);
  // Held still for many frames: the pinch stays.
  d.Idle(MouseTranslator::kWheelHoldFrames * 2);
  ASSERT_EQ(d.frames.back().touches.size(), 2u);
  EXPECT_EQ(d.frames.back().touches[0].phase, TouchPhase::Stationary);
  // Dragging down far past the start: restarts keep the fingers apart and the zoom going out.
  for (int i = 1; i <= 10; ++i) {
    d.Frame([i](Input& in) { in.OnMouseMove(kPointer + glm::vec2(0, 50 - 60 * i)); });
  }
  EXPECT_GE(d.zoom.smallestSpread, MouseTranslator::kMinSpread);
  EXPECT_GT(d.zoom.fov, 80.0f);
  d.Frame([](Input& in) { in.OnMouseButton(MouseButton::Right, false); });
  d.Idle(3);
  EXPECT_TRUE(d.frames.back().touches.empty());
  for (const FrameState& f : d.frames) EXPECT_FALSE(f.down || f.up || f.tap.has_value());
}

TEST(WheelPinch, WithTheLeftButtonHeldTheMouseIsTheFirstFinger) {
  Desk d;
  const glm::vec2 spot = kPointer;
  d.Frame([spot](Input& in) {
    in.OnMouseMove(spot);
    in.OnMouseButton(MouseButton::Left, true);
  });
  d.Frame([](Input& in) { in.OnWheel(1.0f); });
  const FrameState& two = d.frames.back();
  ASSERT_EQ(two.touches.size(), 2u);
  EXPECT_EQ(two.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(two.touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(two.touches[1].position, spot + glm::vec2(MouseTranslator::kStartSpread, 0));
  EXPECT_TRUE(two.held);
  d.Frame();
  EXPECT_FLOAT_EQ(d.zoom.fov, 58.0f);
  // Moving the mouse drags the second finger along: no zoom from plain motion.
  d.Frame([spot](Input& in) { in.OnMouseMove(spot + glm::vec2(-40, 25)); });
  EXPECT_FLOAT_EQ(d.zoom.fov, 58.0f);
  // Lifting the left button ends the pinch too; that press was no tap.
  d.Frame([](Input& in) { in.OnMouseButton(MouseButton::Left, false); });
  EXPECT_TRUE(d.frames.back().up);
  EXPECT_FALSE(d.frames.back().tap.has_value());
  d.Idle(2);
  EXPECT_TRUE(d.frames.back().touches.empty());
}

TEST(WheelPinch, ALeftPressDuringAWheelPinchEndsItFirst) {
  Desk d;
  d.Frame([](Input& in) { in.OnMouseMove(kPointer); });
  d.Frame([](Input& in) { in.OnWheel(1.0f); });
  d.Frame([](Input& in) { in.OnMouseButton(MouseButton::Left, true); });
  // The emulated finger 0 and finger 1 lift on this frame; the real press lands on the next.
  ASSERT_EQ(d.frames.back().touches.size(), 2u);
  EXPECT_EQ(d.frames.back().touches[0].phase, TouchPhase::Ended);
  EXPECT_FALSE(d.frames.back().down);
  d.Frame();
  ASSERT_EQ(d.frames.back().touches.size(), 1u);
  EXPECT_EQ(d.frames.back().touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(d.frames.back().touches[0].position, kPointer);
  EXPECT_TRUE(d.frames.back().down);
}

}  // namespace
}  // namespace dy::test
