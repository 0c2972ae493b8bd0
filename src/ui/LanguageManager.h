#pragma once

#include <string>

#include "core/LanguageItem.h"
#include "core/Singleton.h"
#include "platform/scene/Component.h"
#include "ui/LanguageInfo.h"

namespace dy {

// Decides the display language: the player's choice once there is one, else the device's system
// language, detected again at every start. It hands the language to the localization, which
// rewrites every localized text at once, and keeps `Config::language` in step. It survives scene
// loads, so the language carries over a sail.
//
// The boot scene makes it first, so that the loading screen already speaks the player's language;
// the copy the main scene brings then gives way to it.
class LanguageManager : public Behaviour<LanguageManager, Singleton<LanguageManager>> {
 public:
  LanguageInfo languageInfo;

  std::string TypeName() const override { return "LanguageManager"; }
  bool WantsUpdate() const override { return false; }
  // Registers the singleton, keeps the node across scene loads, reads "LanguageData" and applies
  // the language.
  void Awake() override;
  void Dump(nlohmann::json& out) const override;

  // The player's choice: stored at once and applied.
  void SetLanguage(LanguageItem target);
  // Applies the stored choice, or the detected language when there is none.
  void GetLanguage();
  // Reads the device's language into `languageInfo.language` and `Config::language`, writing
  // what it found to the log; stores nothing.
  void CheckLanguage();

  // The name the localization knows the language by: "English", "Chinese", "Chinese (Taiwan)".
  static const char* LocalizationName(LanguageItem language);
  // The record's own name of a language ("English", "Chinese", "ChineseTw"), for the dump.
  static const char* ItemName(LanguageItem language);
  static bool IsLanguageItem(int value);

 private:
  void ReadRecord();
};

}  // namespace dy
