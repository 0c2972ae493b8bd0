/*
 * Checks how the data directory is chosen from two environment values, and that the default one is
 * created on disk. An absolute XDG path wins; an unset, empty or relative one falls back to the
 * home directory, and without that to the current one.
 */
#include "platform/store/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

// A null pointer stands for a variable that is not set, which differs from an empty one.
struct DirCase {
  const char* xdg;
  const char* home;
  const char* expected;
};

TEST(DataDir, FollowsTheXdgRules) {
  const DirCase cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/driftyard"},   {nullptr, "/home/p", "/home/p/.local/share/driftyard"},
      {"", "/home/p", "/home/p/.local/share/driftyard"}, {"relative/xdg", "/home/p", "/home/p/.local/share/driftyard"},
      {nullptr, nullptr, "./.local/share/driftyard"},    {"/data/xdg", nullptr, "/data/xdg/driftyard"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataDirFor(c.xdg, c.home), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
  EXPECT_EQ(SaveFilePath("/data/xdg/driftyard"), std::filesystem::path("/data/xdg/driftyard/save.db"));
}

TEST(DataDir, TheDefaultIsCreatedWhenMissing) {
  testing::StoreTestDir dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned. The environment belongs to
  // the whole process, so the old state is put back for later tests.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", (dir.Path() / "nested" / "share").c_str(), 1);
  const auto made = DefaultDataDir();
  if (old != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(made, dir.Path() / "nested" / "share" / "driftyard");
  EXPECT_TRUE(std::filesystem::is_directory(made));
}

}  // namespace
}  // namespace dy
