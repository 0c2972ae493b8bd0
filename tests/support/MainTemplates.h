#pragma once

#include <string>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "scenes/MainScene.h"
#include "support/GameTemplates.h"
#include "ui/GameSprites.h"

namespace dy::testing {

// The game's templates as "Main" reads them: every game behaviour registered and read strictly,
// sprite names checked against the game's painted sprites. Read once per test program; copying a
// template never changes it.
struct MainTemplates {
  SpriteRegistry sprites;
  PrefabLibrary library;
  int loaded = 0;

  static MainTemplates& Shared() {
    static MainTemplates* shared = [] {
      auto* made = new MainTemplates();  // kept to the end of the program, past the last test
      GameSprites::AddTo(made->sprites);
      SpriteRegistry* registry = &made->sprites;
      Log::SetQuiet(true);
      made->loaded = LoadGameTemplates(made->library, RegisterMainSceneComponents, false,
                                       {[registry](const std::string& name) { return registry->Find(name); }, {}});
      Log::SetQuiet(false);
      return made;
    }();
    return *shared;
  }
};

}  // namespace dy::testing
