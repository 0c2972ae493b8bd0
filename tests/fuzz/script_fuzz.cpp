// The headless script: any text, read at one of the frame times a run may have.
#include <cfloat>
#include <cmath>
#include <string>

#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The last two are so small that one second holds 1e30 frames or more, beyond any 64-bit integer,
// so they stress whatever turns seconds into a frame count.
constexpr double kFrameTimes[] = {1.0 / 60.0, 0.05, 1.0, 1e-3, 1e-30, static_cast<double>(FLT_MIN)};

// "line N: " with N a line of the source.
bool NamesALine(const std::string& error, const std::string& source) {
  if (error.rfind("line ", 0) != 0) return false;
  const std::size_t colon = error.find(": ");
  // "line " fills indexes 0 to 4, so a colon at 5 means no number stands between; std::stoll would
  // throw on that empty text.
  if (colon == std::string::npos || colon == 5) return false;
  const long long line = std::stoll(error.substr(5, colon - 5));
  // Counting starts at 1 because text without a newline is still one line; "a\nb\n" counts as 3,
  // so an error on the empty last line passes.
  long long lines = 1;
  for (char c : source) lines += c == '\n';
  return line >= 1 && line <= lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the frame time and the rest is the script: byte 7 gives 7 % 6 = 1, hence
  // 0.05.
  const double frameSeconds = kFrameTimes[data[0] % std::size(kFrameTimes)];
  const std::string source(dy::fuzz::Text(data + 1, size - 1));
  const dy::ParsedScript parsed = dy::ParseScript(source, frameSeconds);
  if (!parsed.error.empty()) {
    DY_FUZZ_CHECK(parsed.commands.empty(), parsed.error);
    DY_FUZZ_CHECK(NamesALine(parsed.error, source), parsed.error);
    return 0;
  }
  using Op = dy::ScriptCommand::Op;
  int previousLine = 0;
  for (const dy::ScriptCommand& c : parsed.commands) {
    DY_FUZZ_CHECK(c.line > previousLine, "lines in order");
    previousLine = c.line;
    for (double n : c.numbers) DY_FUZZ_CHECK(std::isfinite(n), "numbers are finite");
    switch (c.op) {
      case Op::Wait:
      case Op::Frames:
        DY_FUZZ_CHECK(c.integer >= 0 && c.integer <= dy::kMaxScriptFrames, std::to_string(c.integer));
        break;
      case Op::Drag:
      case Op::Pinch:
        DY_FUZZ_CHECK(c.integer >= 1 && c.integer <= dy::kMaxScriptFrames, std::to_string(c.integer));
        break;
      case Op::SetInt:
        DY_FUZZ_CHECK(c.integer >= INT32_MIN && c.integer <= INT32_MAX, std::to_string(c.integer));
        DY_FUZZ_CHECK(!c.text.empty(), "a key");
        break;
      case Op::Tap:
      case Op::Dump:
      case Op::Key:
      case Op::Del:
      case Op::SetText:
      case Op::ClockSet:
        DY_FUZZ_CHECK(!c.text.empty(), "an argument");
        break;
      default:
        break;
    }
  }
  return 0;
}
