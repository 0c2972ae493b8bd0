#pragma once

#include <string>
#include <vector>

namespace dy {

// One line of a headless run's script.
struct ScriptCommand {
  enum class Op {
    Wait, Frames, Tap, TapAt, Drag, Pinch, Key, ClockAdd, ClockSet, Restart, SetInt, SetText, Del, Dump,
    AdsFill, AdsLatency, AdsLength, Network
  };
  Op op = Op::Frames;
  int line = 0;
  std::string text;      // PATH, key name, preference key, file, or the clock instant
  std::string value;     // set-text's value (the rest of the line)
  long long integer = 0; // frames N, set-int V, 1/0 for on/off
  double numbers[5] = {};
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when a line is malformed
};

// Reads a whole script first, so a malformed line stops the run before anything has happened.
ParsedScript ParseScript(const std::string& source);

}  // namespace dy
