#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dy {

// Finds the folder of the program's read-only data at run time, so that a build tree, an installed
// copy and a moved copy all run with no path compiled in. The first place in this order decides:
//   1. the folder the command line names,
//   2. the folder the environment variable names,
//   3. beside the program: <program dir>/assets, then <program dir>/../share/<app>/assets.
// A folder the command line or the environment names must be a whole assets folder: one that is
// not is an error rather than a reason to look further, so a mistyped path never runs on other data.
class AssetLocator {
 public:
  struct Search {
    std::optional<std::filesystem::path> option;
    std::string optionName;  // how messages name the option, "--assets"
    std::optional<std::filesystem::path> environment;
    std::string environmentName;  // the variable, "DRIFTYARD_ASSETS"
    std::filesystem::path programDir;
    std::string appName;  // <program dir>/../share/<appName>/assets
    // The folders every assets folder holds; a place without one of them is not an assets folder.
    std::vector<std::string> required;
  };
  struct Result {
    std::filesystem::path dir;  // absolute; empty when nothing was found
    std::string error;          // when nothing was found: every place looked at, and why it failed
  };

  static Result Locate(const Search& search);
  // The folder of the running program's file, symbolic links resolved; empty if it cannot be told.
  static std::filesystem::path ProgramDir();

  // Where the running program's assets are: set once at start, before anything reads an asset.
  // Empty until then.
  static void SetRoot(std::filesystem::path dir);
  static const std::filesystem::path& Root();
};

}  // namespace dy
