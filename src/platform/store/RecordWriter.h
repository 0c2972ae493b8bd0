#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/RecordReader.h"

namespace dy {

// Writes a plain record straight to JSON text: one object per record, one member per field named
// as the field, in declaration order; enumerations as their numbers, lists as arrays, sub-records
// as objects. It reads back exactly as nlohmann-json's own conversion of the record would, but
// skips building a JSON tree first, which is most of the cost of a save (the station record is
// written every second while a building loses integrity).
//
// Records declare their fields once with DY_RECORD, which also gives nlohmann-json its
// to_json/from_json for reading.
class RecordWriter {
 public:
  // Text of `record` (a type declared with DY_RECORD); empty if a text field is not UTF-8.
  template <class T>
  static std::string Write(const T& record);
  // The same into `out`, reusing its capacity (saves made every second need no fresh memory);
  // false, with `out` empty, if a text field is not UTF-8.
  template <class T>
  static bool WriteInto(std::string& out, const T& record);

  void BeginObject() {
    text_ += '{';
    first_ = true;
  }
  void EndObject() {
    text_ += '}';
    first_ = false;
  }
  // `quotedName` is the member name as it is written, quotes and colon included: "\"id\":".
  template <size_t N, class T>
  void Field(const char (&quotedName)[N], const T& value) {
    if (!first_) text_ += ',';
    first_ = false;
    text_.append(quotedName, N - 1);
    Value(value);
  }

  void Value(bool value) { text_ += value ? "true" : "false"; }
  template <class T>
  requires std::integral<T> &&(!std::same_as<T, bool>)void Value(T value) { AppendNumber(value); }
  void Value(float value) { AppendReal(static_cast<double>(value)); }
  void Value(double value) { AppendReal(value); }
  void Value(const std::string& value) { AppendString(value); }
  void Value(const char* value) { AppendString(value); }
  template <class T>
  requires std::is_enum_v<T>
  void Value(T value) { AppendNumber(static_cast<std::underlying_type_t<T>>(value)); }
  template <class T>
  void Value(const std::vector<T>& list) {
    text_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) text_ += ',';
      Value(list[i]);
    }
    text_ += ']';
    first_ = false;
  }
  // A sub-record declared with DY_RECORD.
  template <class T>
  requires requires(RecordWriter& w, const T& v) { WriteRecord(w, v); }
  void Value(const T& record) { WriteRecord(*this, record); }
  // Anything else nlohmann-json can convert (maps, optionals): through its tree, the slow way.
  template <class T>
  requires(!requires(RecordWriter & w, const T& v) { WriteRecord(w, v); } && !std::is_enum_v<T> &&
           !std::is_arithmetic_v<T>) void Value(const T& other) {
    AppendJson(nlohmann::json(other));
  }

  bool Ok() const { return ok_; }
  std::string& Text() { return text_; }

 private:
  template <class N>
  void AppendNumber(N value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
  }
  void AppendReal(double value);
  void AppendString(std::string_view value);
  void AppendJson(const nlohmann::json& value);

  std::string text_;
  bool first_ = true;
  bool ok_ = true;
};

template <class T>
bool RecordWriter::WriteInto(std::string& out, const T& record) {
  RecordWriter writer;
  out.clear();
  writer.text_.swap(out);
  writer.Value(record);
  writer.text_.swap(out);
  if (!writer.ok_) out.clear();
  return writer.ok_;
}

template <class T>
std::string RecordWriter::Write(const T& record) {
  std::string out;
  WriteInto(out, record);
  return out;
}

}  // namespace dy

#define DY_RECORD_FIELD(field) dy_record_writer.Field("\"" #field "\":", dy_record.field);
#define DY_RECORD_TO_JSON(field) dy_record_json[#field] = dy_record.field;
#define DY_RECORD_FROM_JSON(field) ::dy::record_reader::Read(dy_record_json.at(#field), dy_record.field, #field);

// Declares a plain record's fields for saving and loading; use it beside the type, in its namespace:
//   struct BuildUnlockCondition { std::string id; int unlockLevel = 0; BuildName buildType{}; };
//   DY_RECORD(BuildUnlockCondition, id, unlockLevel, buildType)
// Reading needs every field and checks that each value fits its field (RecordReader.h).
#define DY_RECORD(Type, ...)                                                             \
  inline void to_json(nlohmann::json& dy_record_json, const Type& dy_record) {           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DY_RECORD_TO_JSON, __VA_ARGS__))            \
  }                                                                                      \
  inline void from_json(const nlohmann::json& dy_record_json, Type& dy_record) {         \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DY_RECORD_FROM_JSON, __VA_ARGS__))          \
  }                                                                                      \
  inline void WriteRecord(::dy::RecordWriter& dy_record_writer, const Type& dy_record) { \
    dy_record_writer.BeginObject();                                                      \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DY_RECORD_FIELD, __VA_ARGS__))              \
    dy_record_writer.EndObject();                                                        \
  }
