#include "app/StateDump.h"

#include <gtest/gtest.h>

#include <string>

namespace dy {
namespace {

// Texts and member names that are not UTF-8 cannot be written as JSON (the writer throws); after
// the escape they can, and everything valid stays as it was.
TEST(StateDumpTest, EscapeMakesAnyTextWritable) {
  nlohmann::json dump = {
      {"log", {"fine", "bad \xFF byte", "cut \xE7\xAE"}},
      {"prefs", {{"Key\xFE", {{"value", "v\xC3("}}}, {"Good", {{"value", "caf\xC3\xA9\nnext"}}}}},
      {"nested", {{{"deep", {{"deeper", "\x80"}}}}}},
      {"number", 3},
  };
  EXPECT_THROW((void)dump.dump(), nlohmann::json::type_error);
  EscapeInvalidText(dump);
  const nlohmann::json back = nlohmann::json::parse(dump.dump());
  EXPECT_EQ(back["log"], nlohmann::json({"fine", "bad \\xFF byte", "cut \\xE7\\xAE"}));
  EXPECT_EQ(back["prefs"]["Key\\xFE"]["value"], "v\\xC3(");
  EXPECT_EQ(back["prefs"]["Good"]["value"], "caf\xC3\xA9\nnext") << "valid text keeps its newline";
  EXPECT_EQ(back["nested"][0]["deep"]["deeper"], "\\x80");
  EXPECT_EQ(back["number"], 3);
}

TEST(StateDumpTest, AnEscapedNameNeverReplacesAnother) {
  nlohmann::json dump = {{"a\\xFF", 1}, {"a\xFF", 2}};
  EscapeInvalidText(dump);
  EXPECT_EQ(dump["a\\xFF"], 1);
  EXPECT_EQ(dump["a\\xFF_"], 2);
}

}  // namespace
}  // namespace dy
