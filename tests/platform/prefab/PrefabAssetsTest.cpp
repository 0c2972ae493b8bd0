#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/ClipSynth.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"

namespace dy::test {
namespace {

// Every template the game ships loads, with its sprite and sound names checked against the
// game's own. The game's behaviour types are not linked here; they are skipped and listed.
TEST(PrefabAssets, EveryShippedTemplateLoads) {
  const std::filesystem::path root = std::filesystem::path(DY_ASSETS_DIR) / "prefabs";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  SpriteRegistry sprites;
  AddGameSprites(sprites);
  PrefabResolvers resolvers;
  resolvers.sprite = [&sprites](const std::string& name) { return sprites.Find(name); };
  resolvers.clip = [](const std::string& name) -> ClipPtr {
    for (const auto& design : ClipSynth::Designs()) {
      if (design.name == name) return std::make_shared<AudioClip>(AudioClip{name, 44100, {}});
    }
    return nullptr;
  };
  PrefabLibrary library;
  library.SetResolvers(resolvers);
  library.SetSkipUnknownComponents(true);
  Log::SetQuiet(true);
  const int loaded = library.Load(root);
  Log::SetQuiet(false);

  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".json" && entry.path() != root / "materials.json") ++files;
  }
  for (const auto& problem : library.GetProblems()) ADD_FAILURE() << problem.Line();
  EXPECT_EQ(static_cast<size_t>(loaded), files);
  std::string skipped;
  for (const auto& type : library.GetSkippedTypes()) skipped += " " + type;
  RecordProperty("skippedTypes", skipped);
}

}  // namespace
}  // namespace dy::test
