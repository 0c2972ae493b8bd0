#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace dy {

// 16-bit PCM WAV files: what a loopback run heard, written for a person or a test to check.
struct WavData {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved
};

bool WriteWav(const std::filesystem::path& file, const WavData& wav);
// Nothing when the file is missing or is not 16-bit PCM.
std::optional<WavData> ReadWav(const std::filesystem::path& file);

}  // namespace dy
