/*
 * Tests the link between a real GLFW window and Input. The fixture opens a hidden window, and its
 * helpers fetch whichever callbacks are installed and call them directly, so no real mouse or
 * keyboard is needed. Events delivered this way become visible once BeginFrame has run, and the
 * tests compare them with injected gestures or with positions converted by Pixels. They also cover
 * attaching, detaching and destroying an Input while its window lives on.
 */
#include <memory>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "InputProbe.h"

namespace dy::test {
namespace {

// A hidden window whose callbacks the test calls itself, as GLFW would from its event loop.
class GlfwInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(glfwInit()) << "no display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // Input needs no graphics context, so none is created and the test does not depend on a GL
    // driver.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window = glfwCreateWindow(540, 960, "input", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The system may grant another size than requested, and on dense screens the framebuffer is
    // larger than the window, so both sizes are read back for the conversion.
    glfwGetWindowSize(window, &windowSize.x, &windowSize.y);
    glfwGetFramebufferSize(window, &framebufferSize.x, &framebufferSize.y);
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed assertion in SetUp, so the window may never have
    // been created.
    if (window != nullptr) glfwDestroyWindow(window);
    glfwTerminate();
  }

  // The callbacks GLFW would call now.
  void Cursor(double x, double y) {
    // GLFW has no getter for callbacks; setting one returns the previous one. The callback is
    // therefore taken out, put back at once and only then called. The other helpers do the same.
    auto fn = glfwSetCursorPosCallback(window, nullptr);
    glfwSetCursorPosCallback(window, fn);
    ASSERT_NE(fn, nullptr);
    fn(window, x, y);
  }
  void Button(int button, int action) {
    auto fn = glfwSetMouseButtonCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, fn);
    ASSERT_NE(fn, nullptr);
    fn(window, button, action, 0);
  }
  void Scroll(double y) {
    auto fn = glfwSetScrollCallback(window, nullptr);
    glfwSetScrollCallback(window, fn);
    ASSERT_NE(fn, nullptr);
    fn(window, 0.0, y);
  }
  void KeyEvent(int key, int action) {
    auto fn = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, fn);
    ASSERT_NE(fn, nullptr);
    fn(window, key, 0, action, 0);
  }
  glm::vec2 Pixels(double x, double y) const { return GlfwInput::ToPixels({x, y}, windowSize, framebufferSize); }

  GLFWwindow* window = nullptr;
  glm::ivec2 windowSize{0};
  glm::ivec2 framebufferSize{0};
};

