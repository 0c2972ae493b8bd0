/*
 * Loads the stored switches in Awake, copies them onto the page's toggles in Start, and from then
 * on takes each toggle event as a request to flip the matching field and save. The fields in
 * settingsData are what counts, and the toggles agree with them only because both start out equal.
 * Language steps go to LanguageManager and sounds to AudioManager; where either is absent, that
 * part is skipped.
 */
#include "ui/SettingsManager.h"

#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Data.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Selectable.h"
#include "ui/AudioManager.h"
#include "ui/LanguageManager.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

// English, Chinese, ChineseTw.
constexpr int kLanguageCount = 3;

PreferenceStore* PrefsOf(const Component& c) {
  App* app = c.GetApp();
  return app != nullptr ? app->prefs.get() : nullptr;
}

}  // namespace

bool SettingsManager::GetVibrate() {
  const SettingsManager* settings = Instance();
  return settings == nullptr || settings->settingsData.vibrate;
}

void SettingsManager::Vibrate(App* app) {
  if (app == nullptr || !app->device || !GetVibrate()) return;
  // Unscaled time, so a change of game speed does not affect it.
  app->device->Vibrate(app->time.GetUnscaledTime());
}

void SettingsManager::Awake() {
  Singleton<SettingsManager>::Awake();
  // The base Awake has to run first, since it settles which object is the instance; one that is
  // not the instance loads nothing and keeps its defaults.
  if (!IsInstance()) return;
  if (PreferenceStore* prefs = PrefsOf(*this)) settingsData = LoadPrefRecord(*prefs, Data::Settings, settingsData);
}

void SettingsManager::Start() {
  // Before any listener, so that showing the stored values is no change.
  const std::pair<Toggle*, bool> shown[] = {{musicBtn.Get(), settingsData.music},
                                            {soundBtn.Get(), settingsData.sound},
                                            {vibrateBtn.Get(), settingsData.vibrate}};
  for (const auto& [toggle, on] : shown) {
    if (toggle != nullptr) toggle->SetIsOnWithoutNotify(on);
  }
  // The listeners hold a Ref instead of `this`, so an event that arrives after the manager is gone
  // does nothing.
  const Ref<SettingsManager> self(this);
  const std::pair<Toggle*, SettingItem> switches[] = {{musicBtn.Get(), SettingItem::Music},
                                                      {soundBtn.Get(), SettingItem::Sound},
                                                      {vibrateBtn.Get(), SettingItem::Vibrate}};
  for (const auto& [toggle, item] : switches) {
    if (toggle == nullptr) continue;
    // The toggle's new value is ignored because HandleSetting inverts the stored field. Code that
    // sets a toggle without meaning a press must therefore use SetIsOnWithoutNotify, or the field
    // flips too.
    toggle->onValueChanged.AddListener([self, item = item](bool) {
      if (SettingsManager* s = self.Get()) s->HandleSetting(item);
    });
  }
  for (const auto& [button, step] : {std::pair{prevBtn.Get(), -1}, std::pair{nextBtn.Get(), 1}}) {
    if (button == nullptr) continue;
    button->onClick.AddListener([self, step = step] {
      if (SettingsManager* s = self.Get()) s->SwitchLanguage(step);
    });
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->GetBackground();
}

void SettingsManager::OnCloned(const CloneMap& map) {
  musicBtn = RemapRef(musicBtn, map);
  soundBtn = RemapRef(soundBtn, map);
  vibrateBtn = RemapRef(vibrateBtn, map);
  prevBtn = RemapRef(prevBtn, map);
  nextBtn = RemapRef(nextBtn, map);
}

void SettingsManager::OpenContent() {
  if (MenuManager* menu = MenuManager::Instance()) menu->OpenSettingsPage();
}

void SettingsManager::HandleSetting(SettingItem current) {
  AudioManager* audio = AudioManager::Instance();
  // Judged by the switches as they stand: turning sound off still clicks, turning it on does not.
  if (audio != nullptr) audio->GetCheckSound();
  switch (current) {
    case SettingItem::Music:
      settingsData.music = !settingsData.music;
      // After the flip, so the music is judged by the new value.
      if (audio != nullptr) audio->GetBackground();
      break;
    case SettingItem::Sound:
      settingsData.sound = !settingsData.sound;
      break;
    case SettingItem::Vibrate:
      settingsData.vibrate = !settingsData.vibrate;
      break;
  }
  Save();
}

void SettingsManager::SwitchLanguage(int target) {
  if (AudioManager* audio = AudioManager::Instance()) audio->GetCheckSound();
  // Wraps for single steps: from 2, +1 gives 3 and becomes 0; from 0, -1 becomes 2. A larger step
  // would stop at the far end instead of counting on round the circle.
  int next = static_cast<int>(Config::language) + target;
  if (next >= kLanguageCount) next = 0;
  if (next < 0) next = kLanguageCount - 1;
  if (LanguageManager* language = LanguageManager::Instance()) language->SetLanguage(static_cast<LanguageItem>(next));
}

void SettingsManager::Save() {
  // Without a preference store the change lasts only as long as this object.
  if (PreferenceStore* prefs = PrefsOf(*this)) SavePrefRecord(*prefs, Data::Settings, settingsData);
}

void SettingsManager::Dump(nlohmann::json& out) const {
  out["settingsData"] = {
      {"music", settingsData.music}, {"sound", settingsData.sound}, {"vibrate", settingsData.vibrate}};
}

}  // namespace dy
