/*
 * Sets up an app that can build the main scene without running the game, for tests that inspect
 * the result. SetUp has to come before BuildMain, since it supplies the interface, texts and
 * templates and empties the log that MissingTemplateLines later reads.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/routine/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainScene.h"
#include "support/GameTemplates.h"
#include "ui/GameSprites.h"

namespace dy::testing {

// An app with the facilities "Main" uses (UI, texts, the game's templates with their sprites), and
// the scene built the way a plain load builds it.
class MainSceneFixture : public ::testing::Test {
 protected:
  // The sprites are added before the library is made, because its templates look them up by name.
  void SetUp() override {
    LocalData::Reset();
    Log::SetQuiet(true);
    Log::ClearRecent();
    app.screenSize = {1080, 1920};
    app.ui = std::make_shared<UiSystem>();
    GameSprites::AddTo(app.ui->GetSprites());
    app.i18n = std::make_shared<Localization>();
    app.tweens = std::make_shared<Tweens>();
    app.routines = std::make_shared<Routines>(&app.time);
    app.prefabs = MakeLibrary(*app.ui);
  }
  // The scenes go first, while the facilities their nodes may use still exist.
  void TearDown() override {
    app.scenes.Clear();
    Log::SetQuiet(false);
  }

  // The lookup keeps a plain pointer to ui, which must outlive any use of it.
  static std::shared_ptr<PrefabLibrary> MakeLibrary(UiSystem& ui) {
    auto library = std::make_shared<PrefabLibrary>();
    UiSystem* sprites = &ui;
    LoadGameTemplates(*library, RegisterMainSceneComponents, false,
                      {[sprites](const std::string& name) { return sprites->GetSprite(name); }, {}});
    return library;
  }

  // The switch is processed directly rather than by a Tick, so the scene is returned before its
  // first frame.
  Scene& BuildMain() {
    app.scenes.Register("Main", MainSceneSteps());
    app.scenes.LoadScene("Main");
    app.scenes.ProcessSceneSwitch();
    return app.scenes.GetActiveScene();
  }

  // The "Main: no template ..." lines of the build.
  static std::vector<std::string> MissingTemplateLines() {
    std::vector<std::string> out;
    for (const std::string& line : Log::Recent()) {
      // Searching backwards from position 0 can match only at the start of the line.
      if (line.rfind("Main: no template", 0) == 0) out.push_back(line);
    }
    return out;
  }

  App app;
};

}  // namespace dy::testing
