#pragma once

#include <memory>
#include <vector>

namespace dy {

// A 2-D GL texture. Needs the window's context to be current when created and used.
class Texture {
 public:
  enum class Format { Rgba8, R8 };

  static std::shared_ptr<Texture> FromRgba(const unsigned char* rgba, int w, int h, bool linearFilter = true);
  // One byte a pixel (glyph atlases); shaders read it from the red channel.
  static std::shared_ptr<Texture> FromR8(const unsigned char* pixels, int w, int h, bool linearFilter = true);
  // An empty RGBA texture to render into.
  static std::shared_ptr<Texture> CreateRenderTarget(int w, int h);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned GetId() const { return id_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  Format GetFormat() const { return format_; }
  // Replaces a rectangle of pixels (same format as the texture, rows tightly packed).
  void Update(int x, int y, int w, int h, const unsigned char* pixels);
  // Reads the pixels back, bottom row first (as GL stores them); for tests and checks.
  std::vector<unsigned char> ReadRgba() const;

 private:
  Texture(unsigned id, int w, int h, Format format) : id_(id), width_(w), height_(h), format_(format) {}
  static std::shared_ptr<Texture> Make(Format format, const unsigned char* pixels, int w, int h, bool linearFilter);
  unsigned id_;
  int width_;
  int height_;
  Format format_;
};

}  // namespace dy
