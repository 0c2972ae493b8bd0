/*
 * Checks the text RecordWriter produces for structs declared with DY_RECORD against nlohmann-json.
 * A sample tree is changed by one case at a time, written, parsed, and compared both as JSON and
 * as a struct read back. Separate tests cover what that round trip cannot: exact field order and
 * spacing, non-finite floats, and a failed write into a reused buffer.
 */
#include "platform/store/RecordWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace dy {
namespace {

// The gaps between the values show that an enum is written as its number, not its position: Blue
// comes out as 2.
enum class Colour : int { Red = 0, Blue = 2, Far = 1000 };

struct Leaf {
  std::string id;
  int level = 0;
  Colour colour = Colour::Red;
  bool operator==(const Leaf&) const = default;
};
// The names listed here become the JSON keys, in this order. The defaulted operator== compares all
// members, so a field added to the struct but not listed would come back with its default and fail
// the comparison once a case sets it.
DY_RECORD(Leaf, id, level, colour)

struct Tree {
  std::string name;
  int count = 0;
  long long big = 0;
  float speed = 0.0f;
  double precise = 0.0;
  bool flag = false;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<Leaf> leaves;
  Leaf single;
  std::map<std::string, int> extra;  // not a record: goes the slow way
  bool operator==(const Tree&) const = default;
};
DY_RECORD(Tree, name, count, big, speed, precise, flag, numbers, words, leaves, single, extra)

Tree Sample() {
  Tree t;
  t.name = "Station";
  t.count = 3;
  t.speed = 1.5f;
  t.numbers = {1, 2, 3};
  t.words = {"a", "b"};
  t.leaves = {{"RoundBox_1", 1, Colour::Blue}, {"Ring_1", 0, Colour::Red}};
  t.single = {"Core", 5, Colour::Far};
  t.extra = {{"x", 1}};
  return t;
}

struct WriterCase {
  const char* name;
  // A plain function pointer, so the lambdas in the cases cannot capture anything.
  void (*change)(Tree&);
};

// Whatever the writer puts down must read back as nlohmann-json's own conversion, value for value.
class WriterReadsBackAsTheTree : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterReadsBackAsTheTree, ForEveryKindOfValue) {
  Tree tree = Sample();
  GetParam().change(tree);
  const std::string text = RecordWriter::Write(tree);
  // Parsing an empty text would throw, so a failed write is reported here first.
  ASSERT_FALSE(text.empty());
  const nlohmann::json parsed = nlohmann::json::parse(text);
  // The JSON comparison catches a wrong key or number; the struct comparison below also proves the
  // text can be read back into the C++ types.
  EXPECT_EQ(parsed, nlohmann::json(tree)) << text;
  EXPECT_EQ(parsed.get<Tree>(), tree) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterReadsBackAsTheTree,
    ::testing::Values(WriterCase{"Plain", [](Tree&) {}}, WriterCase{"Empty", [](Tree& t) { t = Tree{}; }},
                      WriterCase{"IntegerLimits",
                                 [](Tree& t) {
                                   t.count = INT_MIN;
                                   t.numbers = {INT_MAX, INT_MIN, 0, -1};
                                   t.big = LLONG_MIN;
                                 }},
                      WriterCase{"Floats",
                                 [](Tree& t) {
                                   // nlohmann-json holds a float widened to double, here about
                                   // 0.10000000149. Writing the short form 0.1 would parse to a
                                   // different double and fail the comparison, so the digits must
                                   // suit the widened value.
                                   t.speed = 0.1f;
                                   t.precise = 0.1;
                                 }},
                      WriterCase{"FloatExtremes",
                                 [](Tree& t) {
                                   t.speed = FLT_MAX;
                                   t.precise = -DBL_MIN;
                                 }},
                      WriterCase{"WholeFloats",
                                 [](Tree& t) {
                                   t.speed = 2.0f;
                                   t.precise = -0.0;
                                 }},
                      WriterCase{"TinyFloat", [](Tree& t) { t.speed = 1e-7f; }},
                      WriterCase{"Escapes",
                                 [](Tree& t) {
                                   // The zero byte is added as a one-character string, because a
                                   // literal converted from a char pointer would end at it.
                                   t.name = "quote \" back \\ slash / tab\t nl\n cr\r bs\b ff\f nul" +
                                            std::string(1, '\0') + "\x01\x1f end";
                                 }},
                      WriterCase{"Unicode",
                                 [](Tree& t) {
                                   // Characters of three, four and two bytes, in that order.
                                   t.words = {"\xE7\xAE\x80\xE4\xBD\x93", "\xF0\x9F\x9A\x80", "caf\xC3\xA9"};
                                 }},
                      WriterCase{"EnumOutsideItsNames", [](Tree& t) { t.single.colour = static_cast<Colour>(77); }},
                      WriterCase{"Flag", [](Tree& t) { t.flag = true; }}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(RecordWriter, WritesFieldsInDeclarationOrderWithoutSpaces) {
  EXPECT_EQ(RecordWriter::Write(Leaf{"Ring_1", 2, Colour::Blue}), "{\"id\":\"Ring_1\",\"level\":2,\"colour\":2}");
}

// JSON has no infinity or NaN. These values stand outside the round-trip cases because a null does
// not equal the original number and cannot be read back into a float.
TEST(RecordWriter, InfiniteFloatsBecomeNullAsTheTreeWritesThem) {
  Tree tree = Sample();
  tree.speed = INFINITY;
  tree.precise = NAN;
  const nlohmann::json parsed = nlohmann::json::parse(RecordWriter::Write(tree));
  EXPECT_TRUE(parsed["speed"].is_null());
  EXPECT_TRUE(parsed["precise"].is_null());
}

TEST(RecordWriter, TextThatIsNotUtf8FailsTheWriteAndReusesNothingStale) {
  std::string out = "previous save";
  Tree tree = Sample();
  // A lead byte with nothing after it, in the second leaf, so the failure comes deep inside the
  // tree. The buffer must then hold neither the previous save nor the part written so far, and
  // must still serve the next write.
  tree.leaves[1].id = "Ring\xC3";
  EXPECT_FALSE(RecordWriter::WriteInto(out, tree));
  EXPECT_TRUE(out.empty());
  tree.leaves[1].id = "Ring_1";
  EXPECT_TRUE(RecordWriter::WriteInto(out, tree));
  EXPECT_EQ(nlohmann::json::parse(out).get<Tree>(), tree);
}

}  // namespace
}  // namespace dy
