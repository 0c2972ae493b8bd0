// prefab_check <folder>: loads every template under the folder the way the game does and prints
// each refused file with the field at fault. Exit status 1 when any file was refused.
// --strict refuses component types the engine does not know (the game's behaviours included,
// since this tool is built without them); by default they are listed and skipped.
#include <cstdio>
#include <string>

#include "platform/audio/ClipSynth.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"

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
  // The game's sprites and sound names, so that a misspelt one is caught here and not at play.
  dy::SpriteRegistry sprites;
  dy::AddGameSprites(sprites);
  dy::PrefabResolvers resolvers;
  resolvers.sprite = [&sprites](const std::string& name) { return sprites.Find(name); };
  resolvers.clip = [](const std::string& name) -> dy::ClipPtr {
    for (const auto& design : dy::ClipSynth::Designs()) {
      if (design.name == name) {
        auto named = std::make_shared<dy::AudioClip>();
        named->name = name;
        return named;
      }
    }
    return nullptr;
  };
  dy::PrefabLibrary library;
  library.SetResolvers(resolvers);
  library.SetSkipUnknownComponents(!strict);
  const int loaded = library.Load(root);
  for (const auto& problem : library.GetProblems()) std::printf("error: %s\n", problem.Line().c_str());
  for (const auto& type : library.GetSkippedTypes()) std::printf("note: component type \"%s\" not known here, skipped\n", type.c_str());
  std::printf("%d templates loaded, %zu refused, %zu materials\n", loaded, library.GetProblems().size(),
              library.MaterialNames().size());
  return library.GetProblems().empty() ? 0 : 1;
}
