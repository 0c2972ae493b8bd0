/*
 * Loads a font file and answers metric and bitmap queries about it through stb_truetype, and
 * decodes UTF-8 into the code points those queries take. Load maps the file, or reads it into a
 * buffer if mapping fails, then checks that it is a font before any Font exists. stb_truetype
 * keeps pointing into those bytes, so they live in Impl for as long as the font does. Metrics come
 * in the font's own units and are scaled to the em size asked for at each call.
 */
#include "platform/ui/Font.h"

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/log/Log.h"

namespace dy {

struct Font::Impl {
  // The file mapped rather than read: a font for three scripts is megabytes, of which a run
  // touches only the tables and the glyphs it draws. `copy` holds it where it cannot be mapped.
  const unsigned char* bytes = nullptr;
  // Also the length given to munmap, so it must stay what was mapped.
  size_t size = 0;
  void* mapped = nullptr;
  std::vector<unsigned char> copy;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;

  // Unmaps only a real mapping; `copy` frees itself.
  ~Impl() {
    if (mapped != nullptr) ::munmap(mapped, size);
  }

  bool Map(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Only a regular file with content is mapped: mmap refuses a length of zero.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        mapped = m;
        size = static_cast<size_t>(st.st_size);
        bytes = static_cast<const unsigned char*>(m);
      }
    }
    ::close(fd);
    // Closing the descriptor does not end the mapping, so it can be closed on both outcomes.
    return mapped != nullptr;
  }

  // The fallback when mapping fails. A length that cannot be told arrives as -1 and gives an empty
  // buffer, and the stream's state then reports the failure.
  bool Read(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const auto length = static_cast<std::streamoff>(in.tellg());
    in.seekg(0, std::ios::beg);
    copy.resize(length > 0 ? static_cast<size_t>(length) : 0);
    in.read(reinterpret_cast<char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
    bytes = copy.data();
    size = copy.size();
    return static_cast<bool>(in);
  }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
  std::error_code error;
  std::ifstream in(path, std::ios::binary);
  // A directory opens as a stream too, of no sensible length.
  if (!in || !std::filesystem::is_regular_file(path, error)) {
    Log::Line("font: cannot open " + path + "; texts will not be drawn");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  const bool loaded = impl->Map(path) || impl->Read(in);
  // The header is read before anything else: a file shorter than it is no font.
  const int offset = loaded && impl->size >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes, faceIndex) : -1;
  // A short file, a face index the collection does not have and tables stb_truetype cannot use all
  // end here, with no Font made.
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes, offset)) {
    Log::Line("font: " + path + " is not a usable font; texts will not be drawn");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  return font;
}

// Glyph index 0 is the font's "missing glyph", so it means the code point is not covered.
bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

// Font units times pixels per unit: with 2048 units to the em, an advance of 1024 at size 32 is
// 1024 * 32 / 2048 = 16.
float Font::Advance(char32_t cp, float size) const {
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &lsb);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  const int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(k) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Ascent(float size) const {
  return static_cast<float>(impl_->ascent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Descent(float size) const {
  return static_cast<float>(impl_->descent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

// Descent is negative, so subtracting it adds the depth below the baseline: 1900 - (-500) + 0 =
// 2400 units, or 37.5 at size 32 with 2048 units to the em.
float Font::LineHeight(float size) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) *
         stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

GlyphImage Font::Rasterize(char32_t cp, int pixelSize) const {
  GlyphImage g;
  const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.left = x0;
  // stb_truetype's box has y pointing down from the baseline, hence the sign: y0 = -20 and y1 = 5
  // give a height of 25 and a top of 20.
  g.top = -y0;
  // A glyph without ink, such as a space, has an empty box and returns with no coverage; its width
  // on the line comes from Advance.
  if (g.width <= 0 || g.height <= 0) {
    g.width = g.height = 0;
    return g;
  }
  g.coverage.assign(static_cast<size_t>(g.width * g.height), 0);
  stbtt_MakeCodepointBitmap(&impl_->info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                            static_cast<int>(cp));
  return g;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  // Each code point uses at least one byte, so the output never outgrows this.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int extra = 0;
    char32_t cp = 0;
    // The lead byte's high bits tell how many bytes follow, and its low bits start the value. E2
    // 82 AC starts at 2, then becomes 0x82 and finally 0x20AC.
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      // A continuation byte with no lead before it, or a byte that cannot start a sequence.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // Tests the end of the text before reading the byte, so a sequence cut short counts as
      // broken.
      if (i + static_cast<size_t>(k) >= n || (s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte only, so a good character behind it survives: C3 41 gives U+FFFD and
      // then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace dy
