// prefab_check <folder>: loads every template under the folder the way the game does (its
// behaviours, sprite names and sound names) and prints each refused file with the field at fault.
// Exit status 1 when any file was refused. --strict also refuses component types nobody
// registered; by default they are listed and skipped.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "scenes/MainScene.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

int main(int argc, char** argv) {
  std::string root;
  bool strict = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--strict") {
      strict = true;
    } else if (root.empty()) {
      root = arg;
    } else {
      std::fprintf(stderr, "usage: prefab_check [--strict] <folder>\n");
      return 2;
    }
  }
  if (root.empty()) {
    std::fprintf(stderr, "usage: prefab_check [--strict] <folder>\n");
    return 2;
  }
  dy::Log::SetQuiet(true);
  // The sound recipes live in the assets folder that holds the templates; without it every sound
  // name would look misspelt.
  std::filesystem::path folder = std::filesystem::absolute(root).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  dy::AssetLocator::SetRoot(folder.parent_path());
  // The game's sprites and sound names, so that a misspelt one is caught here and not at play.
  dy::SpriteRegistry sprites;
  dy::GameSprites::AddTo(sprites);
  const std::vector<dy::ClipRecipe> sounds = dy::GameSounds::Recipes();
  dy::PrefabResolvers resolvers;
  resolvers.sprite = [&sprites](const std::string& name) { return sprites.Find(name); };
  resolvers.clip = [&sounds](const std::string& name) -> dy::ClipPtr {
    for (const auto& recipe : sounds) {
      if (recipe.name == name) return std::make_shared<dy::AudioClip>(dy::AudioClip{name, 44100, {}});
    }
    return nullptr;
  };
  dy::PrefabLibrary library;
  dy::RegisterMainSceneComponents(library);
  library.SetResolvers(resolvers);
  library.SetSkipUnknownComponents(!strict);
  const int loaded = library.Load(root);
  for (const auto& problem : library.GetProblems()) std::printf("error: %s\n", problem.Line().c_str());
  for (const auto& type : library.GetSkippedTypes())
    std::printf("note: component type \"%s\" not known here, skipped\n", type.c_str());
  std::printf("%d templates loaded, %zu refused, %zu materials\n", loaded, library.GetProblems().size(),
              library.MaterialNames().size());
  return library.GetProblems().empty() ? 0 : 1;
}
