#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/RecordWriter.h"

namespace dy::testing {

// Member names of a JSON object text, in the order written.
inline std::vector<std::string> MemberOrder(const std::string& text) {
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  for (const auto& item : parsed.items()) names.push_back(item.key());
  return names;
}

// Writes `record` as a save would, checks its members are `members` in that order, and reads it
// back. `record` must differ from a default-made one in every member, so a field that is lost or
// swapped on the way shows.
template <class T>
void ExpectRoundTrip(const T& record, const std::vector<std::string>& members) {
  const nlohmann::json plain = T{};
  const nlohmann::json sample = record;
  for (const std::string& name : members) {
    EXPECT_NE(sample.at(name), plain.at(name)) << "the sample leaves " << name << " at its default";
  }

  const std::string text = RecordWriter::Write(record);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(MemberOrder(text), members);
  const nlohmann::json parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed, sample) << "the direct writer and the JSON library disagree";
  EXPECT_EQ(parsed.get<T>(), record);
}

}  // namespace dy::testing
