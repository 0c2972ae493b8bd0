/*
 * Decides which folder holds the program's data and remembers it for the process. Locate makes
 * each candidate absolute, tests it for the required subfolders, and returns either a folder or a
 * message listing what was tried. It does not store its answer: the caller hands the folder to
 * SetRoot, and Root reads it back.
 */
#include "platform/assets/AssetLocator.h"

#include <system_error>

namespace dy {
namespace {

// A function-local static is built on first use, so the order of static initialisation does not
// matter.
std::filesystem::path& RootStorage() {
  static std::filesystem::path root;
  return root;
}

// Works on the text of the path, so "a/../b" becomes "b" and symbolic links stay unresolved.
std::filesystem::path Absolute(const std::filesystem::path& p) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
  std::filesystem::path out = (ec ? p : absolute).lexically_normal();
  // "dir/" and "dir" are one folder; messages and the root show it one way.
  if (!out.has_filename() && out != out.root_path()) out = out.parent_path();
  return out;
}

// Empty when `dir` is an assets folder, else what is wrong with it.
std::string Fault(const std::filesystem::path& dir, const std::vector<std::string>& required) {
  std::error_code ec;
  // The error_code overload does not throw on an unreadable path; that simply counts as no folder.
  if (!std::filesystem::is_directory(dir, ec)) return "no such folder";
  for (const std::string& name : required) {
    if (!std::filesystem::is_directory(dir / name, ec)) return "not an assets folder (no " + name + "/ in it)";
  }
  return {};
}

// Joins names for a sentence: {a, b, c} gives "a/, b/ and c/".
std::string RequiredList(const std::vector<std::string>& required) {
  std::string out;
  for (size_t i = 0; i < required.size(); ++i) {
    if (i > 0) out += i + 1 == required.size() ? " and " : ", ";
    out += required[i] + "/";
  }
  return out;
}

}  // namespace

AssetLocator::Result AssetLocator::Locate(const Search& search) {
  Result result;
  // A place named on purpose is the answer or an error.
  const auto named = [&](const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path absolute = Absolute(dir);
    if (std::string fault = Fault(absolute, search.required); !fault.empty()) {
      result.error = name + " " + absolute.string() + ": " + fault;
    } else {
      result.dir = absolute;
    }
    return result;
  };
  // An empty value counts as not given, so a variable set to nothing falls through to the next
  // place.
  if (search.option && !search.option->empty()) return named(*search.option, search.optionName);
  if (search.environment && !search.environment->empty()) return named(*search.environment, search.environmentName);

  std::string looked;
  std::vector<std::filesystem::path> beside;
  if (search.programDir.empty()) {
    looked = "\n  beside the program: its folder cannot be told";
  } else {
    beside = {search.programDir / "assets", search.programDir / ".." / "share" / search.appName / "assets"};
  }
  for (const std::filesystem::path& candidate : beside) {
    const std::filesystem::path absolute = Absolute(candidate);
    const std::string fault = Fault(absolute, search.required);
    if (fault.empty()) {
      result.dir = absolute;
      return result;
    }
    looked += "\n  " + absolute.string() + ": " + fault;
  }
  result.error = "no assets folder found; looked in:" + looked + "\nname the folder that holds " +
                 RequiredList(search.required) + " with " + search.optionName + " DIR or " + search.environmentName +
                 "=DIR";
  return result;
}

std::filesystem::path AssetLocator::ProgramDir() {
  std::error_code ec;
  // Linux's link to the running executable; where it cannot be read, ec is set and the result is
  // empty.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

void AssetLocator::SetRoot(std::filesystem::path dir) { RootStorage() = std::move(dir); }

const std::filesystem::path& AssetLocator::Root() { return RootStorage(); }

}  // namespace dy
