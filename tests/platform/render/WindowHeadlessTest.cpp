#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace dy {
namespace {

// Without a display the window is refused with one log line, and the game can carry on headless.
TEST(WindowWithoutDisplay, CreateGivesNullAndSaysWhy) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Log::SetQuiet(true);
  Log::ClearRecent();
  EXPECT_EQ(Window::Create(WindowOptions{}), nullptr);
  const auto lines = Log::Recent();
  Log::SetQuiet(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("window: no display"), std::string::npos) << lines[0];
  // A second try fails the same way (GLFW is not left half set up).
  Log::SetQuiet(true);
  EXPECT_EQ(Window::Create(WindowOptions{}), nullptr);
  Log::SetQuiet(false);
}

// The headless host has no GL context: textures are made but hold nothing on a GPU.
TEST(WindowWithoutDisplay, TexturesWithoutAContextAreHarmless) {
  const unsigned char rgba[] = {1, 2, 3, 4};
  auto texture = Texture::FromRgba(rgba, 1, 1);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetId(), 0u);
  EXPECT_EQ(texture->GetWidth(), 1);
  texture->Update(0, 0, 1, 1, rgba);
  EXPECT_TRUE(texture->ReadRgba().empty());
}

}  // namespace
}  // namespace dy
