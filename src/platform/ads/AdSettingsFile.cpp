/*
 * Turns each settings file into a JSON object or nothing, then merges the player's over the
 * game's, so a fault in one file leaves the other's values standing.
 */
#include "platform/ads/AdSettingsFile.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "platform/log/Log.h"

namespace dy {
namespace {

// The file's object; nothing when it does not exist (quietly) or cannot be read as one (logged).
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, bool mustExist) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (mustExist) Log::Line("ads: no settings file " + file.string());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  // With exceptions off, broken text comes back as a discarded value, which has to be tested for
  // before use.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Line("ads: the settings file " + file.string() + " is not a JSON object, ignored");
    return std::nullopt;
  }
  return json;
}

}  // namespace

nlohmann::json ReadAdSettings(const std::filesystem::path& gameFile, const std::filesystem::path& playerFile) {
  nlohmann::json settings = ReadObject(gameFile, true).value_or(nlohmann::json::object());
  if (!playerFile.empty()) {
    // A game file with fill false and a player file with fill null end up without the key.
    if (auto player = ReadObject(playerFile, false)) settings.merge_patch(*player);
  }
  return settings;
}

}  // namespace dy
