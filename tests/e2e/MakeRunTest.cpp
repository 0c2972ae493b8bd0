// `make run` starts the program at the path the Makefile names; this runs that very path, as
// `make run` does (from the source folder), so the Makefile, the README and the build's output
// folder cannot drift apart.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"

namespace dy::e2e {
namespace {

namespace fs = std::filesystem;

// The Makefile's game path for this build's folder, relative to the source folder; empty on failure.
std::string MakefileGame() {
  const fs::path build = BuiltGame().parent_path();
  // A preset's folder is build/<preset>; for any other build folder, ask for the path in it.
  const bool preset = build.parent_path() == fs::path(DY_SOURCE_DIR) / "build";
  const std::string variable = preset ? "PRESET=" + build.filename().string() : "BUILD=" + build.string();
  const std::string command = "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C '" +
                              std::string(DY_SOURCE_DIR) + "' print-game " + variable;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pclose(pipe) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(MakeRunTest, TheMakefilesGameIsTheBuiltOneAndPlays) {
  const std::string game = MakefileGame();
  ASSERT_FALSE(game.empty()) << "make print-game failed";
  const fs::path fromSource = fs::path(DY_SOURCE_DIR) / game;
  ASSERT_TRUE(fs::exists(fromSource)) << "the Makefile runs " << fromSource << ", which was not built";
  EXPECT_TRUE(fs::equivalent(fromSource, BuiltGame())) << fromSource << " is not " << BuiltGame();

  GameRun run;
  run.UseProgram("./" + game, DY_SOURCE_DIR);
  const RunResult r = run.Run("frames 2\nwait 2.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  EXPECT_EQ(r.dump["localData"]["levelName"], 1);
}

}  // namespace
}  // namespace dy::e2e
