#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dy::test {

// The game's clips, made once for the whole test program.
const std::vector<ClipPtr>& GameClips();
ClipPtr Clip(std::string_view name);

// Root mean square of samples, as a fraction of full scale.
double Rms(std::span<const int16_t> samples);

}  // namespace dy::test
