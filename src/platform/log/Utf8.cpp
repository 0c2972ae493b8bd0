/*
 * Checks and escapes text byte by byte, with Utf8SequenceLength as the one judge of what a
 * well-formed multi-byte character is. The validity test and EscapeBytes both step through the
 * text by the length it returns and handle ASCII themselves. Printable decides for the whole text
 * at once, EscapeBytes for each character.
 */
#include "platform/log/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace dy {
namespace {

void AppendEscaped(std::string& out, char c) {
  // Room for the backslash, x, two digits and the terminator. The cast to an unsigned byte keeps a
  // negative char from printing as eight digits.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
  out += hex;
}

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t extra = 0;
  std::uint32_t code = 0;
  // C0 and C1 could only begin overlong forms, and 80 to BF only continue a character, so none of
  // them is accepted as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // The lead and its extra bytes must all fit; a character cut off at the end counts as malformed.
  if (bytes.size() - at <= extra) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[at + k]);
    if ((next & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = (code << 6) | (next & 0x3Fu);
  }
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
  const std::uint32_t least = extra == 1 ? 0x80u : extra == 2 ? 0x800u : 0x10000u;
  if (code < least || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu) return 0;
  return extra + 1;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Printable(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // One bad byte costs the whole text its non-ASCII characters: C3 A9 FF becomes \xC3\xA9\xFF.
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      if (IsControl(b)) {
        AppendEscaped(out, bytes[i]);
      } else {
        out += bytes[i];
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    // Only one byte is skipped, so a good character right after a broken lead survives: C3 41
    // becomes \xC3A.
    if (length == 0) {
      AppendEscaped(out, bytes[i]);
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace dy
