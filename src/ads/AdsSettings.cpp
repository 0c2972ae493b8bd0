/*
 * Turns the ad settings JSON into an AdsSettings, starting from the defaults and overwriting only
 * values of the right type. FromJson walks the sections with Section and hands their keys to the
 * readers, which log an ill-typed value and leave the target alone.
 */
#include "ads/AdsSettings.h"

#include <nlohmann/json.hpp>

#include "platform/ads/AdSettingsFile.h"
#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

void Ignored(const std::string& key, const nlohmann::json& value) {
  Log::Line("ads: the setting \"" + key + "\" is ignored (" + value.dump() + ")");
}

void ReadBool(const nlohmann::json& json, const char* key, bool& out) {
  const auto it = json.find(key);
  if (it == json.end()) return;
  if (it->is_boolean()) {
    out = it->get<bool>();
  } else {
    Ignored(key, *it);
  }
}

void ReadText(const nlohmann::json& json, const std::string& path, const char* key, std::string& out) {
  if (!json.is_object()) return;
  const auto it = json.find(key);
  if (it == json.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    Ignored(path + "." + key, *it);
  }
}

// Returns a reference into `json`, which must outlive it, or to one shared empty object. A missing
// or ill-typed section thus reads as one without keys, and callers need no check of their own.
const nlohmann::json& Section(const nlohmann::json& json, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  if (!json.is_object()) return empty;
  const auto it = json.find(key);
  return it != json.end() && it->is_object() ? *it : empty;
}

}  // namespace

AdsSettings AdsSettings::FromJson(const nlohmann::json& json) {
  AdsSettings s;
  if (!json.is_object()) return s;
  ReadBool(json, "adIsRelease", s.adIsRelease);
  ReadBool(json, "isNotAd", s.isNotAd);
  const nlohmann::json& units = Section(json, "adUnits");
  // The pointers lead into `s`, so the loop fills the result directly. A number at
  // adUnits.rewarded.release, for example, is logged under that path and the unit stays empty.
  for (auto [name, ids] : {std::pair{"rewarded", &s.rewarded}, std::pair{"interstitial", &s.interstitial}}) {
    const nlohmann::json& kind = Section(units, name);
    const std::string path = std::string("adUnits.") + name;
    ReadText(kind, path, "release", ids->release);
    ReadText(kind, path, "test", ids->test);
  }
  ReadText(Section(units, "banner"), "adUnits.banner", "test", s.bannerTest);
  return s;
}

std::filesystem::path AdsSettings::GameFile() { return AssetLocator::Root() / "config" / kAdSettingsFileName; }

}  // namespace dy
