#pragma once

#include <filesystem>
#include <string_view>

namespace dy {

// Where the player's data lives when the command line names no directory:
// $XDG_DATA_HOME/driftyard, else ~/.local/share/driftyard. Null or empty variables count as unset;
// a relative XDG_DATA_HOME is ignored, as the XDG base-directory rules say.
std::filesystem::path DataDirFor(const char* xdgDataHome, const char* home);
// DataDirFor the environment, created when missing.
std::filesystem::path DefaultDataDir();
// The save database inside a data directory.
std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir);

}  // namespace dy
