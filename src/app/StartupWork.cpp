#include "app/StartupWork.h"

#include "platform/audio/ClipSynth.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace dy {

std::shared_ptr<StartupWork> StartupWork::Begin() {
  std::shared_ptr<StartupWork> work(new StartupWork());
  // The recipes are read here (a problem with one is logged from this thread); each is made on a
  // thread of its own: the music alone takes most of the synthesis, the rest come along beside it.
  for (ClipRecipe& recipe : GameSounds::Recipes()) {
    work->clips_.push_back(std::async(std::launch::async, [r = std::move(recipe)] { return ClipSynth::Make(r); }));
  }
  work->sprites_ = std::async(std::launch::async, [] {
    SpriteRegistry sprites;
    GameSprites::AddTo(sprites);
    return sprites;
  });
  return work;
}

std::vector<ClipPtr> StartupWork::TakeClips() {
  std::vector<ClipPtr> clips;
  clips.reserve(clips_.size());
  for (auto& clip : clips_) {
    if (clip.valid()) clips.push_back(std::make_shared<const AudioClip>(clip.get()));
  }
  clips_.clear();
  return clips;
}

SpriteRegistry StartupWork::TakeSprites() {
  if (sprites_.valid()) return sprites_.get();
  SpriteRegistry sprites;
  GameSprites::AddTo(sprites);
  return sprites;
}

}  // namespace dy
