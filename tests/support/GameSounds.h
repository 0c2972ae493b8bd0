#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

namespace dy::testing {

// The game's own sounds, made at `sampleRate`.
inline std::vector<ClipPtr> GameSoundClips(int sampleRate = 44100) { return ClipSynth::GameClips(sampleRate); }

}  // namespace dy::testing
