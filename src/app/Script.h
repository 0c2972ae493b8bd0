#pragma once

#include <string>
#include <vector>

namespace dy {

// One line of a headless run's script.
struct ScriptCommand {
  enum class Op {
    Wait,
    Frames,
    Tap,
    TapAt,
    Drag,
    Pinch,
    Key,
    ClockAdd,
    ClockSet,
    Restart,
    SetInt,
    SetText,
    Del,
    Dump,
    AdsFill,
    AdsLatency,
    AdsLength,
    Network
  };
  Op op = Op::Frames;
  int line = 0;
  std::string text;   // PATH, key name, preference key, file, or the clock instant
  std::string value;  // set-text's value (the rest of the line)
  // frames N, set-int V, 1/0 for on/off, and the frames a wait runs or the steps of a drag or pinch
  long long integer = 0;
  double numbers[5] = {};
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when a line is malformed
};

// The most frames one command may run (at 1/60 s a frame, over a year): more is a mistake, and
// the count must fit the runner's integers.
constexpr long long kMaxScriptFrames = 2'147'483'647;

// Reads a whole script first, so a malformed line stops the run before anything has happened.
// Durations become frames of `frameSeconds` here, so one that needs too many is such a line.
ParsedScript ParseScript(const std::string& source, double frameSeconds = 1.0 / 60.0);

}  // namespace dy
