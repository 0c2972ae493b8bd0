/*
 * Wires an App to a fresh save in a temporary directory and takes it down again. A benchmark
 * constructs a HeadlessGame, sets LocalData and stores any records, calls OpenMain, then ticks the
 * app. Games in one program share that directory and the global LocalData, so one must be gone
 * before the next is built; only the prefab library carries over between them.
 */
#pragma once

// The game's facilities as the headless host sets them up (no window, no drawing, no sound), on
// a save of their own, for benchmarks of whole frames of the main scene.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/assets/AssetLocator.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/routine/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainScene.h"
#include "ui/GameSprites.h"

namespace dy::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// The templates, loaded once per program: loading them is not what is measured.
inline std::shared_ptr<PrefabLibrary> Templates(UiSystem& ui) {
  // The initialiser runs on the first call alone, so a later game's `ui` goes unused. The library
  // can outlive the first game, hence the resolver holding a raw pointer to its UiSystem is
  // replaced once loading is done.
  static std::shared_ptr<PrefabLibrary> library = [&ui] {
    auto l = std::make_shared<PrefabLibrary>();
    RegisterMainSceneComponents(*l);
    UiSystem* sprites = &ui;
    l->SetResolvers({[sprites](const std::string& name) { return sprites->GetSprite(name); }, {}});
    l->Load(AssetLocator::Root() / "prefabs");
    l->SetResolvers({});
    return l;
  }();
  return library;
}

class HeadlessGame {
 public:
  HeadlessGame() : dir_(std::filesystem::temp_directory_path() / ("driftyard-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Log::SetQuiet(true);
    app.screenSize = {540, 960};
    app.ui = std::make_shared<UiSystem>();
    // The sprites go in before Templates, whose loading looks them up by name.
    GameSprites::AddTo(app.ui->GetSprites());
    app.i18n = std::make_shared<Localization>();
    app.tweens = std::make_shared<Tweens>();
    app.routines = std::make_shared<Routines>(&app.time);
    app.input = std::make_shared<Input>();
    app.physics = std::make_shared<Physics>();
    app.prefabs = Templates(*app.ui);
    app.database = std::make_shared<Database>(SaveFilePath(dir_));
    app.prefs = std::make_shared<PreferenceStore>(app.database);
    app.records = std::make_shared<RecordStore>(app.database);
    LocalData::Reset();
    LocalData::Bind(app.prefs.get(), &app.time);
    app.scenes.Register("Main", MainSceneSteps());
  }
  ~HeadlessGame() {
    // Scenes go first, while LocalData and the stores still work; LocalData is unbound before the
    // preferences it points to are released, and the directory is deleted last.
    app.scenes.Clear();
    LocalData::Bind(nullptr, nullptr);
    LocalData::Reset();
    app.records.reset();
    app.prefs.reset();
    app.database.reset();
    std::filesystem::remove_all(dir_);
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // The level and its record must be in place before this call, since the scene is built here.
  void OpenMain() {
    app.scenes.LoadScene("Main");
    app.scenes.ProcessSceneSwitch();
    app.Tick(kFrame);  // the starts
  }

  App app;

 private:
  std::filesystem::path dir_;
};

}  // namespace dy::bench
