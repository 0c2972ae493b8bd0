#include "platform/log/Log.h"

#include <cstdio>
#include <deque>

namespace dy::Log {
namespace {

constexpr size_t kKept = 256;

struct State {
  std::deque<std::string> lines;
  bool quiet = false;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

void Line(std::string_view text) {
  State& s = GetState();
  if (!s.quiet) std::fprintf(stderr, "driftyard: %.*s\n", static_cast<int>(text.size()), text.data());
  s.lines.emplace_back(text);
  if (s.lines.size() > kKept) s.lines.pop_front();
}

std::vector<std::string> Recent() {
  const State& s = GetState();
  return {s.lines.begin(), s.lines.end()};
}

void ClearRecent() { GetState().lines.clear(); }

void SetQuiet(bool quiet) { GetState().quiet = quiet; }

}  // namespace dy::Log
