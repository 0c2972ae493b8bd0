// Where the game program finds its assets: the option, the environment variable, beside itself,
// and the error when there are none.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/ScopedVariable.h"

namespace dy::e2e {
namespace {

namespace fs = std::filesystem;

// Each test runs the game as a program of its own and judges it from outside, by exit code, output
// and state dump. To tell which folder was read, the copies of the assets get different level
// titles, and the title in the dump names the winner. The variable is set or cleared through a
// ScopedVariable, which has to be alive while the game runs.
constexpr const char* kVariable = "DRIFTYARD_ASSETS";

// A copy of the source assets whose level title reads `title` ("{0}" is the level).
fs::path CopyAssetsWithTitle(const fs::path& where, const std::string& title) {
  // Without the recursive option the subfolders would be left out, and lang/en.json with them.
  fs::copy(DY_ASSETS_DIR, where, fs::copy_options::recursive);
  const fs::path en = where / "lang" / "en.json";
  std::ifstream in(en);
  nlohmann::json texts = nlohmann::json::parse(in);
  texts["level_title"] = title;
  // The unnamed stream closes at the end of this statement, so the whole text is on disk before a
  // game reads it.
  std::ofstream(en, std::ios::trunc) << texts.dump(1);
  return where;
}

std::string TitleOf(const nlohmann::json& dump) {
  const nlohmann::json* node = FindNode(dump, "Canvas/LevelProgress/Title");
  // A missing node or component gives an empty title, so the caller's comparison fails instead of
  // a null pointer being read.
  const nlohmann::json* text = node ? FindComponent(*node, "Text") : nullptr;
  return text ? text->value("text", "") : "";
}

// The last loading piece lands at 1.6 s and the settle takes 0.25 s, so Main is open by 2.5 s.
constexpr const char* kToMainScene = "wait 2.5\n";

TEST(AssetsTest, TheBuiltGameFindsTheAssetsBesideItself) {
  const ScopedVariable none(kVariable, std::nullopt);
  GameRun game;
  const RunResult r = game.Run(kToMainScene);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  EXPECT_EQ(TitleOf(r.dump), "Level 1");
}

// The option beats the variable, the variable beats the assets beside the program: each run reads
// the copy whose title it shows.
TEST(AssetsTest, TheOptionThenTheVariableNameTheAssets) {
  GameRun game;
  const fs::path byOption = CopyAssetsWithTitle(game.WorkDir() / "by-option", "Option {0}");
  const fs::path byVariable = CopyAssetsWithTitle(game.WorkDir() / "by-variable", "Variable {0}");
  // It stays set for both runs, so the second has the two sources at once and shows which one
  // wins.
  const ScopedVariable variable(kVariable, byVariable.string());

  const RunResult fromVariable = game.Run(kToMainScene);
  ASSERT_EQ(fromVariable.exitCode, 0) << fromVariable.output;
  EXPECT_EQ(TitleOf(fromVariable.dump), "Variable 1");

  const RunResult fromOption = game.Run(kToMainScene, {"--assets", byOption.string()});
  ASSERT_EQ(fromOption.exitCode, 0) << fromOption.output;
  EXPECT_EQ(TitleOf(fromOption.dump), "Option 1");
}

TEST(AssetsTest, NoAssetsStopsTheGameWithTheReason) {
  GameRun game;
  fs::create_directories(game.WorkDir() / "alone");
  // One folder below the work folder, because the game also looks in ../share/driftyard/assets,
  // which then falls inside the work folder.
  const fs::path alone = game.WorkDir() / "alone" / "driftyard";
  fs::copy_file(BuiltGame(), alone);
  // This folder exists but has no lang/, so it passes the first check and fails the second.
  fs::create_directories(game.WorkDir() / "half" / "data");
  const std::string half = (game.WorkDir() / "half").string();
  const std::string missing = (game.WorkDir() / "missing").string();
  const std::string aloneDir = (game.WorkDir() / "alone").string();

  const struct {
    const char* what;
    bool copy;  // the program copied alone, or the build's, with the assets beside it
    std::optional<std::string> variable;
    std::vector<std::string> args;
    std::vector<std::string> message;
  } cases[] = {
      {"option, no such folder",
       false,
       std::nullopt,
       {"--assets", missing},
       {"driftyard: --assets " + missing + ": no such folder"}},
      {"option, not an assets folder",
       false,
       std::nullopt,
       {"--assets", half},
       {"driftyard: --assets " + half + ": not an assets folder (no lang/ in it)"}},
      {"variable, no such folder", false, missing, {}, {"driftyard: DRIFTYARD_ASSETS " + missing + ": no such folder"}},
      {"nothing beside a copy of the program",
       true,
       std::nullopt,
       {},
       {"driftyard: no assets folder found; looked in:", aloneDir + "/assets: no such folder",
        game.WorkDir().string() + "/share/driftyard/assets: no such folder", "--assets DIR or DRIFTYARD_ASSETS=DIR"}},
  };
  for (const auto& c : cases) {
    const ScopedVariable variable(kVariable, c.variable);
    game.UseProgram(c.copy ? alone : BuiltGame());
    const RunResult r = game.Run("frames 1\n", c.args);
    // EXPECT, not ASSERT, lets the remaining cases run after one fails.
    EXPECT_EQ(r.exitCode, 3) << c.what << "\n" << r.output;
    EXPECT_TRUE(r.dump.is_null()) << c.what;
    // Each piece is searched for separately, so their order in the output is not checked.
    for (const std::string& line : c.message)
      EXPECT_NE(r.output.find(line), std::string::npos) << c.what << "\n" << r.output;
  }
}

}  // namespace
}  // namespace dy::e2e
