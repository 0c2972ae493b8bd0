#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace dy {

// Reads a plain record's fields (declared with DY_RECORD, RecordWriter.h) from JSON, checking what
// nlohmann-json's own conversion does not: an integer field takes only an integer that fits it, a
// float field only a number a float can hold. Its conversion casts instead (a fraction to an int
// is cut, a number past the int's range is undefined behaviour, one past the float's becomes
// infinity, which no save can hold). A value that does not fit throws nlohmann-json's own errors,
// as a missing or mistyped field already does, so every reader's handling stays the same.
namespace record_reader {

[[noreturn]] inline void DoesNotFit(const nlohmann::json& j, const char* field, const char* kind) {
  throw nlohmann::json::out_of_range::create(406,
                                             std::string(field) + ": " +
                                                 j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                                                 " does not fit " + kind,
                                             nullptr);
}

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)void Read(const nlohmann::json& j, T& out, const char* field) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) DoesNotFit(j, field, "an integer field");
    out = static_cast<T>(v);
    return;
  }
  if (!j.is_number_integer()) DoesNotFit(j, field, "an integer field");
  const auto v = j.get<std::int64_t>();
  if constexpr (std::is_signed_v<T>) {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
      DoesNotFit(j, field, "an integer field");
  } else {
    if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
      DoesNotFit(j, field, "an integer field");
  }
  out = static_cast<T>(v);
}

template <class T>
requires std::floating_point<T>
void Read(const nlohmann::json& j, T& out, const char* field) {
  const char* kind = std::same_as<T, float> ? "a float field" : "a number field";
  if (!j.is_number()) DoesNotFit(j, field, kind);
  const double v = j.get<double>();
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max()))) DoesNotFit(j, field, kind);
  out = static_cast<T>(v);
}

template <class T>
requires std::is_enum_v<T>
void Read(const nlohmann::json& j, T& out, const char* field) {
  std::underlying_type_t<T> value{};
  Read(j, value, field);
  out = static_cast<T>(value);
}

// Texts, booleans and sub-records (whose own from_json reads them the same way).
template <class T>
requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>) || std::same_as<T, bool> void Read(const nlohmann::json& j,
                                                                                            T& out, const char*) {
  j.get_to(out);
}

template <class T>
void Read(const nlohmann::json& j, std::vector<T>& out, const char* field) {
  if (!j.is_array()) DoesNotFit(j, field, "an array field");
  std::vector<T> list(j.size());
  for (size_t i = 0; i < list.size(); ++i) Read(j[i], list[i], field);
  out = std::move(list);
}

}  // namespace record_reader
}  // namespace dy
