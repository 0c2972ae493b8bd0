/*
 * Turns code points into lines of positioned glyphs. LayoutText cuts the text at newlines, has
 * BreakParagraph split each piece into index ranges, then aligns the block vertically and each
 * line horizontally. Breaking and placing both add kerning only between neighbours on the same
 * line, so they agree on widths. The ranges are half open and index the whole text, not the
 * paragraph.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace dy {

bool IsBreakAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

namespace {

// Punctuation that must not begin a line: it stays with the character before it.
bool IsClosingPunctuation(char32_t c) {
  switch (c) {
    case U'，':
    case U'。':
    case U'！':
    case U'？':
    case U'、':
    case U'：':
    case U'；':
    case U'）':
    case U'」':
    case U'》':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U')':
    case U':':
    case U';':
      return true;
    default:
      return false;
  }
}

struct Measure {
  const Font& font;
  float size;
  float Width(const std::u32string& s, size_t from, size_t to) const {
    float w = 0.0f;
    for (size_t i = from; i < to; ++i) {
      w += font.Advance(s[i], size);
      if (i + 1 < to) w += font.Kerning(s[i], s[i + 1], size);
    }
    return w;
  }
};

// Splits one paragraph (no newlines) into [begin, end) ranges of lines.
std::vector<std::pair<size_t, size_t>> BreakParagraph(const std::u32string& s, size_t begin, size_t end,
                                                      const Measure& m, float width, bool wrap) {
  std::vector<std::pair<size_t, size_t>> lines;
  // Without a positive width there is nothing to wrap to, so the paragraph stays one line.
  if (!wrap || width <= 0.0f) {
    lines.emplace_back(begin, end);
    return lines;
  }
  size_t lineStart = begin;
  while (lineStart < end) {
    size_t lastBreak = lineStart;  // a line may end before index lastBreak
    size_t i = lineStart;
    float w = 0.0f;
    for (; i < end; ++i) {
      const float adv = m.font.Advance(s[i], m.size);
      // The mark is updated before the width test, so a Chinese character that does not fit
      // becomes the cut itself and opens the next line.
      if (s[i] == U' ')
        lastBreak = i;
      else if (IsBreakAnywhere(s[i]) && !IsClosingPunctuation(s[i]) && i > lineStart)
        lastBreak = i;
      // A line takes at least one character, however narrow the rectangle, so the outer loop
      // advances. Spaces may overhang because they are trimmed later. With width 10 and advances
      // of 4, the third character would reach 12 and is left for the next line.
      if (w + adv > width && i > lineStart && s[i] != U' ') break;
      w += adv;
      if (i + 1 < end) w += m.font.Kerning(s[i], s[i + 1], m.size);
    }
    if (i >= end) {
      lines.emplace_back(lineStart, end);
      break;
    }
    // With no break found, the word is cut at the character that overflowed. If that is a closing
    // mark, stepping back one sends the character before it along to the next line.
    size_t cut = lastBreak > lineStart ? lastBreak : i;
    // A closing mark that would start the next line is pulled back onto this one.
    if (cut == i && cut > lineStart + 1 && IsClosingPunctuation(s[cut])) --cut;
    // Spaces around a cut are dropped so that they do not shift centred or right-aligned lines.
    size_t lineEnd = cut;
    while (lineEnd > lineStart && s[lineEnd - 1] == U' ') --lineEnd;
    lines.emplace_back(lineStart, lineEnd);
    lineStart = cut;
    while (lineStart < end && s[lineStart] == U' ') ++lineStart;
  }
  return lines;
}

}  // namespace

LaidText LayoutText(const Font& font, const std::u32string& text, const TextStyle& style, glm::vec2 rectSize) {
  LaidText out;
  const Measure m{font, style.fontSize};
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t start = 0;
  // The extra step at text.size() closes the last paragraph, which has no newline after it.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      auto part = BreakParagraph(text, start, i, m, rectSize.x, style.wrap);
      ranges.insert(ranges.end(), part.begin(), part.end());
      start = i + 1;
    }
  }
  const float lineHeight = font.LineHeight(style.fontSize) * style.lineSpacing;
  const float ascent = font.Ascent(style.fontSize);
  const float total = lineHeight * static_cast<float>(ranges.size());
  out.size.y = total;
  // Relies on the anchors being declared row by row, three to a row: MiddleRight is 5, giving
  // column 2 and row 1.
  const int col = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  // Upper edge of the block, with y up. A height of 100 and two lines of 20 give 100, 70 or 40 for
  // upper, middle and lower.
  float top = rectSize.y;
  if (row == 1) top = rectSize.y * 0.5f + total * 0.5f;
  if (row == 2) top = total;
  for (size_t li = 0; li < ranges.size(); ++li) {
    const auto [b, e] = ranges[li];
    TextLine line;
    line.width = m.Width(text, b, e);
    out.size.x = std::max(out.size.x, line.width);
    float x = 0.0f;
    if (col == 1) x = (rectSize.x - line.width) * 0.5f;
    if (col == 2) x = rectSize.x - line.width;
    // The ascent is not scaled by lineSpacing, so spacing changes the step between lines but not
    // the first baseline's distance from `top`.
    const float baseline = top - ascent - lineHeight * static_cast<float>(li);
    for (size_t i = b; i < e; ++i) {
      line.glyphs.push_back({text[i], {x, baseline}});
      x += font.Advance(text[i], style.fontSize);
      if (i + 1 < e) x += font.Kerning(text[i], text[i + 1], style.fontSize);
    }
    out.lines.push_back(std::move(line));
  }
  return out;
}

}  // namespace dy
