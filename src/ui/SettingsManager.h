#pragma once

#include <string>

#include "core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "ui/SettingItem.h"
#include "ui/SettingsData.h"

namespace dy {

class App;
class Button;
class Toggle;

// The settings page: the music, sound and vibration switches, kept under "Settings" and stored at
// every change, and the two arrows that step through the display languages. It lives in the main
// scene and is made anew with it; the music starts when it starts.
class SettingsManager : public Behaviour<SettingsManager, Singleton<SettingsManager>> {
 public:
  SettingsData settingsData;
  // The page's controls (authored).
  Ref<Toggle> musicBtn;
  Ref<Toggle> soundBtn;
  Ref<Toggle> vibrateBtn;
  Ref<Button> prevBtn;
  Ref<Button> nextBtn;

  std::string TypeName() const override { return "SettingsManager"; }
  bool WantsUpdate() const override { return false; }
  // Registers the singleton and reads "Settings".
  void Awake() override;
  // Shows the switches as stored, then listens to them and to the arrows, then starts the music.
  void Start() override;
  void OnCloned(const CloneMap& map) override;
  void Dump(nlohmann::json& out) const override;

  // Opens the settings page (the settings button's action).
  void OpenContent();
  // A switch was pressed: the click (as the switches stood before), the stored value inverted and
  // stored at once; the music follows its switch at once.
  void HandleSetting(SettingItem current);
  // One step (-1 or +1) through English, simplified and traditional Chinese, round in a circle.
  void SwitchLanguage(int target);

  // The vibrate switch; on where no settings manager exists (outside the main scene), as the
  // sound gates are.
  static bool GetVibrate();
  // A short vibration of the device (a coin landing), when the switch is on.
  static void Vibrate(App* app);

 private:
  void Save();
};

}  // namespace dy
