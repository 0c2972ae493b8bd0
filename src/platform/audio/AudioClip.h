#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dy {

// A sound the game can play: mono 16-bit samples at a sample rate. Clips are made once and
// shared read-only between every source that plays them.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;

  float Duration() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace dy
