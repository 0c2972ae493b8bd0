#pragma once

#include <map>
#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "platform/ui/Bitmap.h"

namespace dy {

class Font;

// Where a glyph's image sits in the atlas. UVs count from the atlas's bottom-left.
struct AtlasGlyph {
  glm::vec2 uv0{0.0f};   // lower-left
  glm::vec2 uv1{0.0f};   // upper-right
  glm::ivec2 size{0};    // pixels
  glm::ivec2 offset{0};  // left and bottom of the image from the pen, pixels
};

// Glyphs rasterised on demand, packed in rows into one texture (white, coverage in alpha).
// When the atlas is full it starts over, twice as large while it is below its largest size; the
// generation tells users their glyphs moved. Its picture is made with the first glyph, so a run
// that draws no text (the headless host) holds none.
class GlyphAtlas {
 public:
  // `startSize` 0: the atlas is `size` from the start.
  explicit GlyphAtlas(const Font& font, int size = 1024, int startSize = 0);

  // The glyph at the pixel size, rasterised now if needed. Null when it does not fit even in an
  // empty atlas.
  const AtlasGlyph* Get(char32_t codepoint, int pixelSize);
  const Bitmap& GetBitmap() const { return bitmap_; }
  unsigned GetGeneration() const { return generation_; }
  size_t GetGlyphCount() const { return glyphs_.size(); }
  void Reset();

 private:
  bool Place(glm::ivec2 size, glm::ivec2& at);
  void Allocate(int size);

  const Font& font_;
  int maxSize_;
  int size_;
  Bitmap bitmap_;
  std::map<std::pair<char32_t, int>, AtlasGlyph> glyphs_;
  glm::ivec2 pen_{1, 1};
  int rowHeight_ = 0;
  unsigned generation_ = 0;
};

}  // namespace dy
