/*
 * Tests how AssetLocator chooses the folder that holds data/, lang/ and prefabs/, and what it
 * reports when none will do. The fixture lays out real folders in a temporary tree; a test fills
 * in a Search against that tree, calls Locate and compares the folder or the error text of the
 * Result. The program's folder is plain input to the search, so one test process can pose as a
 * built, an installed or a stranded program. The last test alone asks for the folder of the
 * program really running.
 */
#include "platform/assets/AssetLocator.h"

#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

namespace fs = std::filesystem;

// A tree with every kind of place the locator meets:
//   good/                   an assets folder       partial/   one without prefabs/
//   build/assets/           beside a built program
//   prefix/bin/, prefix/share/app/assets/          an installed program
//   both/bin/assets/, both/share/app/assets/       a program with both beside it
//   empty/bin/              a program with nothing beside it
class AssetLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir :
         {"good", "build/assets", "prefix/share/app/assets", "both/bin/assets", "both/share/app/assets"}) {
      // create_directories makes the parents too, so build/ and both/bin/ come into being here,
      // while prefix/bin and empty/bin hold no assets and need lines of their own.
      for (const char* part : {"data", "lang", "prefabs"}) fs::create_directories(tmp_ / dir / part);
    }
    fs::create_directories(tmp_ / "partial/data");
    fs::create_directories(tmp_ / "partial/lang");
    fs::create_directories(tmp_ / "prefix/bin");
    fs::create_directories(tmp_ / "empty/bin");
    testing::WriteBytes(tmp_ / "afile", "not a folder");
  }

  AssetLocator::Search SearchFrom(const std::string& programDir) const {
    AssetLocator::Search s;
    s.optionName = "--assets";
    s.environmentName = "APP_ASSETS";
    // An empty name must stay an empty path, which stands for a program whose folder is unknown;
    // joined to the tree it would name the tree itself.
    s.programDir = programDir.empty() ? fs::path() : tmp_.Path() / programDir;
    s.appName = "app";
    s.required = {"data", "lang", "prefabs"};
    return s;
  }

  // Normalised as text, without touching the disk, so it also spells places that do not exist, as
  // the error tests need.
  std::string At(const std::string& relative) const { return (tmp_.Path() / relative).lexically_normal().string(); }

  testing::StoreTestDir tmp_;
};

TEST_F(AssetLocatorTest, FirstPlaceInOrderWins) {
  struct Case {
    const char* what;
    // nullopt leaves the field of the Search untouched, while "" sets it to an empty path; the two
    // must come out the same.
    std::optional<std::string> option, environment;  // relative to the tree
    std::string programDir;
    std::string found;
  };
  // The rows walk down the order: option, variable, assets/ in the program's folder, then
  // share/app/assets beside that folder. For "prefix/bin" the first three give nothing, so
  // prefix/share/app/assets is found.
  const std::vector<Case> cases = {
      {"the option over everything", "good", "build/assets", "build", "good"},
      {"the variable over the program's folder", std::nullopt, "good", "build", "good"},
      {"an empty option counts as none", "", "good", "build", "good"},
      {"an empty variable counts as none", std::nullopt, "", "build", "build/assets"},
      {"beside a built program", std::nullopt, std::nullopt, "build", "build/assets"},
      {"an installed program's share folder", std::nullopt, std::nullopt, "prefix/bin", "prefix/share/app/assets"},
      {"beside the program before the share folder", std::nullopt, std::nullopt, "both/bin", "both/bin/assets"},
  };
  for (const Case& c : cases) {
    AssetLocator::Search s = SearchFrom(c.programDir);
    if (c.option) s.option = c.option->empty() ? fs::path() : tmp_.Path() / *c.option;
    if (c.environment) s.environment = c.environment->empty() ? fs::path() : tmp_.Path() / *c.environment;
    const AssetLocator::Result r = AssetLocator::Locate(s);
    EXPECT_EQ(r.dir.string(), At(c.found)) << c.what;
    EXPECT_EQ(r.error, "") << c.what;
  }
}

// A folder named on purpose that is not an assets folder is an error, not a reason to run on the
// assets beside the program.
TEST_F(AssetLocatorTest, ANamedFolderThatIsNotOneIsAnError) {
  struct Case {
    const char* what;
    std::optional<std::string> option, environment;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"option, missing", "missing", std::nullopt, "--assets " + At("missing") + ": no such folder"},
      {"option, incomplete", "partial", "good",
       "--assets " + At("partial") + ": not an assets folder (no prefabs/ in it)"},
      {"variable, missing", std::nullopt, "missing", "APP_ASSETS " + At("missing") + ": no such folder"},
      {"variable, a file", std::nullopt, "afile", "APP_ASSETS " + At("afile") + ": no such folder"},
  };
  for (const Case& c : cases) {
    // build/ has complete assets beside it, so a search that fell through to the program's folder
    // would succeed and fail this test.
    AssetLocator::Search s = SearchFrom("build");
    if (c.option) s.option = tmp_.Path() / *c.option;
    if (c.environment) s.environment = tmp_.Path() / *c.environment;
    const AssetLocator::Result r = AssetLocator::Locate(s);
    EXPECT_TRUE(r.dir.empty()) << c.what << ": " << r.dir;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
}

TEST_F(AssetLocatorTest, NothingFoundNamesEveryPlaceLookedAt) {
  const AssetLocator::Result r = AssetLocator::Locate(SearchFrom("empty/bin"));
  EXPECT_TRUE(r.dir.empty());
  // The second place is reached by going up from empty/bin, and is reported with the ".." already
  // folded away.
  EXPECT_EQ(r.error, "no assets folder found; looked in:\n  " + At("empty/bin/assets") + ": no such folder\n  " +
                         At("empty/share/app/assets") + ": no such folder" +
                         "\nname the folder that holds data/, lang/ and prefabs/ with --assets DIR or APP_ASSETS=DIR");

  const AssetLocator::Result unknown = AssetLocator::Locate(SearchFrom(""));
  EXPECT_TRUE(unknown.dir.empty());
  EXPECT_NE(unknown.error.find("beside the program: its folder cannot be told"), std::string::npos) << unknown.error;
}

TEST_F(AssetLocatorTest, ARelativeFolderIsTakenFromTheWorkingFolderAndMadeAbsolute) {
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back straight after Locate,
  // before any check.
  fs::current_path(tmp_.Path() / "build");
  AssetLocator::Search s = SearchFrom("empty/bin");
  s.option = "../good/./";
  const AssetLocator::Result r = AssetLocator::Locate(s);
  fs::current_path(before);
  EXPECT_EQ(r.dir.string(), At("good"));
  EXPECT_TRUE(r.dir.is_absolute());
}

TEST(AssetLocatorProgramTest, ProgramDirHoldsTheRunningProgram) {
  const fs::path dir = AssetLocator::ProgramDir();
  ASSERT_TRUE(dir.is_absolute()) << dir;
  // equivalent() compares the files themselves, not the spelling of their paths, so links on the
  // way do not matter.
  EXPECT_TRUE(fs::equivalent(dir / program_invocation_short_name, "/proc/self/exe")) << dir;
}

}  // namespace
}  // namespace dy
