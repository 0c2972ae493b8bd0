#pragma once

#include <glm/glm.hpp>

struct GLFWwindow;

namespace dy {

class Input;

// Feeds a GLFW window's mouse, wheel and keys into Input. It takes the window's cursor, button,
// scroll and key callbacks and passes each event on to whatever callback was set before.
class GlfwInput {
 public:
  GlfwInput(GLFWwindow* window, Input& input);
  // Leaves the window alone (it may be gone): its callbacks stay set and find no binding.
  ~GlfwInput();
  // Puts back the callbacks that were set before, while the window is still there.
  void Restore();
  GlfwInput(const GlfwInput&) = delete;
  GlfwInput& operator=(const GlfwInput&) = delete;

  // A cursor position in window coordinates (from the top-left) as drawable pixels from the
  // bottom-left. The two sizes differ on high-density screens.
  static glm::vec2 ToPixels(glm::dvec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 framebufferSize);

  void OnCursor(double x, double y);
  void OnButton(int button, int action);
  void OnScroll(double yOffset);
  void OnKey(int key, int action);

 private:
  glm::vec2 CursorPixels(double x, double y) const;

  GLFWwindow* window_;
  Input& input_;
};

}  // namespace dy
