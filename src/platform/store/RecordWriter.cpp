#include "platform/store/RecordWriter.h"

#include <cmath>
#include <cstdio>

#include "platform/store/SetAside.h"

namespace dy {

void RecordWriter::AppendReal(double value) {
  // JSON has no infinity or NaN; nlohmann-json writes null for them too.
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
  text_ += digits;
  // Keep it a fraction when read back, so a float field never looks like an integer one.
  if (digits.find_first_of(".eE") == std::string_view::npos) text_ += ".0";
}

void RecordWriter::AppendString(std::string_view value) {
  // Nearly every text is a plain ASCII id: one scan finds that, and it is copied whole.
  bool plain = true;
  bool ascii = true;
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    ascii = ascii && byte < 0x80;
    plain = plain && byte >= 0x20 && c != '"' && c != '\\';
  }
  if (!ascii && !IsValidUtf8(value)) {
    ok_ = false;
    return;
  }
  text_ += '"';
  if (plain) {
    text_.append(value);
    text_ += '"';
    return;
  }
  // Runs that need no escape are copied whole.
  size_t run = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && c != '"' && c != '\\') continue;
    text_.append(value.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\b':
        text_ += "\\b";
        break;
      case '\f':
        text_ += "\\f";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      case '\t':
        text_ += "\\t";
        break;
      default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
        text_ += escaped;
      }
    }
  }
  text_.append(value.data() + run, value.size() - run);
  text_ += '"';
}

void RecordWriter::AppendJson(const nlohmann::json& value) {
  try {
    text_ += value.dump();
  } catch (const nlohmann::json::exception&) {
    ok_ = false;
  }
  first_ = false;
}

}  // namespace dy
