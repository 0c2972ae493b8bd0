/*
 * Creates, updates, reads back and deletes 2-D GL textures. The public factories go through one
 * shared routine that uploads the pixels and fixes filtering and clamping. Creating or updating a
 * texture leaves the active unit with no 2-D texture bound, so a caller must bind what it needs
 * afterwards.
 */
#include "platform/render/Texture.h"

#include <GLES3/gl3.h>

#include "platform/log/Log.h"

namespace dy {
namespace {

GLenum InternalFormat(Texture::Format f) { return f == Texture::Format::R8 ? GL_R8 : GL_RGBA8; }
GLenum PixelFormat(Texture::Format f) { return f == Texture::Format::R8 ? GL_RED : GL_RGBA; }

}  // namespace

std::shared_ptr<Texture> Texture::Make(Format format, const unsigned char* pixels, int w, int h, bool linearFilter) {
  if (w <= 0 || h <= 0) {
    Log::Line("texture: refused a " + std::to_string(w) + "x" + std::to_string(h) + " image");
    return nullptr;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // GL assumes rows padded to 4 bytes by default. A one-byte-per-pixel image 5 wide has 5-byte
  // rows, which GL would otherwise step through 8 bytes at a time.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(InternalFormat(format)), w, h, 0, PixelFormat(format),
               GL_UNSIGNED_BYTE, pixels);
  const GLint filter = linearFilter ? GL_LINEAR : GL_NEAREST;
  // The default minifying filter expects mipmaps. Only level 0 exists, so without this the texture
  // would be incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return std::shared_ptr<Texture>(new Texture(id, w, h, format));
}

std::shared_ptr<Texture> Texture::FromRgba(const unsigned char* rgba, int w, int h, bool linearFilter) {
  return Make(Format::Rgba8, rgba, w, h, linearFilter);
}

std::shared_ptr<Texture> Texture::FromR8(const unsigned char* pixels, int w, int h, bool linearFilter) {
  return Make(Format::R8, pixels, w, h, linearFilter);
}

// A null pixel pointer makes GL allocate storage without filling it, so the contents are undefined
// until something is drawn or cleared.
std::shared_ptr<Texture> Texture::CreateRenderTarget(int w, int h) { return Make(Format::Rgba8, nullptr, w, h, true); }

Texture::~Texture() {
  if (id_ != 0) glDeleteTextures(1, &id_);
}

void Texture::Update(int x, int y, int w, int h, const unsigned char* pixels) {
  // A rectangle that sticks out is dropped whole, not clipped: at x 250 with w 10 in a texture 256
  // wide, 260 > 256 and nothing is written.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, PixelFormat(format_), GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

std::vector<unsigned char> Texture::ReadRgba() const {
  // GL ES has no texture read-back; read it through a framebuffer (RGBA is always readable).
  GLint previous = 0;
  // Remembered so that a read in the middle of a frame does not redirect later drawing.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
  std::vector<unsigned char> pixels;
  // If the texture cannot be attached as a colour target, the result stays empty. For an R8
  // texture the read fills green and blue with 0 and alpha with 255.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  return pixels;
}

}  // namespace dy
