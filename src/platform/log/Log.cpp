/*
 * Escapes each line once, then prints it unless quiet and keeps the same text in a bounded queue.
 * All functions share one State through GetState.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <deque>

#include "platform/log/Utf8.h"

namespace dy::Log {
namespace {

constexpr size_t kKept = 256;

struct State {
  std::deque<std::string> lines;
  bool quiet = false;
};

// Built on first use, so even another static's constructor can log.
State& GetState() {
  static State state;
  return state;
}

}  // namespace

void Line(std::string_view text) {
  State& s = GetState();
  // Lines quote file names and stored values, which may hold any bytes.
  std::string line = EscapeBytes(text);
  if (!s.quiet) std::fprintf(stderr, "driftyard: %s\n", line.c_str());
  s.lines.push_back(std::move(line));
  // The 257th line pushes out the oldest.
  if (s.lines.size() > kKept) s.lines.pop_front();
}

std::vector<std::string> Recent() {
  const State& s = GetState();
  return {s.lines.begin(), s.lines.end()};
}

void ClearRecent() { GetState().lines.clear(); }

void SetQuiet(bool quiet) { GetState().quiet = quiet; }

}  // namespace dy::Log
