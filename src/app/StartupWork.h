#pragma once

#include <future>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

namespace dy {

// What the game makes before it plays that needs neither GL nor the scenes: its synthesised
// sounds and its painted sprites. Begun on other threads at the very start of the program, so that
// it is made while the window opens and the facilities are set up; taken when first needed
// (waiting then only for what is not ready yet). Each is taken once. The browser build, which has
// no threads, makes it when it is taken.
class StartupWork {
 public:
  static std::shared_ptr<StartupWork> Begin();
  StartupWork(const StartupWork&) = delete;
  StartupWork& operator=(const StartupWork&) = delete;

  // What GameSounds::MakeClips() makes, in that order.
  std::vector<ClipPtr> TakeClips();
  // What GameSprites::AddTo() adds.
  SpriteRegistry TakeSprites();

 private:
  StartupWork() = default;
  std::future<std::vector<ClipPtr>> clips_;
  std::future<SpriteRegistry> sprites_;
};

}  // namespace dy
