/*
 * Rasterises signed distance shapes into a float canvas and converts the result to an 8-bit
 * bitmap. Fill samples the shape at each pixel centre, turns the distance into coverage and blends
 * the paint over what earlier calls left, so the order of calls is the stacking order. The canvas
 * holds premultiplied colour with y up; ToBitmap undoes both, giving straight alpha and rows from
 * the top.
 */
#include "platform/ui/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/ui/Sprite.h"

namespace dy {

VectorPainter::VectorPainter(int width, int height)
    : width_(width), height_(height), premultiplied_(static_cast<size_t>(width * height), glm::vec4(0.0f)) {}

void VectorPainter::Fill(const Shape& shape, const Paint& paint, float softness) {
  // Keeps the division below finite when a hard edge is asked for with softness 0.
  softness = std::max(softness, 1e-3f);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float d = shape(p);
      // Coverage is one half on the outline. With softness 1, d = -0.25 gives 0.75, and d = 0.5 or
      // more gives 0.
      const float coverage = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      const glm::vec4 c = paint(p);
      const float a = c.a * coverage;
      glm::vec4& dst = premultiplied_[static_cast<size_t>(y * width_ + x)];
      // Source-over in premultiplied form: half-covered opaque white on opaque black gives 0.5
      // grey with alpha 1.
      dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1.0f - a);
    }
  }
}

void VectorPainter::Fill(const Shape& shape, glm::vec4 color, float softness) {
  Fill(
      shape, [color](glm::vec2) { return color; }, softness);
}

Bitmap VectorPainter::ToBitmap() const {
  Bitmap b(width_, height_);
  auto& px = b.MutablePixels();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const glm::vec4 c = premultiplied_[static_cast<size_t>(y * width_ + x)];
      // Rows of a bitmap run from the top.
      const size_t i =
          (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
      // Fully transparent pixels keep the colour of their neighbourhood white-ish so that
      // filtering at edges does not darken.
      const glm::vec3 rgb = c.a > 1e-4f ? glm::vec3(c) / c.a : glm::vec3(1.0f);
      px[i] = static_cast<std::uint8_t>(std::clamp(rgb.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 1] = static_cast<std::uint8_t>(std::clamp(rgb.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 2] = static_cast<std::uint8_t>(std::clamp(rgb.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return b;
}

namespace shape {

float RoundRect(glm::vec2 p, glm::vec2 center, glm::vec2 halfSize, float radius) {
  // The box is shrunk by the radius and the distance then reduced by it, which rounds the corners.
  // The min term supplies the depth inside.
  const glm::vec2 q = glm::abs(p - center) - (halfSize - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, glm::vec2 center, float radius) { return glm::length(p - center) - radius; }

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
  const glm::vec2 pa = p - a, ba = b - a;
  // Clamping to the ends gives round caps, and the floor on the divisor turns a segment with equal
  // ends into a circle.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - radius;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  // Squared distances are compared and one root is taken at the end. The list must hold at least
  // one point.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Counts edges that cross the point's height to its right; an odd count leaves the sign
    // negative, meaning inside, for either winding.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

}  // namespace shape

glm::vec4 Rgb(unsigned hex, float alpha) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

VectorPainter::Paint VerticalGradient(float y0, glm::vec4 bottom, float y1, glm::vec4 top) {
  return [=](glm::vec2 p) {
    const float t = std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f);
    return glm::mix(bottom, top, t);
  };
}

}  // namespace dy
