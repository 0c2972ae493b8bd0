#include <gtest/gtest.h>

#include "platform/ui/SpriteArt.h"

namespace dy {
namespace {

TEST(VectorPainter, EdgesAreSmoothAndCoverageMatchesTheArea) {
  VectorPainter p(100, 100);
  p.Fill([](glm::vec2 q) { return shape::Circle(q, {50, 50}, 30); }, glm::vec4(1, 0, 0, 1));
  const Bitmap b = p.ToBitmap();
  double area = 0.0;
  int partial = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const auto a = b.At(x, y).a;
      area += a / 255.0;
      partial += a > 0 && a < 255;
    }
  }
  EXPECT_NEAR(area, 3.14159265 * 30 * 30, 30.0);
  EXPECT_GT(partial, 100);  // anti-aliased rim
  EXPECT_EQ(b.At(50, 50), glm::u8vec4(255, 0, 0, 255));
  // Rows run from the top: a shape drawn low (y up) lands in the last rows.
  VectorPainter low(10, 10);
  low.Fill([](glm::vec2 q) { return q.y - 2.0f; }, glm::vec4(1.0f));
  const Bitmap lb = low.ToBitmap();
  EXPECT_EQ(lb.At(5, 9).a, 255);
  EXPECT_EQ(lb.At(5, 0).a, 0);
}

}  // namespace
}  // namespace dy
