#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Graphics.h"
#include "platform/render/Window.h"

namespace dy::testing {

// A hidden window and its GL context, opened once for a test program's drawing tests (under a
// virtual display). The graphics go before the window whose context they use.
class HiddenWindow {
 public:
  void Open(int width, int height) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.visible = false;
    options.vsync = false;
    window_ = Window::Create(options);
    if (window_) graphics_ = Graphics::Create();
  }
  void Close() {
    graphics_.reset();
    window_.reset();
  }
  // For a test's SetUp: fails it when there is no display.
  void ExpectOpen() const {
    ASSERT_NE(window_, nullptr) << "needs a display (run under xvfb-run)";
    ASSERT_NE(graphics_, nullptr);
  }
  Window& Get() const { return *window_; }
  Graphics& Gfx() const { return *graphics_; }

 private:
  std::unique_ptr<Window> window_;
  std::shared_ptr<Graphics> graphics_;
};

}  // namespace dy::testing
