/*
 * Decides the display language from the player's saved choice or else the device's language, and
 * applies it to Config and the localization service. Awake runs ReadRecord before GetLanguage,
 * because the second acts on what the first loaded into languageInfo. SetLanguage is the later
 * path: it records and saves a choice, then goes through GetLanguage again, so both paths apply a
 * language the same way.
 */
#include "ui/LanguageManager.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Data.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"

namespace dy {

// These names go to the localization service and differ from ItemName's ("Chinese (Taiwan)"
// against "ChineseTw"), so the two are not interchangeable. A value outside the enum also ends as
// "English".
const char* LanguageManager::LocalizationName(LanguageItem language) {
  switch (language) {
    case LanguageItem::Chinese:
      return "Chinese";
    case LanguageItem::ChineseTw:
      return "Chinese (Taiwan)";
    case LanguageItem::English:
      break;
  }
  return "English";
}

const char* LanguageManager::ItemName(LanguageItem language) {
  switch (language) {
    case LanguageItem::English:
      return "English";
    case LanguageItem::Chinese:
      return "Chinese";
    case LanguageItem::ChineseTw:
      return "ChineseTw";
  }
  return "unknown";
}

// Relies on English and ChineseTw being the lowest and highest values; a language added outside
// them is refused until the bounds move.
bool LanguageManager::IsLanguageItem(int value) {
  return value >= static_cast<int>(LanguageItem::English) && value <= static_cast<int>(LanguageItem::ChineseTw);
}

void LanguageManager::Awake() {
  Singleton<LanguageManager>::Awake();
  // An object that is not the singleton's instance stops here, before it is kept across scenes or
  // reads the record.
  if (!IsInstance()) return;
  if (App* app = GetApp()) app->scenes.MarkSurvive(GetNode());
  ReadRecord();
  GetLanguage();
}

// The two fields go together (a language counts only as a choice), so a record with any fault
// is no choice at all: it is kept aside and the device decides, and nothing is written back.
void LanguageManager::ReadRecord() {
  App* app = GetApp();
  PreferenceStore* prefs = app != nullptr ? app->prefs.get() : nullptr;
  if (prefs == nullptr || !prefs->HasKey(Data::LanguageData)) return;
  const std::string text = prefs->GetString(Data::LanguageData, RecordText(languageInfo));
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    prefs->SetAside(Data::LanguageData, "the JSON text is cut off or malformed");
    return;
  }
  std::vector<std::string> problems;
  // Read into a separate value, so languageInfo keeps its defaults when a fault turns up.
  const LanguageInfo read = ReadOver(parsed, LanguageInfo{}, problems);
  const int language = static_cast<int>(read.language);
  if (problems.empty() && !IsLanguageItem(language))
    problems.push_back("language " + std::to_string(language) + " is none of the game's");
  if (!problems.empty()) {
    prefs->SetAside(Data::LanguageData, DescribeProblems(problems));
    return;
  }
  languageInfo = read;
}

void LanguageManager::GetLanguage() {
  if (languageInfo.isSetLanguage) {
    Config::language = languageInfo.language;
  } else {
    CheckLanguage();
  }
  App* app = GetApp();
  if (app != nullptr && app->i18n) app->i18n->SetLanguage(LocalizationName(Config::language));
}

void LanguageManager::CheckLanguage() {
  App* app = GetApp();
  const std::string system = app != nullptr && app->device ? app->device->GetSystemLanguage() : "Unknown";
  LanguageItem found = LanguageItem::English;
  const char* which = nullptr;
  // "Chinese" is compared whole because a search for it would also match "ChineseTraditional".
  if (system.find("ChineseSimplified") != std::string::npos || system == "Chinese") {
    found = LanguageItem::Chinese;
    which = "简体中文";
  } else if (system.find("ChineseTraditional") != std::string::npos) {
    found = LanguageItem::ChineseTw;
    which = "繁体中文";
  }
  // Said with what it decides: a bare "Unknown" (a locale such as C.UTF-8 names no language)
  // read as a fault.
  Log::Line(std::string("LanguageManager: system language ") + (system == "Unknown" ? "not known" : system) +
            "; the game is in " + LocalizationName(found));
  if (which != nullptr) Log::Line(which);
  Config::language = found;
  // isSetLanguage stays false, so the device's language does not pass for a player's choice.
  languageInfo.language = found;
}

void LanguageManager::SetLanguage(LanguageItem target) {
  if (!IsLanguageItem(static_cast<int>(target))) return;
  languageInfo.language = target;
  languageInfo.isSetLanguage = true;
  App* app = GetApp();
  // Without a store the choice still takes effect, but only for this run.
  if (app != nullptr && app->prefs) SavePrefRecord(*app->prefs, Data::LanguageData, languageInfo);
  GetLanguage();
}

void LanguageManager::Dump(nlohmann::json& out) const {
  out["languageInfo"] = {{"language", static_cast<int>(languageInfo.language)},
                         {"languageName", ItemName(languageInfo.language)},
                         {"isSetLanguage", languageInfo.isSetLanguage}};
}

}  // namespace dy
