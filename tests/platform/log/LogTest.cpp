#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/Utf8.h"

namespace dy {
namespace {

TEST(EscapeBytes, KeepsCharactersAndEscapesTheRest) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain words", "plain words"},
      {"caf\xC3\xA9 \xE7\xAE\x80 \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xE7\xAE\x80 \xF0\x9F\x9A\x80"},
      {"bad\xFF", "bad\\xFF"},
      {"\xC3(", "\\xC3("},                  // a lead byte without its continuation
      {"\xE7\xAE", "\\xE7\\xAE"},           // cut off at the end
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a UTF-16 surrogate
      {"\x80\xC3\xA9", "\\x80\xC3\xA9"},    // a stray continuation before a good character
      {"two\nlines\tand\rmore", "two\\x0Alines\\x09and\\x0Dmore"},
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"\x7F", "\\x7F"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    const std::string shown = EscapeBytes(c.bytes);
    EXPECT_EQ(shown, c.shown) << Printable(c.bytes);
    EXPECT_TRUE(IsValidUtf8(shown)) << Printable(c.bytes);
  }
}

TEST(EscapeBytes, AnyByteGivesUtf8) {
  for (int b = 0; b < 256; ++b) {
    for (int c = 0; c < 256; c += 7) {
      const std::string bytes{static_cast<char>(b), static_cast<char>(c), '\xA9'};
      EXPECT_TRUE(IsValidUtf8(EscapeBytes(bytes))) << Printable(bytes);
    }
  }
}

// A line quoting outside bytes is kept as printable UTF-8 on one line, so that the dump, which
// holds the recent lines as JSON texts, can always be written.
TEST(LogTest, LinesAreKeptEscaped) {
  Log::SetQuiet(true);
  Log::ClearRecent();
  Log::Line("lang file /data/\xFF\xFE.json: broken");
  Log::Line("two\nlines");
  Log::Line("fine \xE7\xAE\x80");
  const auto lines = Log::Recent();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "lang file /data/\\xFF\\xFE.json: broken");
  EXPECT_EQ(lines[1], "two\\x0Alines");
  EXPECT_EQ(lines[2], "fine \xE7\xAE\x80");
  Log::ClearRecent();
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace dy
