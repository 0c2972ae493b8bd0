/*
 * Copies the bound framebuffer into memory and saves it as a PNG. The writer calls the reader,
 * takes an empty result as failure, reverses the rows and passes them to stb_image_write.
 */
#include "platform/render/Screenshot.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>
#include <algorithm>
#include <cstddef>

#include "platform/log/Log.h"

namespace dy {

std::vector<unsigned char> ReadFramebufferRgba(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  // Asks GL for rows without padding, as the buffer size assumes. The setting stays in the context
  // afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool WriteFramebufferPng(const std::string& path, int width, int height) {
  const std::vector<unsigned char> pixels = ReadFramebufferRgba(width, height);
  if (pixels.empty()) {
    Log::Line("screenshot: nothing to write for a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    return false;
  }
  // GL rows run bottom-up; PNG rows top-down.
  const size_t stride = static_cast<size_t>(width) * 4u;
  std::vector<unsigned char> flipped(pixels.size());
  for (int row = 0; row < height; ++row) {
    // With a height of 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    const size_t from = static_cast<size_t>(height - 1 - row) * stride;
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), stride,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * stride));
  }
  if (stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride)) == 0) {
    Log::Line("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace dy
