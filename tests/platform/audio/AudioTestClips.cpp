/*
 * Makes the game's clips from its own recipe file on first use, lends them to the tests by name,
 * and measures how loud a run of samples is.
 */
#include "platform/audio/AudioTestClips.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/audio/ClipSynth.h"

namespace dy::test {

const std::vector<ClipPtr>& GameClips() {
  static const std::vector<ClipPtr> clips = ClipSynth::MakeAll(
      ClipSynth::LoadRecipes(std::filesystem::path(DY_ASSETS_DIR) / "audio" / "sounds.json").recipes);
  return clips;
}

ClipPtr Clip(std::string_view name) {
  for (const ClipPtr& c : GameClips()) {
    if (c->name == name) return c;
  }
  throw std::runtime_error("no test clip " + std::string(name));
}

double Rms(std::span<const int16_t> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  // Full scale is 32768, the size of the lowest 16-bit sample, so the result stays between 0 and
  // 1.
  return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

}  // namespace dy::test
