#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Bitmap.h"

namespace dy {

// Draws anti-aliased vector shapes into a picture, so that a game can paint its sprites at start
// instead of shipping image files. Shapes are signed distance functions (negative inside, in
// pixels), paints are colours per point. Coordinates are pixels with y up from the bottom-left,
// like the UI.
class VectorPainter {
 public:
  using Shape = std::function<float(glm::vec2)>;
  using Paint = std::function<glm::vec4(glm::vec2)>;

  VectorPainter(int width, int height);
  // Covers the shape with the paint (straight alpha), edges smoothed over `softness` pixels.
  void Fill(const Shape& shape, const Paint& paint, float softness = 1.0f);
  void Fill(const Shape& shape, glm::vec4 color, float softness = 1.0f);
  Bitmap ToBitmap() const;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_, height_;
  std::vector<glm::vec4> premultiplied_;
};

namespace shape {
float RoundRect(glm::vec2 p, glm::vec2 center, glm::vec2 halfSize, float radius);
float Circle(glm::vec2 p, glm::vec2 center, float radius);
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
}  // namespace shape

// A vertical gradient from `bottom` at y0 to `top` at y1.
VectorPainter::Paint VerticalGradient(float y0, glm::vec4 bottom, float y1, glm::vec4 top);
glm::vec4 Rgb(unsigned hex, float alpha = 1.0f);

}  // namespace dy
