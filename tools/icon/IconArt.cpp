// driftyard_icon SIZE FILE: draws the desktop icon, SIZE x SIZE pixels, into a PNG. The picture is
// the game's opening view in small: a station pad under a blue planet in deep space, with one of
// the fleet's ships (the silhouette of the game's ship icon) flying in. Drawn with the engine's
// vector painter, so every size is sharp.
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/SpriteArt.h"

namespace dy {
namespace {

using glm::vec2;
using glm::vec4;
using Shape = VectorPainter::Shape;

// The icon is designed on a 256 x 256 frame; `scale` maps it to the output size.
class IconPainter {
 public:
  explicit IconPainter(int size) : painter_(size, size), scale_(static_cast<float>(size) / 256.0f) {}

  void Fill(const Shape& shape, const VectorPainter::Paint& paint, float softness = 1.0f) {
    painter_.Fill([&](vec2 p) { return shape(p / scale_) * scale_; }, [&](vec2 p) { return paint(p / scale_); },
                  softness);
  }
  void Fill(const Shape& shape, vec4 colour, float softness = 1.0f) {
    const VectorPainter::Paint flat = [colour](vec2) { return colour; };
    Fill(shape, flat, softness);
  }
  const VectorPainter& Painter() const { return painter_; }

 private:
  VectorPainter painter_;
  float scale_;
};

float Tile(vec2 q) { return shape::RoundRect(q, {128, 128}, {120, 120}, 54); }

// A flat ellipse: the station's round pads seen from above at an angle. Close enough to a distance
// for edges a pixel wide.
float Pad(vec2 q, vec2 centre, float radius, float squash) {
  const vec2 d = (q - centre) * vec2(1.0f, 1.0f / squash);
  return (glm::length(d) - radius) * squash;
}

// The ship of the game's ship icon (a 96 x 96 frame, nose up), placed with its centre at `at`,
// `size` wide, turned by `angle` radians.
float Ship(vec2 q, vec2 at, float size, float angle) {
  const float k = 96.0f / size;
  const vec2 d = (q - at) * k;
  const float c = std::cos(angle), s = std::sin(angle);
  const vec2 p = vec2(c * d.x + s * d.y, -s * d.x + c * d.y) + vec2(48, 50);
  float r = shape::Polygon(p, {{48, 90}, {64, 66}, {64, 30}, {32, 30}, {32, 66}});
  r = std::min(r, shape::Polygon(p, {{32, 50}, {16, 26}, {16, 18}, {32, 30}}));
  r = std::min(r, shape::Polygon(p, {{64, 50}, {80, 26}, {80, 18}, {64, 30}}));
  r = std::min(r, shape::Polygon(p, {{38, 28}, {58, 28}, {52, 10}, {44, 10}}));
  r = std::max(r, -shape::Circle(p, {48, 60}, 7));
  return r / k;
}

void Draw(IconPainter& p) {
  // Deep space, a shade lighter towards the top, inside a rim.
  p.Fill(Tile, Rgb(0x050916));
  const Shape face = [](vec2 q) { return Tile(q) + 5.0f; };
  p.Fill(face, VerticalGradient(8, Rgb(0x070C22), 248, Rgb(0x1A2A5E)));
  // The planet rising over the top-right corner, cut by the tile.
  const Shape planet = [&](vec2 q) { return std::max(shape::Circle(q, {236, 250}, 96), face(q)); };
  const Shape planetRim = [&](vec2 q) { return std::max(std::abs(shape::Circle(q, {236, 250}, 96)) - 3.0f, face(q)); };
  p.Fill(planet, VerticalGradient(150, Rgb(0x1B4FA8), 250, Rgb(0x5EC2FF)));
  p.Fill(planetRim, vec4(0.7f, 0.9f, 1.0f, 0.55f), 2.0f);
  // Stars.
  for (const vec4 s :
       {vec4(52, 200, 3.2f, 0.9f), vec4(96, 226, 2.2f, 0.7f), vec4(150, 190, 2.6f, 0.8f), vec4(38, 120, 2.4f, 0.7f),
        vec4(210, 96, 3.0f, 0.85f), vec4(120, 150, 1.8f, 0.6f), vec4(70, 64, 2.0f, 0.6f), vec4(226, 160, 2.0f, 0.6f)}) {
    p.Fill([s](vec2 q) { return shape::Circle(q, {s.x, s.y}, s.z); }, vec4(1, 1, 1, s.w), 1.5f);
  }
  // Two pads of the station joined by a beam, lit at their rims as in the game.
  const vec2 big(102, 78), small(190, 130);
  p.Fill([&](vec2 q) { return shape::Segment(q, big, small, 7); }, Rgb(0x59657E));
  p.Fill([&](vec2 q) { return shape::Segment(q, big + vec2(0, 3), small + vec2(0, 3), 2); }, Rgb(0x8D99B3));
  for (const vec4 pad : {vec4(big, 52, 0.55f), vec4(small, 28, 0.55f)}) {
    const vec2 c(pad.x, pad.y);
    p.Fill([&](vec2 q) { return Pad(q, c, pad.z + 5.0f, pad.w); }, Rgb(0x4FC3FF));
    p.Fill([&](vec2 q) { return Pad(q, c, pad.z, pad.w); },
           VerticalGradient(c.y - 30, Rgb(0x3E4760), c.y + 30, Rgb(0x616C88)));
  }
  // The ship, in the fleet's yellow, over a soft shadow.
  const Shape ship = [](vec2 q) { return Ship(q, {118, 158}, 104, -0.55f); };
  p.Fill([&](vec2 q) { return ship(q + vec2(4, 6)); }, vec4(0.0f, 0.02f, 0.08f, 0.45f), 6.0f);
  p.Fill([&](vec2 q) { return ship(q) - 3.0f; }, Rgb(0xB86E0A));
  p.Fill(ship, VerticalGradient(110, Rgb(0xF5A623), 210, Rgb(0xFFE88A)));
}

bool WritePng(const VectorPainter& painter, const std::string& path) {
  const Bitmap bitmap = painter.ToBitmap();
  return stbi_write_png(path.c_str(), bitmap.GetWidth(), bitmap.GetHeight(), 4, bitmap.GetPixels().data(),
                        bitmap.GetWidth() * 4) != 0;
}

}  // namespace
}  // namespace dy

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: driftyard_icon SIZE FILE  (SIZE from 16 to 1024)\n");
    return 2;
  }
  dy::IconPainter painter(size);
  dy::Draw(painter);
  if (!dy::WritePng(painter.Painter(), argv[2])) {
    std::fprintf(stderr, "driftyard_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
