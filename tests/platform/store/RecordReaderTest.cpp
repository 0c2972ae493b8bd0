/*
 * Checks that JSON is read into a typed struct only when each value fits its field, and that what
 * was read survives being written and read again. The tests start from one valid record and swap a
 * single field, so a refusal can be traced to that field.
 */
#include "platform/store/RecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/RecordWriter.h"

namespace dy {
namespace {

enum class Shade : int { Dark, Light, Glow };

struct Probe {
  int count = 0;
  float seconds = 0.0f;
  Shade shade = Shade::Dark;
  std::vector<int> prices;
  std::string name;
  bool on = false;
  // Lets the round trip compare whole records in one check.
  bool operator==(const Probe&) const = default;
};
DY_RECORD(Probe, count, seconds, shade, prices, name, on)

nlohmann::json With(const char* field, nlohmann::json value) {
  // Valid as it stands, with one entry for each field of Probe.
  nlohmann::json j = {{"count", 1}, {"seconds", 1.5}, {"shade", 1}, {"prices", {10, 20}}, {"name", "a"}, {"on", true}};
  j[field] = std::move(value);
  return j;
}

// What does not fit its field is refused, as a missing or mistyped field is, instead of being cut,
// wrapped or made infinite (a fraction past an int's range was even undefined behaviour).
TEST(RecordReader, ValuesThatDoNotFitTheirFieldAreRefused) {
  // Values next to or far past a limit. Cut to an int, 18446744073709551615 would become -1;
  // 4294967296 would become 0 and pass for Dark. 1e39 exceeds the largest float, about 3.4e38.
  const struct {
    const char* field;
    nlohmann::json value;
  } refused[] = {
      {"count", 2.5},
      {"count", 3e38},
      {"count", -1e300},
      {"count", 5000000000LL},
      {"count", -2147483649LL},
      {"count", 18446744073709551615ULL},
      {"count", "5"},
      {"seconds", 1e39},
      {"seconds", -3.5e38},
      {"seconds", "fast"},
      {"shade", 1.5},
      {"shade", 4294967296LL},
      {"prices", {10, 2.5}},
      {"prices", {10, 1e20}},
      {"prices", {{"a", 1}}},
      {"name", 5},
      {"on", 1},
  };
  for (const auto& c : refused) {
    EXPECT_THROW((void)With(c.field, c.value).get<Probe>(), nlohmann::json::exception)
        << c.field << " " << c.value.dump();
  }
  // Setting count to the 1 it already has gives the plain record, from which one field is then
  // removed.
  nlohmann::json missing = With("count", 1);
  missing.erase("seconds");
  EXPECT_THROW((void)missing.get<Probe>(), nlohmann::json::exception);
}

TEST(RecordReader, ValuesThatFitAreReadAsTheyStand) {
  const Probe probe = With("count", -2147483648LL).get<Probe>();
  EXPECT_EQ(probe.count, -2147483648LL);
  EXPECT_FLOAT_EQ(probe.seconds, 1.5f);
  EXPECT_EQ(probe.shade, Shade::Light);
  EXPECT_EQ(probe.prices, (std::vector<int>{10, 20}));
  EXPECT_EQ(probe.name, "a");
  EXPECT_TRUE(probe.on);
  // The largest int, held in the JSON as an unsigned number, so that path has to accept the limit
  // too.
  EXPECT_EQ(With("count", 2147483647U).get<Probe>().count, 2147483647);
  EXPECT_FLOAT_EQ(With("seconds", 7).get<Probe>().seconds, 7.0f) << "an integer is a number";
  EXPECT_FLOAT_EQ(With("seconds", 3.4e38).get<Probe>().seconds, 3.4e38f);
  // And what is read writes back as it was read.
  EXPECT_EQ(nlohmann::json::parse(RecordWriter::Write(probe)).get<Probe>(), probe);
}

TEST(RecordReader, TheMessageNamesTheFieldAndTheValue) {
  try {
    (void)With("seconds", 1e39).get<Probe>();
    // Without this the test would pass when nothing is thrown.
    FAIL() << "no error";
  } catch (const nlohmann::json::exception& e) {
    // The value appears as JSON prints it, 1e+39, not as written in the source.
    EXPECT_NE(std::string(e.what()).find("seconds: 1e+39 does not fit a float field"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace dy
