/*
 * Turns POSIX locale strings into language names and keeps a record of vibration requests. The
 * environment lookup passes the first variable that has a value to the locale parser, which checks
 * the part before the first separator against a fixed table; Chinese is handled apart, since its
 * region or script picks between two names. The vibration count grows with each request, while the
 * list of times is kept short.
 */
#include "platform/device/Device.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace dy {
namespace {

struct LanguageName {
  std::string_view code;
  std::string_view name;
};

constexpr std::array<LanguageName, 16> kLanguages{{
    {"en", "English"},
    {"fr", "French"},
    {"de", "German"},
    {"es", "Spanish"},
    {"it", "Italian"},
    {"pt", "Portuguese"},
    {"ru", "Russian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"nl", "Dutch"},
    {"sv", "Swedish"},
    {"pl", "Polish"},
    {"tr", "Turkish"},
    {"ar", "Arabic"},
    {"th", "Thai"},
    {"vi", "Vietnamese"},
}};

bool IsTraditionalRegion(std::string_view rest) {
  // zh_TW, zh_HK, zh_MO and the script tag zh-Hant write traditional characters.
  for (std::string_view tag : {"TW", "HK", "MO", "Hant", "hant"}) {
    if (rest.find(tag) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::string Device::LanguageFromLocale(const std::string& locale) {
  std::string_view text(locale);
  if (text.empty() || text == "C" || text == "POSIX") return "Unknown";
  const size_t end = text.find_first_of("_-.@");
  const std::string_view code = text.substr(0, end);
  // A bare code such as "fr" has no separator, and substr(npos) would throw. For "zh_TW.UTF-8" the
  // code is "zh" and the rest "_TW.UTF-8".
  const std::string_view rest = end == std::string_view::npos ? std::string_view() : text.substr(end);
  if (code == "zh") return IsTraditionalRegion(rest) ? "ChineseTraditional" : "ChineseSimplified";
  for (const auto& language : kLanguages) {
    if (language.code == code) return std::string(language.name);
  }
  return "Unknown";
}

std::string Device::LanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. One with a value ends the search even if it yields
    // "Unknown": LC_ALL=C hides LANG=fr_FR.
    if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
  }
  return "Unknown";
}

void Device::Vibrate(double at) {
  ++vibrations_;
  vibrationTimes_.push_back(at);
  // After 17 requests the count is 17 and the first time is gone.
  if (vibrationTimes_.size() > kKeptVibrations) vibrationTimes_.pop_front();
#ifdef __EMSCRIPTEN__
  // navigator.vibrate where the browser has it; one without a motor (or without the call) refuses.
  emscripten_vibrate(kVibrationMilliseconds);
#endif
}

void Device::DumpVibrations(nlohmann::json& out) const {
  out["count"] = vibrations_;
  out["milliseconds"] = kVibrationMilliseconds;
  out["at"] = nlohmann::json(vibrationTimes_);
}

}  // namespace dy
