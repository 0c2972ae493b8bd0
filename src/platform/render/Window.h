#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct GLFWwindow;

namespace dy {

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool visible = true;
  bool vsync = true;
  std::string title = "Driftyard";
};

// The desktop window with its OpenGL ES 3.0 context, current on the calling thread once created.
// It installs no GLFW callbacks of its own, so input may take every callback slot of the handle.
class Window {
 public:
  // Null, with one log line, when there is no display or no GL ES 3.0 context.
  static std::unique_ptr<Window> Create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  GLFWwindow* GetHandle() const { return handle_; }
  // The drawable size in pixels (what the game calls the screen size).
  glm::ivec2 GetFramebufferSize() const;
  glm::ivec2 GetWindowSize() const;
#ifdef __EMSCRIPTEN__
  // Gives the canvas as many pixels as the page shows it on (its CSS size times the device pixel
  // ratio); true when that changed the size.
  bool FitToPage();
#endif

  bool ShouldClose() const;
  void SetShouldClose(bool close);
  // Minimised; a minimised or hidden window should not be drawn into.
  bool IsIconified() const;
  bool IsVisible() const;
  bool IsFocused() const;
  // Worth drawing into: shown, not minimised, with a non-empty drawable.
  bool IsDrawable() const;

  void Show();
  void Hide();
  void Iconify();
  void Restore();

  void PollEvents();
  // Sleeps until an event arrives or the timeout passes: the throttle of an idle, unseen game.
  void WaitEvents(double timeoutSeconds);
  void SwapBuffers();
  void MakeCurrent();
  void SetTitle(const std::string& title);
  bool IsVsync() const { return vsync_; }

 private:
  Window(GLFWwindow* handle, bool vsync) : handle_(handle), vsync_(vsync) {}
  GLFWwindow* handle_;
  bool vsync_;
};

}  // namespace dy
