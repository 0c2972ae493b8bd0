/*
 * Turns 16-bit PCM samples into a RIFF/WAVE byte string and back. Writing builds the whole file in
 * memory before opening it; reading loads the whole file and walks its chunks until it meets the
 * sample data. Numbers go through the Put and Get helpers byte by byte, lowest first, so the
 * result doesn't depend on the machine's byte order.
 */
#include "platform/audio/WavFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace dy {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutU16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// The caller must make sure four bytes exist at `at`. The cast to unsigned char keeps bytes of
// 0x80 and above from sign-extending.
std::uint32_t GetU32(const std::string& s, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}
std::uint16_t GetU16(const std::string& s, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const WavData& wav) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(wav.samples.size() * sizeof(int16_t));
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 bytes: "WAVE" takes 4, the fmt chunk 24 and the data
  // chunk's header 8, which makes 36.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<std::uint16_t>(wav.channels));
  PutU32(out, static_cast<std::uint32_t>(wav.sampleRate));
  PutU32(out, static_cast<std::uint32_t>(wav.sampleRate * wav.channels * 2));
  PutU16(out, static_cast<std::uint16_t>(wav.channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : wav.samples) PutU16(out, static_cast<std::uint16_t>(s));
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

std::optional<WavData> ReadWav(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return std::nullopt;
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return std::nullopt;
  WavData wav;
  bool format = false;
  // Chunks one after another; only "fmt " and "data" matter.
  for (size_t at = 12; at + 8 <= s.size();) {
    const std::string id = s.substr(at, 4);
    const std::uint32_t size = GetU32(s, at + 4);
    const size_t body = at + 8;
    if (body + size > s.size()) return std::nullopt;
    // Samples count only after an accepted fmt chunk; a data chunk that comes earlier is skipped
    // like an unknown one.
    if (id == "fmt " && size >= 16) {
      if (GetU16(s, body) != 1 || GetU16(s, body + 14) != 16) return std::nullopt;
      wav.channels = GetU16(s, body + 2);
      wav.sampleRate = static_cast<int>(GetU32(s, body + 4));
      format = true;
    } else if (id == "data" && format) {
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(GetU16(s, body + 2 * i));
      return wav;
    }
    // Chunks start at even offsets, so a body of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace dy
