#include "ui/LanguageManager.h"

#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Data.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"

namespace dy {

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

bool LanguageManager::IsLanguageItem(int value) {
  return value >= static_cast<int>(LanguageItem::English) && value <= static_cast<int>(LanguageItem::ChineseTw);
}

void LanguageManager::Awake() {
  Singleton<LanguageManager>::Awake();
  if (!IsInstance()) return;
  if (App* app = GetApp()) app->scenes.MarkSurvive(GetNode());
  ReadRecord();
  GetLanguage();
}

void LanguageManager::ReadRecord() {
  App* app = GetApp();
  PreferenceStore* prefs = app != nullptr ? app->prefs.get() : nullptr;
  if (prefs == nullptr) return;
  languageInfo = LoadPrefRecord(*prefs, Data::LanguageData, languageInfo);
  // A number that names no language is as unreadable as broken JSON: kept aside, defaults used.
  if (!IsLanguageItem(static_cast<int>(languageInfo.language))) {
    prefs->SetAside(Data::LanguageData,
                    "language " + std::to_string(static_cast<int>(languageInfo.language)) + " is none of the game's");
    languageInfo = LanguageInfo{};
  }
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
  Log::Line(system);
  LanguageItem found = LanguageItem::English;
  if (system.find("ChineseSimplified") != std::string::npos || system == "Chinese") {
    found = LanguageItem::Chinese;
    Log::Line("简体中文");
  } else if (system.find("ChineseTraditional") != std::string::npos) {
    found = LanguageItem::ChineseTw;
    Log::Line("繁体中文");
  }
  Config::language = found;
  languageInfo.language = found;
}

void LanguageManager::SetLanguage(LanguageItem target) {
  if (!IsLanguageItem(static_cast<int>(target))) return;
  languageInfo.language = target;
  languageInfo.isSetLanguage = true;
  App* app = GetApp();
  if (app != nullptr && app->prefs) SavePrefRecord(*app->prefs, Data::LanguageData, languageInfo);
  GetLanguage();
}

void LanguageManager::Dump(nlohmann::json& out) const {
  out["languageInfo"] = {{"language", static_cast<int>(languageInfo.language)},
                         {"languageName", ItemName(languageInfo.language)},
                         {"isSetLanguage", languageInfo.isSetLanguage}};
}

}  // namespace dy
