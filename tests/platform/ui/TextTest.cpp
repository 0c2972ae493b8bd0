/*
 * Checks text drawing from bytes to pixels: UTF-8 decoding, loading a font, laying out lines and
 * packing glyphs into an atlas. The fixture loads one font for the whole suite, and layout and
 * atlas both draw their measures or pictures from it. Loading tests stand outside the fixture, as
 * they make fonts of their own. Layout tests decode a string, lay it out in a rectangle and
 * compare pen positions and line contents, with y pointing up. Atlas tests request glyphs until
 * one is refused, then reset and go on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

namespace dy {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class TextTest : public ::testing::Test {
 protected:
  // release() takes the font out of its smart pointer, so the static pointer owns it until
  // TearDownTestSuite deletes it.
  static void SetUpTestSuite() { font = Font::Load(kFont).release(); }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test dereferences a null
  // font.
  void SetUp() override { ASSERT_NE(font, nullptr) << "the font package is missing"; }
  static std::u32string LineText(const TextLine& line) {
    std::u32string s;
    for (const auto& g : line.glyphs) s += g.codepoint;
    return s;
  }
  static Font* font;
};
Font* TextTest::font = nullptr;

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // In the cut-short case E5 announces three bytes but only two are there, and each of them
  // becomes its own U+FFFD. The last literal is split because "\xFFb" would be read as one hex
  // escape.
  const Case cases[] = {
      {"Build", U"Build"},
      {"建造 K", U"建造 K"},
      {"\xF0\x9F\x9A\x80", U"\U0001F680"},
      {"a\xE5\xbb", U"a\uFFFD\uFFFD"},  // cut short
      {"\xFF"
       "b",
       U"\uFFFDb"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(TextTest, FontCoversEnglishAndBothChineseScripts) {
  for (char32_t c : {U'A', U'z', U'0', U'+', U'建', U'造', U'飛', U'船', U'獎', U'，'}) {
    EXPECT_TRUE(font->HasGlyph(c)) << static_cast<unsigned>(c);
  }
  const GlyphImage g = font->Rasterize(U'建', 48);
  EXPECT_GT(g.width, 20);
  EXPECT_GT(g.height, 20);
  // A picture of the right size but without ink would pass the two size checks; this count catches
  // it.
  int inked = 0;
  for (auto v : g.coverage) inked += v > 128;
  EXPECT_GT(inked, 100);
}

// What is not a font file gives no font (texts are then not drawn) rather than a read past its end.
TEST(FontLoad, RefusesWhatIsNoFont) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "font-load";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"short", "\x00\x01\x00\x00"},
      {"text", std::string(4096, 'x')},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir / c.name;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file, std::ios::binary) << c.bytes;
    EXPECT_EQ(Font::Load(file.string()), nullptr) << c.name;
  }
  EXPECT_EQ(Font::Load((dir / "missing").string()), nullptr);
  EXPECT_EQ(Font::Load(dir.string()), nullptr) << "a directory";
  std::filesystem::remove_all(dir);
}

// A font outlives nothing it was loaded from: two loads of the same file work side by side.
TEST(FontLoad, TwoLoadsOfOneFileDrawAlike) {
  auto a = Font::Load(kFont);
  auto b = Font::Load(kFont);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The first font is freed before the second draws, so a buffer shared without ownership would
  // show here.
  a.reset();
  const GlyphImage g = b->Rasterize(U'A', 32);
  EXPECT_GT(g.width, 5);
  EXPECT_GT(g.height, 5);
}

struct WrapCase {
  const char* name;
  const char* text;
  float width;
  // A lower bound, not an exact count.
  size_t minLines;
};

TEST_F(TextTest, WrapsWithinTheWidthWithoutLosingCharacters) {
  const WrapCase cases[] = {
      {"english", "Collect the meteorites to earn coins for your station", 300, 3},
      {"chinese", "收集陨石来为你的空间站赚取金币，然后升级更多建筑。", 300, 2},
      {"mixed", "每日任务 Daily missions 奖励 x2", 220, 2},
      {"long word", "Supercalifragilisticexpialidocious", 200, 2},
  };
  const TextStyle style{40.0f, TextAnchor::UpperLeft, true, 1.0f};
  for (const auto& c : cases) {
    const std::u32string text = DecodeUtf8(c.text);
    const LaidText laid = LayoutText(*font, text, style, {c.width, 1000});
    EXPECT_GE(laid.lines.size(), c.minLines) << c.name;
    std::u32string joined;
    for (const auto& line : laid.lines) {
      EXPECT_LE(line.width, c.width + 1e-3f) << c.name;
      // Must be fatal: front() on an empty vector is undefined.
      ASSERT_FALSE(line.glyphs.empty()) << c.name;
      EXPECT_NE(line.glyphs.front().codepoint, U' ') << c.name;
      EXPECT_NE(line.glyphs.front().codepoint, U'，') << c.name << ": a comma never starts a line";
      joined += LineText(line);
    }
    // A line break may swallow a space, so spaces are removed from both sides; all other
    // characters must survive in order.
    std::u32string withoutSpaces;
    for (char32_t ch : text) {
      if (ch != U' ') withoutSpaces += ch;
    }
    std::u32string joinedWithoutSpaces;
    for (char32_t ch : joined) {
      if (ch != U' ') joinedWithoutSpaces += ch;
    }
    EXPECT_EQ(joinedWithoutSpaces, withoutSpaces) << c.name;
  }
  // Without wrapping, and with explicit line breaks.
  const TextStyle noWrap{40.0f, TextAnchor::UpperLeft, false, 1.0f};
  // The same text needs at least three lines at this width when wrapping is on.
  EXPECT_EQ(LayoutText(*font, DecodeUtf8(cases[0].text), noWrap, {300, 100}).lines.size(), 1u);
  // Three line breaks give four lines, the empty third one included.
  EXPECT_EQ(LayoutText(*font, U"one\ntwo\n\nfour", noWrap, {300, 100}).lines.size(), 4u);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
  const glm::vec2 rect(600, 300);
  const float size = 40.0f;
  const float ascent = font->Ascent(size);
  const float line = font->LineHeight(size);
  struct AlignCase {
    TextAnchor anchor;
    int col, row;  // 0 left/top, 1 centre, 2 right/bottom
  };
  const AlignCase cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
                             {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperRight, 2, 0},
                             {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::LowerCenter, 1, 2}};
  for (const auto& c : cases) {
    const LaidText laid = LayoutText(*font, U"Hi 你好", {size, c.anchor, true, 1.0f}, rect);
    ASSERT_EQ(laid.lines.size(), 1u);
    const float w = laid.lines[0].width;
    const float x = laid.lines[0].glyphs[0].pen.x;
    const float expectedX = c.col == 0 ? 0.0f : c.col == 1 ? (rect.x - w) / 2 : rect.x - w;
    EXPECT_NEAR(x, expectedX, 1e-3) << static_cast<int>(c.anchor);
    // The top edge of the line. With a line height of 50 it is 300, 175 or 50, so the bottom row
    // rests on y 0. The pen sits on the baseline, one ascent lower.
    const float top = c.row == 0 ? rect.y : c.row == 1 ? (rect.y + line) / 2 : line;
    EXPECT_NEAR(laid.lines[0].glyphs[0].pen.y, top - ascent, 1e-3) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextTest, AtlasKeepsGlyphsApartAndStartsOverWhenFull) {
  GlyphAtlas atlas(*font, 128);
  const AtlasGlyph* a = atlas.Get(U'建', 40);
  ASSERT_NE(a, nullptr);
  // Copied by value, so the comparisons do not depend on where later Get calls keep the entry.
  const AtlasGlyph copy = *a;
  EXPECT_EQ(atlas.Get(U'建', 40)->uv0, copy.uv0);  // cached
  const AtlasGlyph* b = atlas.Get(U'造', 40);
  ASSERT_NE(b, nullptr);
  // Two boxes are apart if one lies wholly beside the other on either axis; touching edges count
  // as apart.
  const bool apart =
      b->uv0.x >= copy.uv1.x || b->uv1.x <= copy.uv0.x || b->uv0.y >= copy.uv1.y || b->uv1.y <= copy.uv0.y;
  EXPECT_TRUE(apart);
  // Fill it up: some request must fail, and after a reset the atlas takes glyphs again.
  bool failed = false;
  // A 128 pixel square holds nine full 40 by 40 cells, so 200 characters are plenty to fill it.
  for (char32_t c = U'一'; c < U'一' + 200 && !failed; ++c) failed = atlas.Get(c, 40) == nullptr;
  EXPECT_TRUE(failed);
  atlas.Reset();
  EXPECT_EQ(atlas.GetGlyphCount(), 0u);
  EXPECT_NE(atlas.Get(U'建', 40), nullptr);
  EXPECT_EQ(atlas.Get(U'建', 400), nullptr) << "a glyph larger than the atlas";
}

// A growing atlas holds no picture until its first glyph, and each start-over doubles it up to
// its largest size, where it starts over at that size.
TEST_F(TextTest, AGrowingAtlasDoublesUpToItsLargestSize) {
  // The second size is the one the picture starts with, the first the limit.
  GlyphAtlas atlas(*font, 256, 64);
  EXPECT_EQ(atlas.GetBitmap().GetWidth(), 0);
  ASSERT_NE(atlas.Get(U'建', 20), nullptr);
  EXPECT_EQ(atlas.GetBitmap().GetWidth(), 64);
  // The widths after each reset, starting from 64: two doublings, then the limit again.
  const int sizes[] = {128, 256, 256};
  for (int expected : sizes) {
    bool failed = false;
    for (char32_t c = U'一'; c < U'一' + 400 && !failed; ++c) failed = atlas.Get(c, 20) == nullptr;
    EXPECT_TRUE(failed);
    // Read just before the reset, which must raise it by exactly one even when the size stays at
    // 256.
    const unsigned generation = atlas.GetGeneration();
    atlas.Reset();
    EXPECT_EQ(atlas.GetGeneration(), generation + 1);
    EXPECT_EQ(atlas.GetBitmap().GetWidth(), expected);
    EXPECT_EQ(atlas.GetBitmap().GetHeight(), expected);
    EXPECT_EQ(atlas.GetGlyphCount(), 0u);
    const AtlasGlyph* g = atlas.Get(U'建', 20);
    ASSERT_NE(g, nullptr);
    // White with no coverage around the glyph: the whole picture was made anew.
    EXPECT_EQ(atlas.GetBitmap().At(expected - 1, expected - 1), glm::u8vec4(255, 255, 255, 0));
  }
}

}  // namespace
}  // namespace dy
