#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dy {

// The game's log: one line per event worth telling (a save set aside, a missing asset). Lines go
// to stderr and are kept in memory so that the state dump and tests can see them.
namespace Log {

// Bytes that are not UTF-8, and control characters, are kept as \xNN: a line is always one
// printable line of UTF-8.
void Line(std::string_view text);
// The most recent lines, oldest first (at most a few hundred are kept).
std::vector<std::string> Recent();
void ClearRecent();
// Stops writing to stderr (tests that provoke errors on purpose); lines are still kept.
void SetQuiet(bool quiet);

}  // namespace Log
}  // namespace dy
