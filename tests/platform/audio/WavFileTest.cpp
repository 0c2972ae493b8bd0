/*
 * Writes 16-bit samples to temporary files and reads them back, then checks that missing,
 * malformed or shortened files yield no data.
 */
#include "platform/audio/WavFile.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

namespace dy {
namespace {

// The process id keeps concurrent runs apart.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("dy-wav-" + std::to_string(::getpid()) + "-" + name);
}

TEST(WavFile, WhatIsWrittenReadsBackTheSame) {
  const auto file = TempFile("round.wav");
  const WavData wav{22050, 2, {0, 1, -1, 32767, -32768, 1234, -4321, 7}};
  ASSERT_TRUE(WriteWav(file, wav));
  EXPECT_EQ(std::filesystem::file_size(file), 44u + wav.samples.size() * 2);
  const auto read = ReadWav(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->sampleRate, 22050);
  EXPECT_EQ(read->channels, 2);
  EXPECT_EQ(read->samples, wav.samples);
  std::filesystem::remove(file);
}

TEST(WavFile, WhatIsNotSixteenBitPcmIsNotRead) {
  EXPECT_FALSE(ReadWav(TempFile("missing.wav")));
  const auto file = TempFile("bad.wav");
  // The explicit length 12 keeps the zero bytes, at which a plain C string would end.
  for (const std::string& bytes : {std::string("RIFF\x04\0\0\0WAVE", 12), std::string("not a wav file at all")}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ReadWav(file));
  }
  // A data chunk longer than the file: cut off.
  WavData wav{44100, 1, {1, 2, 3, 4}};
  ASSERT_TRUE(WriteWav(file, wav));
  // The header still announces 8 bytes of samples, but 46 leaves only 2 after its 44.
  std::filesystem::resize_file(file, 46);
  EXPECT_FALSE(ReadWav(file));
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace dy
