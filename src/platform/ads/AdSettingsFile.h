#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace dy {

// The ad settings: the game's file under assets/config, with the player's own file of the same
// name in the data directory laid over it key by key (a JSON merge patch: a key set to null there
// goes back to nothing). A missing or broken game file gives an empty object; a broken player
// file is ignored. Each fault is one log line.
nlohmann::json ReadAdSettings(const std::filesystem::path& gameFile, const std::filesystem::path& playerFile);

// The file's name, in both places.
inline constexpr const char* kAdSettingsFileName = "ads.json";

}  // namespace dy