TEST_F(GlfwInputTest, MouseEventsMatchTheInjectedGesture) {
  Input raw;
  raw.AttachWindow(window);
  Input injected;
  const glm::vec2 a = Pixels(100, 200);
  const glm::vec2 b = Pixels(140, 150);
  // Window y runs down and pixel y runs up. With a 540 x 960 window and an equal framebuffer,
  // (100, 200) becomes (100, 760).
  EXPECT_EQ(a, glm::vec2(100, framebufferSize.y - 200 * framebufferSize.y / windowSize.y));

  Cursor(100, 200);
  // A button event carries no position, so the cursor has to be moved first to say where the press
  // lands.
  Button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  injected.InjectPress(a);
  raw.BeginFrame();
  injected.BeginFrame();
  EXPECT_EQ(Read(raw), Read(injected));
  EXPECT_TRUE(raw.GetMouseButtonDown());

  Cursor(140, 150);
  injected.InjectMove(b);
  raw.BeginFrame();
  injected.BeginFrame();
  EXPECT_EQ(Read(raw), Read(injected));
  ASSERT_EQ(raw.GetTouchCount(), 1);
  EXPECT_GT(raw.GetTouch(0).deltaPosition.y, 0.0f) << "moving up the window is moving up the screen";

  Button(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
  Button(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS);  // not used by the game
  injected.InjectRelease(b);
  raw.BeginFrame();
  injected.BeginFrame();
  EXPECT_EQ(Read(raw), Read(injected));
  EXPECT_TRUE(raw.GetMouseButtonUp());
  raw.DetachWindow();
}

TEST_F(GlfwInputTest, ScrollMakesAPinchAndKeysPressOnce) {
  Input input;
  input.AttachWindow(window);
  // The wheel has no position either; the two simulated fingers are placed around the last cursor
  // position.
  Cursor(270, 480);
  Scroll(1.0);
  input.BeginFrame();
  ASSERT_EQ(input.GetTouchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  const glm::vec2 mid = (input.GetTouch(0).position + input.GetTouch(1).position) * 0.5f;
  EXPECT_EQ(mid, Pixels(270, 480));

  KeyEvent(GLFW_KEY_F8, GLFW_PRESS);
  // The operating system repeats a key that is held, and such repeats must not count as new
  // presses. The A key checks that a key the game does not map is ignored.
  KeyEvent(GLFW_KEY_F8, GLFW_REPEAT);
  KeyEvent(GLFW_KEY_A, GLFW_PRESS);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::F8));
  EXPECT_FALSE(input.GetKeyDown(Key::F5));
  // The pinch began at the starting spread in the frame before; the wheel step widens it only in
  // this one, so that the fingers are first seen landing and then moving.
  EXPECT_FLOAT_EQ(glm::distance(input.GetTouch(0).position, input.GetTouch(1).position),
                  MouseTranslator::kStartSpread + MouseTranslator::kWheelStepPixels);
  KeyEvent(GLFW_KEY_F8, GLFW_RELEASE);
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::F8));
  input.DetachWindow();
}

int chainedCursorCalls = 0;
void CountingCursor(GLFWwindow*, double, double) { ++chainedCursorCalls; }

TEST_F(GlfwInputTest, CallbacksSetBeforeAreChainedAndPutBackOnDetach) {
  glfwSetCursorPosCallback(window, CountingCursor);
  chainedCursorCalls = 0;
  Input input;
  input.AttachWindow(window);
  Cursor(10, 20);
  // Input installed its own callback on top, yet the earlier one must still receive each event
  // exactly once.
  EXPECT_EQ(chainedCursorCalls, 1);
  input.BeginFrame();
  EXPECT_EQ(input.GetPointerPosition(), Pixels(10, 20));

  input.DetachWindow();
  // The setter returns what was installed, which proves that detaching restored the earlier
  // callback; it also sets the same function again for the next step.
  EXPECT_EQ(glfwSetCursorPosCallback(window, CountingCursor), &CountingCursor);
  Cursor(30, 40);
  EXPECT_EQ(chainedCursorCalls, 2);
  input.BeginFrame();
  // After detaching, the move to (30, 40) reaches only the counter, so the pointer stays where it
  // was.
  EXPECT_EQ(input.GetPointerPosition(), Pixels(10, 20));
}

TEST_F(GlfwInputTest, AnInputGoneBeforeItsWindowLeavesNothingToCallInto) {
  auto first = std::make_unique<Input>();
  first->AttachWindow(window);
  // Destroyed without DetachWindow while the window lives on: callbacks that still pointed to this
  // Input would now use freed memory.
  first.reset();
  Cursor(5, 5);  // finds no binding: nothing happens
  Button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);

  // A second Input on the same window takes over cleanly.
  Input second;
  second.AttachWindow(window);
  Cursor(50, 60);
  // The first Input's press must not carry over. This release has no matching press and is
  // dropped, and the press after it starts a fresh touch.
  Button(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);  // its own button was never pressed
  Button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  second.BeginFrame();
  ASSERT_EQ(second.GetTouchCount(), 1);
  EXPECT_EQ(second.GetTouch(0).position, Pixels(50, 60));
  EXPECT_TRUE(second.GetMouseButtonDown());
}

}  // namespace
}  // namespace dy::test
