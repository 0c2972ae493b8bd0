#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/prefab/PrefabLibrary.h"

namespace dy::testing {

// Reads the game's own templates (assets/prefabs) into `library` with the game behaviours that
// `registerComponents` adds. With `skipUnknown` the behaviours nobody registered are passed over
// (a test of one area does not link the others); without it a file naming one is refused.
// `resolvers` turn sprite names into the sprites the templates show. Returns how many loaded.
inline int LoadGameTemplates(PrefabLibrary& library, const std::function<void(PrefabLibrary&)>& registerComponents,
                             bool skipUnknown, PrefabResolvers resolvers = {}) {
  registerComponents(library);
  library.SetSkipUnknownComponents(skipUnknown);
  library.SetResolvers(std::move(resolvers));
  return library.Load(std::filesystem::path(DY_ASSETS_DIR) / "prefabs");
}

}  // namespace dy::testing
