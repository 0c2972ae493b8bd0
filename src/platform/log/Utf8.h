#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dy {

// Outside bytes (file names, save values, asset texts) reach the log and the JSON of the state
// dump; both must hold valid UTF-8, so these tell and mend text that is not.

bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at);
// Valid UTF-8 as it is; anything else with each byte outside printable ASCII as \xNN.
std::string Printable(std::string_view bytes);
// Well-formed characters as they are; every byte of a malformed sequence and every ASCII control
// character (a newline too: one log line stays one line) as \xNN.
std::string EscapeBytes(std::string_view bytes);

}  // namespace dy
