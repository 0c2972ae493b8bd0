#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace dy {

// An RGBA8 picture in memory, rows from the top. Sprites and the glyph atlas are bitmaps; the UI
// renderer uploads one to the GPU when its version changes.
class Bitmap {
 public:
  Bitmap() : uid_(NextUid()) {}
  Bitmap(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 4, 0), uid_(NextUid()) {}
  Bitmap(const Bitmap& other) : width_(other.width_), height_(other.height_), pixels_(other.pixels_), uid_(NextUid()) {}
  Bitmap& operator=(const Bitmap&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Another size, every pixel cleared (a growing atlas).
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width * height) * 4, 0);
    Touch();
  }
  const std::vector<std::uint8_t>& GetPixels() const { return pixels_; }
  // False once the pixels were let go (below); the size stays.
  bool HasPixels() const { return pixels_.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u; }
  // For a picture that never changes once made and is only ever shown: its renderer may drop the
  // pixels once it holds them whole on the GPU (a model icon is 100 KB the player never needs twice).
  void SetReleasedAfterUpload(bool released) { releasedAfterUpload_ = released; }
  // Called by a renderer after an upload of every pixel; a no-op unless asked for above.
  void ReleasePixelsAfterUpload() const {
    if (releasedAfterUpload_) std::vector<std::uint8_t>().swap(pixels_);
  }
  std::vector<std::uint8_t>& MutablePixels() { return MutableRows(0, height_); }
  // Write access that promises to change only rows [top, bottom), so an upload can be partial.
  std::vector<std::uint8_t>& MutableRows(int top, int bottom) {
    ++version_;
    dirtyTop_ = dirtyTop_ < top ? dirtyTop_ : top;
    dirtyBottom_ = dirtyBottom_ > bottom ? dirtyBottom_ : bottom;
    return pixels_;
  }
  // The rows changed since the last ClearDirty (top inclusive, bottom exclusive; empty if equal).
  int GetDirtyTop() const { return dirtyTop_; }
  int GetDirtyBottom() const { return dirtyBottom_; }
  void ClearDirty() const {
    dirtyTop_ = height_;
    dirtyBottom_ = 0;
  }
  glm::u8vec4 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  // Counts changes; a renderer re-uploads when it differs from what it uploaded.
  unsigned GetVersion() const { return version_; }
  void Touch() {
    ++version_;
    dirtyTop_ = 0;
    dirtyBottom_ = height_;
  }
  // Tells bitmaps apart for the renderer's texture cache even when one is freed and another takes
  // its address.
  std::uint64_t GetUid() const { return uid_; }
  // Writes a pixel (no bounds check beyond a debug assert); call Touch after a batch of writes.
  void Set(int x, int y, glm::u8vec4 c) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  // Mutable only so a shown picture can let its pixels go (ReleasePixelsAfterUpload).
  mutable std::vector<std::uint8_t> pixels_;
  bool releasedAfterUpload_ = false;
  unsigned version_ = 1;
  mutable int dirtyTop_ = 0;
  mutable int dirtyBottom_ = 1 << 30;
  std::uint64_t uid_;
  static std::uint64_t NextUid() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
};

}  // namespace dy
