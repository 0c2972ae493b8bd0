#pragma once

#include <memory>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/UiSystem.h"
#include "station/StationPrefabComponents.h"
#include "support/GameTemplates.h"
#include "ui/GameSprites.h"

namespace dy::testing {

// The game's templates read with the station's behaviours, strictly (the other game behaviours
// skipped), and with the game's sprites, once per test program: copying a template never changes it.
inline std::shared_ptr<PrefabLibrary> StationTemplates() {
  static const auto sprites = [] {
    auto ui = std::make_shared<UiSystem>();
    GameSprites::AddTo(ui->GetSprites());
    return ui;
  }();
  static const std::shared_ptr<PrefabLibrary> shared = [] {
    auto loaded = std::make_shared<PrefabLibrary>();
    UiSystem* source = sprites.get();
    Log::SetQuiet(true);
    LoadGameTemplates(*loaded, RegisterStationPrefabComponents, true,
                      {[source](const std::string& name) { return source->GetSprite(name); }, {}});
    Log::SetQuiet(false);
    return loaded;
  }();
  return shared;
}

}  // namespace dy::testing
