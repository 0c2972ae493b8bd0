#include "platform/store/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace dy {
namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::filesystem::path DataDirFor(const char* xdgDataHome, const char* home) {
  if (IsSet(xdgDataHome) && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / "driftyard";
  }
  // Without a home the save goes beside where the game was started rather than nowhere.
  const std::filesystem::path base = IsSet(home) ? std::filesystem::path(home) : std::filesystem::path(".");
  return base / ".local" / "share" / "driftyard";
}

std::filesystem::path DefaultDataDir() {
  auto dir = DataDirFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  // A directory that cannot be made shows up when the database opens, which logs and carries on.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir) { return dataDir / "save.db"; }

}  // namespace dy
