/*
 * Draws glyph images into one shared bitmap the first time they are asked for and remembers where
 * each one landed. Get looks in the map first, then rasterises, lets Place find a spot and copies
 * the coverage into the alpha channel. Get does not call Reset: with no room left it returns null
 * and stores nothing. Pointers from Get hold until Reset, which empties the map and raises the
 * generation.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace dy {

GlyphAtlas::GlyphAtlas(const Font& font, int size, int startSize)
    : font_(font), maxSize_(size), size_(startSize > 0 ? std::min(startSize, size) : size) {}

void GlyphAtlas::Allocate(int size) {
  bitmap_.Resize(size, size);
  // White everywhere so that linear filtering at glyph edges never pulls in a dark colour.
  auto& px = bitmap_.MutablePixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
}

void GlyphAtlas::Reset() {
  glyphs_.clear();
  pen_ = {1, 1};
  rowHeight_ = 0;
  ++generation_;
  if (bitmap_.GetWidth() == 0) return;
  // Growing needs the map emptied first: stored UVs are fractions of the old size.
  if (size_ < maxSize_) {
    size_ = std::min(size_ * 2, maxSize_);
    Allocate(size_);
    return;
  }
  auto& px = bitmap_.MutablePixels();
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
}

bool GlyphAtlas::Place(glm::ivec2 size, glm::ivec2& at) {
  if (bitmap_.GetWidth() == 0) Allocate(size_);
  const int w = bitmap_.GetWidth(), h = bitmap_.GetHeight();
  if (size.x + 2 > w || size.y + 2 > h) return false;
  // One pixel stays free between glyphs. With w = 256, a pen at 250 and a glyph 10 wide, 261 > 256
  // starts a new row.
  if (pen_.x + size.x + 1 > w) {
    pen_ = {1, pen_.y + rowHeight_ + 1};
    rowHeight_ = 0;
  }
  if (pen_.y + size.y + 1 > h) return false;
  at = pen_;
  pen_.x += size.x + 1;
  rowHeight_ = std::max(rowHeight_, size.y);
  return true;
}

const AtlasGlyph* GlyphAtlas::Get(char32_t cp, int pixelSize) {
  const auto key = std::make_pair(cp, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const GlyphImage img = font_.Rasterize(cp, pixelSize);
  AtlasGlyph g;
  g.size = {img.width, img.height};
  g.offset = {img.left, img.top - img.height};
  // An empty image takes no room but is still stored, so it is not rasterised again.
  if (img.width > 0) {
    glm::ivec2 at;
    if (!Place(g.size, at)) return nullptr;
    auto& px = bitmap_.MutableRows(at.y, at.y + img.height);
    const int w = bitmap_.GetWidth();
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        px[(static_cast<size_t>(at.y + y) * static_cast<size_t>(w) + static_cast<size_t>(at.x + x)) * 4 + 3] =
            img.coverage[static_cast<size_t>(y * img.width + x)];
      }
    }
    const glm::vec2 dim(bitmap_.GetWidth(), bitmap_.GetHeight());
    // Rows count from the top in the bitmap; UVs from the bottom.
    g.uv0 = {static_cast<float>(at.x) / dim.x, 1.0f - static_cast<float>(at.y + img.height) / dim.y};
    g.uv1 = {static_cast<float>(at.x + img.width) / dim.x, 1.0f - static_cast<float>(at.y) / dim.y};
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace dy
