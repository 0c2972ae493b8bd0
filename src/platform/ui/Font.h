#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dy {

// The coverage of one glyph at one pixel size; offsets are from the pen on the baseline, y up.
struct GlyphImage {
  int width = 0;
  int height = 0;
  int left = 0;                        // pixels from the pen to the image's left edge
  int top = 0;                         // pixels from the baseline up to the image's top edge
  std::vector<std::uint8_t> coverage;  // rows from the top
};

// A TrueType font (or one face of a collection) read into memory. Sizes are em sizes in pixels
// (or canvas units): the distance the font's design calls one em.
class Font {
 public:
  // Null, with a log line, when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path, int faceIndex = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool HasGlyph(char32_t codepoint) const;
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float LineHeight(float size) const;
  GlyphImage Rasterize(char32_t codepoint, int pixelSize) const;

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Decodes UTF-8; a broken sequence gives U+FFFD and decoding goes on after it.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace dy
