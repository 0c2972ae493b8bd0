#pragma once

#include <filesystem>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

namespace dy {

// The game's sounds: the recipes of assets/audio/sounds.json (see FORMAT.md beside it), made into
// clips named as the templates and the code name them. A recipe that cannot be read is left out
// with one log line; the game carries on without that sound.
class GameSounds {
 public:
  static std::filesystem::path RecipeFile();
  static std::vector<ClipRecipe> Recipes();
  static std::vector<ClipPtr> MakeClips(int sampleRate = 44100);
};

}  // namespace dy
