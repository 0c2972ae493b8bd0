/*
 * Loads the whole prefabs directory with the main scene's components registered, and fails on any
 * problem, skipped component type or file that did not load. The resolvers have to be set before
 * Load, so that sprite and clip names are looked up in the game's own lists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "scenes/MainScene.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

// Every template the game ships loads, its behaviours read strictly and its sprite and sound
// names checked against the game's own.
TEST(PrefabAssets, EveryShippedTemplateLoads) {
  const std::filesystem::path root = std::filesystem::path(DY_ASSETS_DIR) / "prefabs";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  SpriteRegistry sprites;
  GameSprites::AddTo(sprites);
  const std::vector<ClipRecipe> sounds = GameSounds::Recipes();
  PrefabResolvers resolvers;
  resolvers.sprite = [&sprites](const std::string& name) { return sprites.Find(name); };
  resolvers.clip = [&sounds](const std::string& name) -> ClipPtr {
    for (const auto& recipe : sounds) {
      // Only the name has to match, so the clip carries no samples; an unknown name gives null.
      if (recipe.name == name) return std::make_shared<AudioClip>(AudioClip{name, 44100, {}});
    }
    return nullptr;
  };
  PrefabLibrary library;
  RegisterMainSceneComponents(library);
  library.SetResolvers(resolvers);
  library.SetSkipUnknownComponents(false);
  Log::SetQuiet(true);
  const int loaded = library.Load(root);
  Log::SetQuiet(false);

  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // The materials file lies among the templates but is not one, so it is left out of the number
    // Load must reach.
    if (entry.path().extension() == ".json" && entry.path() != root / "materials.json") ++files;
  }
  for (const auto& problem : library.GetProblems()) ADD_FAILURE() << problem.Line();
  EXPECT_EQ(static_cast<size_t>(loaded), files);
  EXPECT_TRUE(library.GetSkippedTypes().empty());
}

}  // namespace
}  // namespace dy
