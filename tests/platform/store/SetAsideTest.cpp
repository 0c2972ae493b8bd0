#include "platform/store/SetAside.h"

#include <gtest/gtest.h>

#include <string>

namespace dy {
namespace {

TEST(Utf8Check, AcceptsUtf8AndRejectsEverythingElse) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {std::string("nul\0inside", 10), true},
      {"\xC3\xA9", true},           // é
      {"\xE7\xAE\x80", true},       // a CJK character
      {"\xF0\x9F\x9A\x80", true},   // U+1F680
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
      {"\xC3", false},              // cut off
      {"\xE7\xAE", false},          // cut off
      {"\xF0\x9F\x9A", false},      // cut off at the end of the text
      {"\x80", false},              // a continuation byte alone
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong '/'
      {"\xED\xA0\x80", false},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xFF", false},
      {"ok\xC3(", false},  // lead byte followed by ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << Printable(c.bytes);
}

TEST(Utf8Check, PrintableShowsBadBytesAsEscapes) {
  EXPECT_EQ(Printable("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(Printable(std::string("a\xFF\0b", 4)), "a\\xFF\\x00b");
}

}  // namespace
}  // namespace dy
