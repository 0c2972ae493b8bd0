/*
 * Wraps a GLFW window and its OpenGL ES context, and ties GLFW's own lifetime to the number of
 * windows. Creation initialises the library if no window lives, sets the hints, opens the window
 * and makes its context current; destroying the last window shuts the library down. The count and
 * the last error text are plain globals without locking. In the browser, sizes come from the
 * canvas instead of GLFW.
 */
#include "platform/render/Window.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/log/Log.h"

namespace dy {
namespace {

// GLFW is initialised while at least one window lives.
int liveWindows = 0;
std::string lastGlfwError;

// Copies the text, because GLFW owns the description and may free it once the callback returns.
void RememberError(int /*code*/, const char* description) { lastGlfwError = description ? description : ""; }

bool AcquireGlfw() {
  if (liveWindows > 0) return true;
  // GLFW allows this before glfwInit, and it has to come first so that the reason for a failed
  // init is caught for the log.
  glfwSetErrorCallback(RememberError);
  return glfwInit() == GLFW_TRUE;
}

void ReleaseGlfw() {
  // Runs after a failed creation as well as after a destroyed window; other live windows keep the
  // library up.
  if (liveWindows == 0) glfwTerminate();
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  lastGlfwError.clear();
  if (!AcquireGlfw()) {
    Log::Line("window: no display (" + lastGlfwError + ")");
    return nullptr;
  }
  // Hints persist between window creations, so any left from an earlier one are cleared first.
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
  // Acts on the current context, so it must follow glfwMakeContextCurrent.
  glfwSwapInterval(options.vsync ? 1 : 0);
  // Counted only once creation has succeeded. The failure path above therefore sees 0 when no
  // other window lives, and terminates GLFW.
  ++liveWindows;
  return std::unique_ptr<Window>(new Window(handle, options.vsync));
}

Window::~Window() {
  // Lets go of the context only if it is this window's, so another window's context stays current.
  if (glfwGetCurrentContext() == handle_) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(handle_);
  // Must come before ReleaseGlfw: the last window takes the count from 1 to 0, and only then is
  // GLFW terminated.
  --liveWindows;
  ReleaseGlfw();
}

#ifdef __EMSCRIPTEN__
// In the browser the canvas is the window: the page sizes it (FitToPage), and the browser's GLFW
// reports its own idea of the size, which a resize by the page leaves behind. Its cursor
// positions are already in canvas pixels, so both sizes are the canvas's.
glm::ivec2 Window::GetFramebufferSize() const {
  glm::ivec2 size(0);
  emscripten_get_canvas_element_size("#canvas", &size.x, &size.y);
  return size;
}

glm::ivec2 Window::GetWindowSize() const { return GetFramebufferSize(); }

bool Window::FitToPage() {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  const double ratio = emscripten_get_device_pixel_ratio();
  // Adding 0.5 rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625 are 1078.875, which
  // gives 1079.
  const glm::ivec2 wanted(static_cast<int>(cssWidth * ratio + 0.5), static_cast<int>(cssHeight * ratio + 0.5));
  // An unchanged size is left alone because setting a canvas's size clears it, even to the same
  // value. A collapsed canvas keeps its last size.
  if (wanted.x <= 0 || wanted.y <= 0 || wanted == GetFramebufferSize()) return false;
  emscripten_set_canvas_element_size("#canvas", wanted.x, wanted.y);
  return true;
}
#else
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
#endif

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
  // A zero or negative timeout does not sleep; it handles what is pending and returns.
  if (timeoutSeconds > 0.0)
    glfwWaitEventsTimeout(timeoutSeconds);
  else
    glfwPollEvents();
}
void Window::SwapBuffers() { glfwSwapBuffers(handle_); }
void Window::MakeCurrent() { glfwMakeContextCurrent(handle_); }
void Window::SetTitle(const std::string& title) { glfwSetWindowTitle(handle_, title.c_str()); }

}  // namespace dy
