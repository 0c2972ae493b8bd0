#pragma once

#include <memory>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "station/StationPrefabComponents.h"
#include "support/GameTemplates.h"

namespace dy::testing {

// The game's templates read with the station's behaviours, strictly (the other game behaviours
// skipped), once per test program: copying a template never changes it.
inline std::shared_ptr<const PrefabLibrary> StationTemplates() {
  static const std::shared_ptr<const PrefabLibrary> shared = [] {
    auto loaded = std::make_shared<PrefabLibrary>();
    Log::SetQuiet(true);
    LoadGameTemplates(*loaded, RegisterStationPrefabComponents, true);
    Log::SetQuiet(false);
    return loaded;
  }();
  return shared;
}

}  // namespace dy::testing
