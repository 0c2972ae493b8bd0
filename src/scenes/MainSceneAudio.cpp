/*
 * Gives a scene its language, sounds and settings page. BuildSound makes the language manager,
 * places the audio template, adopts a sound port and wires the settings manager to controls found
 * by path. The canvas must therefore exist first, and MainSceneSteps lists BuildCanvas just ahead
 * of BuildSound. BuildLanguage also serves the loading scene by itself.
 */
#include "scenes/MainSceneAudio.h"

#include <memory>

#include "core/GamePorts.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "ui/AudioManager.h"
#include "ui/LanguageManager.h"
#include "ui/MenuManager.h"
#include "ui/SettingsManager.h"

namespace dy {
namespace {

constexpr const char* kAudioTemplate = "audio/AudioManager";
constexpr const char* kSettingsPage = "Canvas/SettingsPage/Content";
constexpr const char* kSettingsButton = "Canvas/BottomBtn/SettingsBtn";

// The scene's sounds go to whichever audio manager is alive when they are asked for: the one
// kept from an earlier scene, or the one this scene brought. Without one, nothing sounds and
// the switches read as on.
class AudioManagerPort : public SoundPort {
 public:
  void GetCheckSound() override { Call(&SoundPort::GetCheckSound); }
  void GetCheck2Sound() override { Call(&SoundPort::GetCheck2Sound); }
  void GetLotRewardSound() override { Call(&SoundPort::GetLotRewardSound); }
  void GetSignInSound() override { Call(&SoundPort::GetSignInSound); }
  void GetDriftSound() override { Call(&SoundPort::GetDriftSound); }
  void PlayMoneySound() override { Call(&SoundPort::PlayMoneySound); }
  void GetBackground() override { Call(&SoundPort::GetBackground); }
  void StopBackground() override { Call(&SoundPort::StopBackground); }
  bool GetSoundAudio() override {
    SoundPort* audio = AudioManager::Instance();
    // The qualified call runs the base class's version; an unqualified one would call this
    // override again without end.
    return audio != nullptr ? audio->GetSoundAudio() : SoundPort::GetSoundAudio();
  }
  ClipPtr GetShipClip(ShipSound sound) override {
    SoundPort* audio = AudioManager::Instance();
    return audio != nullptr ? audio->GetShipClip(sound) : SoundPort::GetShipClip(sound);
  }

 private:
  // The pointer names a SoundPort method, but the call through it is virtual, so the audio
  // manager's own override runs.
  static void Call(void (SoundPort::*sound)()) {
    if (SoundPort* audio = AudioManager::Instance()) (audio->*sound)();
  }
};

// Null has two causes: a missing node, which is logged, and a node without a T, which is not.
template <class T>
T* ComponentAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  if (node == nullptr) Log::Line("Main: no \"" + path + "\" for the settings");
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// Off while its fields are set, like every manager of the scene: it wakes with them in place.
template <class T>
T& CreateManager(Scene& scene, const char* name) {
  // The node is still off on return, so the caller has to switch it on.
  Node& node = scene.CreateNode(name);
  node.SetActive(false);
  return node.AddComponent<T>();
}

void PlaceAudioManager(Scene& scene) {
  App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  // A missing template costs one log line and the build carries on; the port can still reach a
  // manager kept from an earlier scene.
  if (library == nullptr || !library->Has(kAudioTemplate)) {
    Log::Line(std::string("Main: no template \"") + kAudioTemplate + "\", left out");
    return;
  }
  library->Instantiate(scene, kAudioTemplate, nullptr, false);
}

void BuildSettings(Scene& scene) {
  auto& settings = CreateManager<SettingsManager>(scene, "SettingsManager");
  const std::string page = kSettingsPage;
  settings.musicBtn = ComponentAt<Toggle>(scene, page + "/Music/Toggle");
  settings.soundBtn = ComponentAt<Toggle>(scene, page + "/Sound/Toggle");
  settings.vibrateBtn = ComponentAt<Toggle>(scene, page + "/Vibrate/Toggle");
  settings.prevBtn = ComponentAt<Button>(scene, page + "/Language/Prev");
  settings.nextBtn = ComponentAt<Button>(scene, page + "/Language/Next");
  // Switched on before the button is looked up, so a missing button does not leave the settings
  // manager off.
  settings.GetNode().SetActive(true);

  auto* button = ComponentAt<Button>(scene, kSettingsButton);
  if (button == nullptr) return;
  // The listener keeps a handle, not a pointer, and checks it at each press. The menu and the
  // settings are tested separately, so the page still opens when the button's animation cannot
  // play.
  const NodeHandle pressed = button->GetNode().GetHandle();
  button->onClick.AddListener([pressed] {
    MenuManager* menu = MenuManager::Instance();
    Node* node = pressed.Get();
    if (menu != nullptr && node != nullptr) menu->CheckBtnAnim(*node);
    if (SettingsManager* s = SettingsManager::Instance()) s->OpenContent();
  });
}

}  // namespace

// There are no fields to set, so the node is switched on at once.
void BuildLanguage(Scene& scene) { CreateManager<LanguageManager>(scene, "LanguageManager").GetNode().SetActive(true); }

void BuildSound(Scene& scene) {
  // Managers wake in the order their nodes are made, so language comes before audio and settings.
  BuildLanguage(scene);
  PlaceAudioManager(scene);
  scene.GetPorts().Adopt<SoundPort>(std::make_unique<AudioManagerPort>());
  BuildSettings(scene);
}

std::vector<std::string> MainSceneSoundTemplates() { return {kAudioTemplate}; }

}  // namespace dy
