#pragma once

#include <filesystem>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

namespace dy::testing {

// The game's own sounds (assets/audio/sounds.json) made at `sampleRate`, as the game makes them;
// a low rate keeps them quick to make. Tests of any area may use them.
inline std::vector<ClipPtr> GameSoundClips(int sampleRate = 44100) {
  const ClipSynth::Recipes read =
      ClipSynth::LoadRecipes(std::filesystem::path(DY_ASSETS_DIR) / "audio" / "sounds.json");
  return ClipSynth::MakeAll(read.recipes, sampleRate);
}

}  // namespace dy::testing
