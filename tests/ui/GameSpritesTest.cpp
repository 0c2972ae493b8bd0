/*
 * The sprites are drawn into one registry, then their pixels are read back to check them without a
 * reference image. One test looks up the names the game needs and counts solid and see-through
 * pixels; the other samples a chosen point of a few sprites and judges its colour. The registry is
 * filled once before the first test and shared, so tests should only read from it.
 */
#include <gtest/gtest.h>

#include "platform/ui/Sprite.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

// The registry is a raw pointer so that its life follows the suite's set-up and tear-down and not
// static initialisation. It is null outside that span.
class GameSpritesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new SpriteRegistry();
    GameSprites::AddTo(*registry);
  }
  static void TearDownTestSuite() {
    delete registry;
    registry = nullptr;
  }
  static SpriteRegistry* registry;
};
SpriteRegistry* GameSpritesTest::registry = nullptr;

TEST_F(GameSpritesTest, EverySpriteTheGameNeedsIsDrawn) {
  const char* names[] = {"White",
                         "RoundRect",
                         "Circle",
                         "Panel",
                         "RowBg",
                         "ButtonGreen",
                         "ButtonBlue",
                         "ButtonYellow",
                         "ButtonRed",
                         "ButtonPurple",
                         "ButtonGray",
                         "Coin",
                         "Diamond",
                         "Hand",
                         "Badge",
                         "ProgressBg",
                         "ProgressFill",
                         "Glow",
                         "ToggleOn",
                         "ToggleOff",
                         "CheckBox",
                         "IconClose",
                         "IconCheck",
                         "IconStar",
                         "IconBuild",
                         "IconShip",
                         "IconSettings",
                         "IconMission",
                         "IconGift",
                         "IconLock",
                         "IconSpeed",
                         "IconCalendar",
                         "IconWrench",
                         "StatusCollect",
                         "StatusRepair",
                         "StatusBuild",
                         "StatusSail",
                         "StatusWreckage",
                         "IconDoubleSpeed",
                         "IconDoubleReward",
                         "RowBgLocked",
                         "SlotBg",
                         "SlotBgActive",
                         "SlotBgDay7",
                         "IntegrityNormal",
                         "IntegrityLow",
                         "ProgressFillYellow",
                         "ProgressFillBlue",
                         "Bubble"};
  for (const char* name : names) {
    auto s = registry->Find(name);
    // A missing sprite or bitmap ends the whole test, since the lines below dereference both.
    // Names after it in the list then go unchecked.
    ASSERT_NE(s, nullptr) << name;
    ASSERT_NE(s->bitmap, nullptr) << name;
    EXPECT_EQ(s->name, name);
    int opaque = 0, clear = 0;
    for (int y = 0; y < s->bitmap->GetHeight(); ++y) {
      for (int x = 0; x < s->bitmap->GetWidth(); ++x) {
        const auto a = s->bitmap->At(x, y).a;
        // Each comparison adds 0 or 1. Alpha from 10 to 200, such as 128 on a softened edge,
        // counts as neither solid nor clear.
        opaque += a > 200;
        clear += a < 10;
      }
    }
    EXPECT_GT(opaque, 0) << name;
    // "White" is exempt from needing a clear pixel, so it may fill its bitmap to the edges.
    if (std::string(name) != "White") {
      EXPECT_GT(clear, 0) << name << ": shapes have soft, transparent surroundings";
    }
    // A sliced sprite's borders leave a middle to stretch.
    EXPECT_LT(s->border.x + s->border.z, static_cast<float>(s->bitmap->GetWidth())) << name;
    // x and z are taken across the width, y and w across the height. The comparison is strict:
    // borders of 16 and 16 on a 32-pixel side would leave nothing to stretch and fail.
    EXPECT_LT(s->border.y + s->border.w, static_cast<float>(s->bitmap->GetHeight())) << name;
  }
  // Lookup must give null for an unknown name, or the null check in the loop could not notice a
  // missing sprite.
  EXPECT_EQ(registry->Find("NoSuchSprite"), nullptr);
}

TEST_F(GameSpritesTest, ColoursReadAsWhatTheyShow) {
  struct ColourCase {
    const char* name;
    glm::vec2 at;  // fraction of the width and height, from the top-left
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*looks)(glm::u8vec4);
  };
  // The margins compare channels with each other, so a shade may change while its hue holds: (60,
  // 180, 70) passes as green, a grey (150, 150, 150) does not. Channel sums are computed as int,
  // so 230 + 40 is 270 and does not wrap.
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
    // The fraction is cut down to a whole pixel: 0.25 of a 64-pixel width is column 16. Fractions
    // must stay below 1, because 1.0 would land one past the last column.
    const glm::u8vec4 px = s->bitmap->At(static_cast<int>(c.at.x * static_cast<float>(s->bitmap->GetWidth())),
                                         static_cast<int>(c.at.y * static_cast<float>(s->bitmap->GetHeight())));
    // The sampled point has to be fully opaque, otherwise its colour would not be what the player
    // sees.
    EXPECT_EQ(px.a, 255) << c.name;
    EXPECT_TRUE(c.looks(px)) << c.name << " centre " << int(px.r) << "," << int(px.g) << "," << int(px.b);
    // Corners of round things are see-through.
    EXPECT_LT(s->bitmap->At(0, 0).a, 30) << c.name;
  }
}

}  // namespace
}  // namespace dy
