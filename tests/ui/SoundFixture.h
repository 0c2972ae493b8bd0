#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Data.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneAudio.h"
#include "support/GameSounds.h"
#include "support/GameTemplates.h"
#include "ui/AudioManager.h"
#include "ui/GameSprites.h"
#include "ui/LanguageManager.h"
#include "ui/MenuManager.h"
#include "ui/MenuManagerWiring.h"
#include "ui/SettingsManager.h"

namespace dy::testing {

// A small "Main": the game's main canvas with the menus wired to it, and the sound, the language
// and the settings as the main scene composes them, over a save of its own and a recording sound
// facility that plays the game's real clips. "Other" is a scene with none of them, as the boot
// scene is to the settings.
class SoundFixture : public ::testing::Test {
 protected:
  struct Assets {
    SpriteRegistry sprites;
    std::vector<ClipPtr> clips;
    std::shared_ptr<PrefabLibrary> library = std::make_shared<PrefabLibrary>();
  };
  // Read once per program: the game's templates with their sprites and clips (the clips at a low
  // rate, which keeps them quick to make and changes nothing the tests measure).
  static Assets& Shared() {
    static Assets* shared = [] {
      auto* made = new Assets();  // kept to the end of the program, past the last test
      GameSprites::AddTo(made->sprites);
      made->clips = GameSoundClips(8000);
      SpriteRegistry* sprites = &made->sprites;
      std::vector<ClipPtr> clips = made->clips;
      Log::SetQuiet(true);
      LoadGameTemplates(*made->library, RegisterMainSceneComponents, false,
                        {[sprites](const std::string& name) { return sprites->Find(name); },
                         [clips](const std::string& name) -> ClipPtr {
                           for (const ClipPtr& clip : clips) {
                             if (clip->name == name) return clip;
                           }
                           return nullptr;
                         }});
      Log::SetQuiet(false);
      return made;
    }();
    return *shared;
  }

  void SetUp() override {
    LocalData::Reset();
    Config::language = LanguageItem::English;
    Log::SetQuiet(true);
    Log::ClearRecent();
    app.tweens = std::make_shared<Tweens>();
    app.input = std::make_shared<Input>();
    app.i18n = std::make_shared<Localization>();
    app.device = std::make_shared<Device>();
    app.audio = Audio::CreateRecording(Shared().clips);
    app.prefabs = Shared().library;
    OpenSave();
    app.scenes.Register("Main", {BuildCanvasAndMenus, BuildSound});
    app.scenes.Register("Other", {[](Scene& s) { s.CreateNode("Nothing"); }});
  }
  void TearDown() override {
    app.scenes.Clear();
    Config::language = LanguageItem::English;
    LocalData::Reset();
    Log::SetQuiet(false);
  }

  // The save as a new run finds it.
  void OpenSave() {
    app.prefs.reset();
    app.database.reset();
    app.database = std::make_shared<Database>(dir / "save.db");
    app.prefs = std::make_shared<PreferenceStore>(app.database);
  }
  // The game ended and started again on the same save: the scenes, the language and the
  // sound all anew.
  void Restart() {
    app.scenes.Clear();
    Config::language = LanguageItem::English;
    app.i18n = std::make_shared<Localization>();
    app.audio = Audio::CreateRecording(Shared().clips);
    OpenSave();
  }

  // Loads the scene and runs its first frame (every manager started).
  void Load(const std::string& name) {
    app.scenes.LoadScene(name);
    app.Tick(0.0f);
    Run(0.02f);
  }
  void Run(float seconds, float step = 0.01f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) app.Tick(step);
  }

  Node* Find(const std::string& path) const {
    for (Scene* scene : app.scenes.GetLoadedScenes()) {
      if (Node* node = scene->Find(path)) return node;
    }
    return nullptr;
  }
  Toggle& Switch(const std::string& row) const {
    return *Find("Canvas/SettingsPage/Content/" + row + "/Toggle")->GetComponent<Toggle>();
  }
  Button& ButtonAt(const std::string& path) const { return *Find(path)->GetComponent<Button>(); }
  // A press as the player makes it: the control's own click.
  static void Press(Selectable& control) { control.OnClick(); }

  int Plays(const std::string& clip) const { return app.audio->CountPlays(clip); }
  AudioSource& Music() const { return *AudioManager::Instance()->background; }
  std::string Stored(std::string_view key) { return app.prefs->HasKey(key) ? app.prefs->GetString(key) : "<none>"; }
  nlohmann::json StoredJson(std::string_view key) { return nlohmann::json::parse(Stored(key), nullptr, false); }

  StoreTestDir dir;
  App app;

 private:
  static void BuildCanvasAndMenus(Scene& scene) {
    const PrefabLibrary& library = *scene.GetApp()->prefabs;
    Node* canvas = library.Instantiate(scene, "ui/MainCanvas", nullptr, false);
    ASSERT_NE(canvas, nullptr);
    Node& node = scene.CreateNode("MenuManager");
    node.SetActive(false);
    WireMenuManager(node.AddComponent<MenuManager>(), *canvas, library);
    node.SetActive(true);
  }
};

}  // namespace dy::testing
