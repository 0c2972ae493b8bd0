// Templates: the input's NUL-separated parts are the files of a template folder (a.json,
// materials.json, b.json, parts/c.json, ...), loaded as the game loads its own with every game
// behaviour registered. Each template that loads is copied into a scene and dumped.
#include <string>

#include "app/StateDump.h"
#include "fuzz/FuzzSupport.h"
#include "platform/audio/ClipSynth.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"
#include "scenes/MainScene.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace {

constexpr const char* kFiles[] = {"a.json", "materials.json", "b.json", "parts/c.json", "d.json"};

struct Library {
  dy::SpriteRegistry sprites;
  dy::PrefabLibrary library;

  Library() {
    dy::GameSprites::AddTo(sprites);
    dy::RegisterMainSceneComponents(library);
    dy::PrefabResolvers resolvers;
    resolvers.sprite = [this](const std::string& name) { return sprites.Find(name); };
    resolvers.clip = [sounds = dy::GameSounds::Recipes()](const std::string& name) -> dy::ClipPtr {
      for (const auto& design : sounds) {
        if (design.name == name) {
          auto clip = std::make_shared<dy::AudioClip>();
          clip->name = name;
          return clip;
        }
      }
      return nullptr;
    };
    library.SetResolvers(std::move(resolvers));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dy::Log::SetQuiet(true);
  static Library* shared = new Library();  // kept for the whole run, as the game keeps its own
  const auto parts = dy::fuzz::Split(dy::fuzz::Text(data, size), '\0', std::size(kFiles));
  dy::fuzz::Scratch::Clear();
  for (std::size_t i = 0; i < parts.size(); ++i) dy::fuzz::Scratch::Write(kFiles[i], parts[i]);

  dy::PrefabLibrary& library = shared->library;
  const int loaded = library.Load(dy::fuzz::Scratch::Dir());
  const std::vector<std::string> names = library.Names();
  DY_FUZZ_CHECK(loaded == static_cast<int>(names.size()), std::to_string(loaded));
  // A refused file loads no template.
  for (const auto& problem : library.GetProblems()) {
    const std::string& file = problem.file;
    const std::string name = file.size() > 5 ? file.substr(0, file.size() - 5) : file;
    DY_FUZZ_CHECK(!library.Has(name), problem.Line());
  }

  dy::Scene scene("Fuzz", nullptr);
  for (const std::string& name : names) {
    const dy::Node* templ = library.Get(name);
    DY_FUZZ_CHECK(templ != nullptr, name);
    scene.Instantiate(*templ);
    library.Instantiate(scene, name, scene.GetRoot(0));
  }
  nlohmann::json dump = dy::DumpScene(scene, {});
  // Template texts come from JSON, so they are UTF-8 already; the dump must write as it is.
  (void)dump.dump();
  dy::Log::ClearRecent();
  return 0;
}
