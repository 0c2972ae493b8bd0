#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dy {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextStyle {
  float fontSize = 36.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  glm::vec2 pen{0.0f};  // on the baseline, in the rectangle's space
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0.0f;
};

struct LaidText {
  std::vector<TextLine> lines;
  glm::vec2 size{0.0f};  // widest line and total height
};

// Breaks a text into lines no wider than `width` (when wrapping): at spaces between words, and
// between any two Chinese characters; a word longer than a line is cut where it must be. Lines
// are then placed in a rectangle of `rectSize` whose lower-left is the origin.
LaidText LayoutText(const Font& font, const std::u32string& text, const TextStyle& style, glm::vec2 rectSize);

// Characters that may start or end a line on their own (Chinese, Japanese and full-width forms).
bool IsBreakAnywhere(char32_t c);

}  // namespace dy
