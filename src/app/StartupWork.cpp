#include "app/StartupWork.h"

#include "platform/app/MallocArenas.h"
#include "platform/audio/ClipSynth.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

#ifdef __EMSCRIPTEN__
// The browser build has no threads (a thread started there aborts the page): the work is made on
// the main thread when it is taken.
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif

}  // namespace

std::shared_ptr<StartupWork> StartupWork::Begin() {
  // The first threads of the program start here.
  LimitMallocArenas();
  std::shared_ptr<StartupWork> work(new StartupWork());
  // The recipes are read here (a problem with one is logged from this thread). The clips are made
  // one after the other on one thread: the music alone takes most of the time, and making them all
  // at once would hold every clip's working buffers at the same time.
  work->clips_ = std::async(kLaunch, [recipes = GameSounds::Recipes()] { return ClipSynth::MakeAll(recipes); });
  work->sprites_ = std::async(kLaunch, [] {
    SpriteRegistry sprites;
    GameSprites::AddTo(sprites);
    return sprites;
  });
  return work;
}

std::vector<ClipPtr> StartupWork::TakeClips() { return clips_.valid() ? clips_.get() : GameSounds::MakeClips(); }

SpriteRegistry StartupWork::TakeSprites() {
  if (sprites_.valid()) return sprites_.get();
  SpriteRegistry sprites;
  GameSprites::AddTo(sprites);
  return sprites;
}

}  // namespace dy
