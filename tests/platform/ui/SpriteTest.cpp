/*
 * Checks the pixels of the sprites that AddGameSprites puts into a registry, and the painter that
 * turns shape functions into bitmaps. The sprite tests look names up in one shared registry and
 * test alpha, borders and sampled colours, while the painter test makes its own small images.
 * Bitmap rows count from the top, but shape functions are given y upwards.
 */
#include <gtest/gtest.h>

#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"

namespace dy {
namespace {

// The registry is filled once before the first test of the suite and deleted after the last. The
// tests share it, so they should read it and not change it, or their results would depend on the
// order they run in.
class SpriteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new SpriteRegistry();
    AddGameSprites(*registry);
  }
  static void TearDownTestSuite() {
    delete registry;
    registry = nullptr;
  }
  static SpriteRegistry* registry;
};
// A static member that is not inline needs this one definition outside the class, or the program
// does not link.
SpriteRegistry* SpriteTest::registry = nullptr;

TEST_F(SpriteTest, EverySpriteTheGameNeedsIsDrawn) {
  const char* names[] = {"White", "RoundRect", "Circle", "Panel", "RowBg", "ButtonGreen", "ButtonBlue", "ButtonYellow",
                         "ButtonRed", "ButtonPurple", "ButtonGray", "Coin", "Diamond", "Hand", "Badge", "ProgressBg",
                         "ProgressFill", "Glow", "ToggleOn", "ToggleOff", "CheckBox", "IconClose", "IconCheck",
                         "IconStar", "IconBuild", "IconShip", "IconSettings", "IconMission", "IconGift", "IconLock",
                         "IconSpeed", "IconCalendar", "IconWrench", "StatusCollect", "StatusRepair", "StatusBuild",
                         "StatusSail", "StatusWreckage", "IconDoubleSpeed", "IconDoubleReward", "RowBgLocked", "SlotBg",
                         "SlotBgActive", "SlotBgDay7", "IntegrityNormal", "IntegrityLow", "ProgressFillYellow",
                         "ProgressFillBlue", "Bubble"};
  for (const char* name : names) {
    auto s = registry->Find(name);
    // A fatal check, because the lines below dereference the sprite. A missing name therefore ends
    // the test and the names after it are not looked at.
    ASSERT_NE(s, nullptr) << name;
    ASSERT_NE(s->bitmap, nullptr) << name;
    EXPECT_EQ(s->name, name);
    int opaque = 0, clear = 0;
    for (int y = 0; y < s->bitmap->GetHeight(); ++y) {
      for (int x = 0; x < s->bitmap->GetWidth(); ++x) {
        const auto a = s->bitmap->At(x, y).a;
        // Each comparison adds 0 or 1. Alpha from 10 to 200 counts as neither, so soft edges do
        // not pass for solid or for empty.
        opaque += a > 200;
        clear += a < 10;
      }
    }
    EXPECT_GT(opaque, 0) << name;
    if (std::string(name) != "White") {
      EXPECT_GT(clear, 0) << name << ": shapes have soft, transparent surroundings";
    }
    // A sliced sprite's borders leave a middle to stretch.
    EXPECT_LT(s->border.x + s->border.z, static_cast<float>(s->bitmap->GetWidth())) << name;
    // The comparison is strict, so at least some of the bitmap lies between the two borders; a
    // sprite without borders passes with a sum of 0.
    EXPECT_LT(s->border.y + s->border.w, static_cast<float>(s->bitmap->GetHeight())) << name;
  }
  EXPECT_EQ(registry->Find("NoSuchSprite"), nullptr);
}

TEST_F(SpriteTest, ColoursReadAsWhatTheyShow) {
  struct ColourCase {
    const char* name;
    glm::vec2 at;  // fraction of the width and height, from the top-left
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    bool (*looks)(glm::u8vec4);
  };
  const ColourCase cases[] = {
      {"Coin", {0.25f, 0.5f}, [](glm::u8vec4 c) { return c.r > 200 && c.g > 120 && c.b < 100 && c.r >= c.g; }},
      {"Diamond", {0.5f, 0.5f}, [](glm::u8vec4 c) { return c.b > 200 && c.b > c.r; }},
      {"ButtonGreen", {0.5f, 0.5f}, [](glm::u8vec4 c) { return c.g > c.r + 40 && c.g > c.b + 40; }},
      {"ButtonRed", {0.5f, 0.5f}, [](glm::u8vec4 c) { return c.r > c.g + 60; }},
      {"Badge", {0.5f, 0.5f}, [](glm::u8vec4 c) { return c.r > 200 && c.g < 120; }},
  };
  for (const auto& c : cases) {
    const auto s = registry->Find(c.name);
    ASSERT_NE(s, nullptr);
    // The fraction is cut down to a whole pixel: 0.5 of a width of 64 reads column 32. Fractions
    // must stay below 1, or the index would fall outside the bitmap.
    const glm::u8vec4 px = s->bitmap->At(static_cast<int>(c.at.x * static_cast<float>(s->bitmap->GetWidth())),
                                         static_cast<int>(c.at.y * static_cast<float>(s->bitmap->GetHeight())));
    EXPECT_EQ(px.a, 255) << c.name;
    EXPECT_TRUE(c.looks(px)) << c.name << " centre " << int(px.r) << "," << int(px.g) << "," << int(px.b);
    // Corners of round things are see-through.
    EXPECT_LT(s->bitmap->At(0, 0).a, 30) << c.name;
  }
}

TEST(VectorPainter, EdgesAreSmoothAndCoverageMatchesTheArea) {
  VectorPainter p(100, 100);
  // Fill paints where the function is negative, so a shape is given by its distance to the edge,
  // with the inside below zero.
  p.Fill([](glm::vec2 q) { return shape::Circle(q, {50, 50}, 30); }, glm::vec4(1, 0, 0, 1));
  const Bitmap b = p.ToBitmap();
  double area = 0.0;
  int partial = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const auto a = b.At(x, y).a;
      // Summing alpha as a fraction gives the covered area in pixels. It should come near pi * 30
      // * 30, about 2827, and the tolerance of 30 is about 1 percent of that.
      area += a / 255.0;
      partial += a > 0 && a < 255;
    }
  }
  EXPECT_NEAR(area, 3.14159265 * 30 * 30, 30.0);
  EXPECT_GT(partial, 100);  // anti-aliased rim
  EXPECT_EQ(b.At(50, 50), glm::u8vec4(255, 0, 0, 255));
  // Rows run from the top: a shape drawn low (y up) lands in the last rows.
  VectorPainter low(10, 10);
  // The function is negative below y = 2, which covers the lowest two of the ten rows. Those are
  // rows 8 and 9 of the bitmap, so row 9 is solid and row 0 empty.
  low.Fill([](glm::vec2 q) { return q.y - 2.0f; }, glm::vec4(1.0f));
  const Bitmap lb = low.ToBitmap();
  EXPECT_EQ(lb.At(5, 9).a, 255);
  EXPECT_EQ(lb.At(5, 0).a, 0);
}

}  // namespace
}  // namespace dy
