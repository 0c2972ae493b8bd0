// The installed game, used as a player would: `cmake --install` (what `make install` runs) into a
// temporary prefix, the prefix moved elsewhere, the game started from a third folder with nothing
// pointing at the source tree.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "e2e/GameRun.h"
#include "e2e/Picture.h"
#include "e2e/ScopedVariable.h"

namespace dy::e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command; its exit code, with stdout and stderr in `output`.
int Shell(const std::string& command, const fs::path& log, std::string& output) {
  const int status = std::system((command + " >" + Quote(log.string()) + " 2>&1").c_str());
  output = ReadAll(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class InstallTest : public ::testing::Test {
 protected:
  // One install for the suite; each test reads it, the last moves it. Everything installed is in
  // the one component; naming it writes the install's list of files to a name of its own, so the
  // test leaves the list of a real `make install` alone.
  static void SetUpTestSuite() {
    game_ = new GameRun();
    prefix_ = game_->WorkDir() / "prefix";
    installExit_ = Shell(Quote(CMakeCommand()) + " --install " + Quote(BuildDir().string()) +
                             " --component driftyard --prefix " + Quote(prefix_.string()),
                         game_->WorkDir() / "install.log", installLog_);
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installExit_, 0) << installLog_; }

  static GameRun* game_;
  static fs::path prefix_;
  static int installExit_;
  static std::string installLog_;
};

GameRun* InstallTest::game_ = nullptr;
fs::path InstallTest::prefix_;
int InstallTest::installExit_ = -1;
std::string InstallTest::installLog_;

TEST_F(InstallTest, PutsEachPieceWhereDesktopsAndTheGameLook) {
  EXPECT_EQ(fs::status(prefix_ / "bin/driftyard").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  for (const char* data :
       {"data/Level1.json", "data/SpaceshipData.json", "lang/en.json", "lang/zh-Hant.json", "prefabs/materials.json"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/driftyard/assets" / data)) << data;
  }
  // Notes for the authors stay in the source tree.
  EXPECT_FALSE(fs::exists(prefix_ / "share/driftyard/assets/prefabs/FORMAT.md"));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/applications/driftyard.desktop"));
}

// Every icon is a square PNG of its folder's size: transparent in the corners, opaque in the middle.
TEST_F(InstallTest, InstallsTheIconInEverySize) {
  std::set<int> sizes;
  for (const auto& entry : fs::directory_iterator(prefix_ / "share/icons/hicolor")) {
    const std::string name = entry.path().filename().string();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex("([0-9]+)x\\1"))) << name;
    const int size = std::stoi(m[1]);
    const Picture icon = LoadPicture(entry.path() / "apps/driftyard.png");
    ASSERT_EQ(icon.width, size) << name;
    ASSERT_EQ(icon.height, size) << name;
    const auto alpha = [&](int x, int y) { return icon.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << name;
    EXPECT_EQ(alpha(size - 1, size - 1), 0) << name;
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << name;
    sizes.insert(size);
  }
  EXPECT_EQ(sizes, (std::set<int>{48, 64, 128, 256}));
}

TEST_F(InstallTest, TheDesktopEntryIsValidAndStartsTheInstalledGame) {
  const fs::path entry = prefix_ / "share/applications/driftyard.desktop";
  std::string output;
  EXPECT_EQ(Shell("desktop-file-validate " + Quote(entry.string()), game_->WorkDir() / "validate.log", output), 0)
      << output;
  EXPECT_EQ(output, "");
  const std::string text = ReadAll(entry);
  // The entry starts the program by the name it is installed under, with the icon's name.
  EXPECT_NE(text.find("\nExec=driftyard\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=driftyard\n"), std::string::npos) << text;
}

TEST_F(InstallTest, TheMovedCopyRunsFromAnotherFolderOnItsOwnAssets) {
  const fs::path moved = game_->WorkDir() / "moved";
  fs::rename(prefix_, moved);
  prefix_ = moved;
  // No path into the source tree is compiled into the program.
  EXPECT_EQ(ReadAll(moved / "bin/driftyard").find(DY_ASSETS_DIR), std::string::npos);

  const fs::path elsewhere = game_->WorkDir() / "elsewhere";
  fs::create_directories(elsewhere);
  const ScopedVariable none("DRIFTYARD_ASSETS", std::nullopt);
  game_->UseProgram(moved / "bin/driftyard", elsewhere);
  const RunResult r = game_->Run("wait 2.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], "Main");
  const nlohmann::json* title = FindNode(r.dump, "Canvas/LevelProgress/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*FindComponent(*title, "Text"))["text"], "Level 1");  // texts and level data read
  int buildings = 0;
  for (const auto& scene : r.dump["scenes"]) {
    for (const auto& node : scene["nodes"]) buildings += FindComponent(node, "BuildController") != nullptr;
  }
  EXPECT_GT(buildings, 0);  // the station's templates read
}

}  // namespace
}  // namespace dy::e2e
