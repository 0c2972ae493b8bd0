/*
 * Connects GLFW's window callbacks to Input. Construction swaps in the callbacks here, remembers
 * the earlier ones in a shared list of bindings and reports the cursor's position once. Each
 * callback finds its binding by window, runs the earlier callback first and then hands the event
 * to the backend, which converts it for Input. Restore undoes the swap and needs the window to
 * exist; destruction just drops the binding.
 */
#include "platform/input/GlfwInput.h"

#include <algorithm>
#include <vector>

#include <GLFW/glfw3.h>

#include "platform/input/Input.h"

namespace dy {

namespace {

// GLFW callbacks are plain functions and the window's one user pointer belongs to its owner, so
// the callbacks find their backend here.
struct Binding {
  GLFWwindow* window = nullptr;
  GlfwInput* input = nullptr;
  // The callbacks to chain to; null where there was none.
  GLFWcursorposfun cursor = nullptr;
  GLFWmousebuttonfun button = nullptr;
  GLFWscrollfun scroll = nullptr;
  GLFWkeyfun key = nullptr;
};

std::vector<Binding>& Bindings() {
  static std::vector<Binding> bindings;
  return bindings;
}

// The result points into the vector, so it holds only until a binding is added or removed.
Binding* Find(GLFWwindow* window) {
  for (Binding& b : Bindings()) {
    if (b.window == window) return &b;
  }
  return nullptr;
}

void CursorCallback(GLFWwindow* window, double x, double y) {
  Binding* b = Find(window);
  // Happens once the backend is gone while the window still has this callback; the event is
  // dropped.
  if (b == nullptr) return;
  if (b->cursor) b->cursor(window, x, y);
  b->input->OnCursor(x, y);
}

void ButtonCallback(GLFWwindow* window, int button, int action, int mods) {
  Binding* b = Find(window);
  if (b == nullptr) return;
  if (b->button) b->button(window, button, action, mods);
  b->input->OnButton(button, action);
}

void ScrollCallback(GLFWwindow* window, double xOffset, double yOffset) {
  Binding* b = Find(window);
  if (b == nullptr) return;
  if (b->scroll) b->scroll(window, xOffset, yOffset);
  b->input->OnScroll(yOffset);
}

void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
  Binding* b = Find(window);
  if (b == nullptr) return;
  if (b->key) b->key(window, key, scancode, action, mods);
  b->input->OnKey(key, action);
}

}  // namespace

GlfwInput::GlfwInput(GLFWwindow* window, Input& input) : window_(window), input_(input) {
  // One binding per window: a leftover from an earlier backend would be found first and receive
  // the events.
  std::erase_if(Bindings(), [window](const Binding& b) { return b.window == window; });
  Binding b;
  b.window = window;
  b.input = this;
  // Each setter returns the callback it replaces, so installing ours and saving the old one is a
  // single step.
  b.cursor = glfwSetCursorPosCallback(window, CursorCallback);
  b.button = glfwSetMouseButtonCallback(window, ButtonCallback);
  b.scroll = glfwSetScrollCallback(window, ScrollCallback);
  b.key = glfwSetKeyCallback(window, KeyCallback);
  // A chained callback that is ours (a second backend on the same window) would recurse.
  if (b.cursor == CursorCallback) b.cursor = nullptr;
  if (b.button == ButtonCallback) b.button = nullptr;
  if (b.scroll == ScrollCallback) b.scroll = nullptr;
  if (b.key == KeyCallback) b.key = nullptr;
  Bindings().push_back(b);
  double x = 0.0;
  double y = 0.0;
  // GLFW reports the cursor when it moves. Without this reading, a click before the first motion
  // would be placed at Input's previous pointer position.
  glfwGetCursorPos(window, &x, &y);
  OnCursor(x, y);
}

GlfwInput::~GlfwInput() {
  std::erase_if(Bindings(), [this](const Binding& b) { return b.input == this; });
}

void GlfwInput::Restore() {
  Binding* b = Find(window_);
  // If a newer backend has taken over the window, its binding is not ours to undo.
  if (b == nullptr || b->input != this) return;
  glfwSetCursorPosCallback(window_, b->cursor);
  glfwSetMouseButtonCallback(window_, b->button);
  glfwSetScrollCallback(window_, b->scroll);
  glfwSetKeyCallback(window_, b->key);
  // Comes last, since b points into the list that this changes.
  std::erase_if(Bindings(), [this](const Binding& e) { return e.input == this; });
}

// Scales first, then flips y. With an 800x600 window and a 1600x1200 framebuffer, the point (100,
// 50) becomes (200, 1200 - 100) = (200, 1100). A window size of zero, as a minimised window can
// have, uses a scale of 1 instead of dividing by zero.
glm::vec2 GlfwInput::ToPixels(glm::dvec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 framebufferSize) {
  const double sx = windowSize.x > 0 ? static_cast<double>(framebufferSize.x) / windowSize.x : 1.0;
  const double sy = windowSize.y > 0 ? static_cast<double>(framebufferSize.y) / windowSize.y : 1.0;
  return {static_cast<float>(windowPoint.x * sx), static_cast<float>(framebufferSize.y - windowPoint.y * sy)};
}

glm::vec2 GlfwInput::CursorPixels(double x, double y) const {
  glm::ivec2 windowSize(0);
  glm::ivec2 framebufferSize(0);
  glfwGetWindowSize(window_, &windowSize.x, &windowSize.y);
  glfwGetFramebufferSize(window_, &framebufferSize.x, &framebufferSize.y);
  return ToPixels({x, y}, windowSize, framebufferSize);
}

void GlfwInput::OnCursor(double x, double y) { input_.OnMouseMove(CursorPixels(x, y)); }

void GlfwInput::OnButton(int button, int action) {
  if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
  MouseButton which = MouseButton::Left;
  if (button == GLFW_MOUSE_BUTTON_RIGHT) {
    which = MouseButton::Right;
  } else if (button != GLFW_MOUSE_BUTTON_LEFT) {
    // Middle and extra buttons have no meaning to Input.
    return;
  }
  // The press is where the last cursor event (or the position read at attach) put the pointer.
  input_.OnMouseButton(which, action == GLFW_PRESS);
}

// The horizontal offset was dropped in the callback; the sign of the vertical one is kept, as it
// sets whether the pinch widens or narrows.
void GlfwInput::OnScroll(double yOffset) { input_.OnWheel(static_cast<float>(yOffset)); }

void GlfwInput::OnKey(int key, int action) {
  if (action != GLFW_PRESS) return;  // held keys repeat; only the press counts
  switch (key) {
    case GLFW_KEY_F5:
      input_.InjectKeyDown(Key::F5);
      break;
    case GLFW_KEY_F6:
      input_.InjectKeyDown(Key::F6);
      break;
    case GLFW_KEY_F7:
      input_.InjectKeyDown(Key::F7);
      break;
    case GLFW_KEY_F8:
      input_.InjectKeyDown(Key::F8);
      break;
    case GLFW_KEY_F12:
      input_.InjectKeyDown(Key::F12);
      break;
    default:
      break;
  }
}

}  // namespace dy
