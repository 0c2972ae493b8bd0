#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "station/BuildData.h"
#include "station/DataAssets.h"
#include "station/StationPrefabComponents.h"
#include "support/MainTemplates.h"

namespace dy::testing {

// The game's templates loaded the way the game loads them (its behaviours registered, sprite
// names checked against its sprites), and the level data they must fit. Loaded once per program.
class TemplateLibraryFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainTemplates& templates = MainTemplates::Shared();
    library = &templates.library;
    sprites = &templates.sprites;
    loaded = templates.loaded;
    levels = new std::vector<BuildData>();
    const DataAssets assets(std::string(DY_ASSETS_DIR) + "/data");
    for (size_t n = 1; n <= assets.LevelNames().size(); ++n) {
      if (auto data = assets.LoadLevel(static_cast<int>(n))) levels->push_back(*data);
    }
  }
  static void TearDownTestSuite() {
    delete levels;
    library = nullptr;
    sprites = nullptr;
    levels = nullptr;
  }

  static inline PrefabLibrary* library = nullptr;
  static inline SpriteRegistry* sprites = nullptr;
  static inline std::vector<BuildData>* levels = nullptr;
  static inline int loaded = 0;
};

}  // namespace dy::testing
