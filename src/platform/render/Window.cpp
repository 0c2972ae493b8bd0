#include "platform/render/Window.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <string>

#include "platform/log/Log.h"

namespace dy {
namespace {

// GLFW is initialised while at least one window lives.
int liveWindows = 0;
std::string lastGlfwError;

void RememberError(int /*code*/, const char* description) { lastGlfwError = description ? description : ""; }

bool AcquireGlfw() {
  if (liveWindows > 0) return true;
  glfwSetErrorCallback(RememberError);
  return glfwInit() == GLFW_TRUE;
}

void ReleaseGlfw() {
  if (liveWindows == 0) glfwTerminate();
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  lastGlfwError.clear();
  if (!AcquireGlfw()) {
    Log::Line("window: no display (" + lastGlfwError + ")");
    return nullptr;
  }
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  GLFWwindow* handle = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (handle == nullptr) {
    Log::Line("window: no OpenGL ES 3.0 context (" + lastGlfwError + ")");
    ReleaseGlfw();
    return nullptr;
  }
  glfwMakeContextCurrent(handle);
  glfwSwapInterval(options.vsync ? 1 : 0);
  ++liveWindows;
  return std::unique_ptr<Window>(new Window(handle, options.vsync));
}

Window::~Window() {
  if (glfwGetCurrentContext() == handle_) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(handle_);
  --liveWindows;
  ReleaseGlfw();
}

glm::ivec2 Window::GetFramebufferSize() const {
  glm::ivec2 size(0);
  glfwGetFramebufferSize(handle_, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::GetWindowSize() const {
  glm::ivec2 size(0);
  glfwGetWindowSize(handle_, &size.x, &size.y);
  return size;
}

bool Window::ShouldClose() const { return glfwWindowShouldClose(handle_) == GLFW_TRUE; }
void Window::SetShouldClose(bool close) { glfwSetWindowShouldClose(handle_, close ? GLFW_TRUE : GLFW_FALSE); }
bool Window::IsIconified() const { return glfwGetWindowAttrib(handle_, GLFW_ICONIFIED) == GLFW_TRUE; }
bool Window::IsVisible() const { return glfwGetWindowAttrib(handle_, GLFW_VISIBLE) == GLFW_TRUE; }
bool Window::IsFocused() const { return glfwGetWindowAttrib(handle_, GLFW_FOCUSED) == GLFW_TRUE; }
bool Window::IsDrawable() const {
  const glm::ivec2 size = GetFramebufferSize();
  return IsVisible() && !IsIconified() && size.x > 0 && size.y > 0;
}

void Window::Show() { glfwShowWindow(handle_); }
void Window::Hide() { glfwHideWindow(handle_); }
void Window::Iconify() { glfwIconifyWindow(handle_); }
void Window::Restore() { glfwRestoreWindow(handle_); }
void Window::PollEvents() { glfwPollEvents(); }
void Window::WaitEvents(double timeoutSeconds) {
  if (timeoutSeconds > 0.0) glfwWaitEventsTimeout(timeoutSeconds);
  else glfwPollEvents();
}
void Window::SwapBuffers() { glfwSwapBuffers(handle_); }
void Window::MakeCurrent() { glfwMakeContextCurrent(handle_); }
void Window::SetTitle(const std::string& title) { glfwSetWindowTitle(handle_, title.c_str()); }

}  // namespace dy
