/*
 * Turns the text of a script into typed commands, reading it line by line and stopping at the
 * first bad one. ParseScript trims a line, skips it when blank or a comment, cuts it into words
 * and hands them to ParseArgs, which chooses the Op by the verb and fills in the command's fields.
 * Errors travel as strings, and an empty string means success. The words are views into the
 * current line's buffer, so whatever a command keeps is copied into its own strings.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

namespace dy {
namespace {

// One notion of blank for the whole line: a word never holds one, and trimming removes them all.
constexpr std::string_view kBlank = " \t\r\v\f";

bool IsBlank(char c) { return kBlank.find(c) != std::string_view::npos; }

std::string_view Trim(std::string_view s) {
  const size_t begin = s.find_first_not_of(kBlank);
  if (begin == std::string_view::npos) return {};
  const size_t end = s.find_last_not_of(kBlank);
  return s.substr(begin, end - begin + 1);
}

// The views point into `s` and own nothing, so they last only as long as the line they were cut
// from. A run of blanks separates words once, and no empty word is returned.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The whole text has to be used up, so "1.5s" fails although its start is a number. from_chars
// also reads "inf" and "nan", which isfinite turns away.
bool Number(std::string_view text, double& out) {
  // from_chars does not take a leading '+'.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A fraction fails because parsing stops at its point, and a number too large for long long fails
// through `ec`.
bool Integer(std::string_view text, long long& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool OnOff(std::string_view word, long long& out) {
  if (word != "on" && word != "off") return false;
  out = word == "on" ? 1 : 0;
  return true;
}

// The frames that `seconds` take at `frameSeconds` each: enough to cover them (a little float
// noise forgiven), or for a gesture the nearest count and at least one. An error when the count
// is beyond what one command may run.
std::string FramesFor(std::string_view verb, double seconds, double frameSeconds, bool gesture, long long& out) {
  // At 1/60 s a frame, 0.505 s is 30.3 frames: a wait runs 31 to cover it, a gesture takes 30
  // steps. For 0 s a wait gets 0 frames, while a gesture still gets 1.
  const double exact = seconds / frameSeconds;
  const double frames = gesture ? std::max(1.0, std::round(exact)) : std::ceil(exact - 1e-9);
  // Written so that NaN fails too.
  if (!(frames <= static_cast<double>(kMaxScriptFrames))) {
    return fmt::format("{} of {} s needs more than {} frames of {} s", verb, seconds, kMaxScriptFrames, frameSeconds);
  }
  // The cast comes after the limit check, because converting a double beyond long long's range is
  // undefined.
  out = std::max(0LL, static_cast<long long>(frames));
  return {};
}

bool IsKeyName(std::string_view name) {
  for (std::string_view k : {"F5", "F6", "F7", "F8", "F12"}) {
    if (name == k) return true;
  }
  return false;
}

// Parses the arguments of one command; returns an error message or "".
std::string ParseArgs(std::string_view verb, const std::vector<std::string_view>& w, std::string_view rest,
                      double frameSeconds, ScriptCommand& c) {
  using Op = ScriptCommand::Op;
  // w[0] is the verb, so the arguments are w[1] to w[argc]. ParseScript passes no empty line, so
  // the subtraction cannot wrap.
  const size_t argc = w.size() - 1;
  auto count = [&](size_t n) {
    return argc == n ? std::string() : std::string(verb) + " takes " + std::to_string(n) + " argument(s)";
  };
  // Fills c.numbers[0] to c.numbers[n - 1] from w[1] to w[n]. `n` must stay within the array's
  // five places, which drag uses up.
  auto numbers = [&](size_t n) -> std::string {
    if (auto e = count(n); !e.empty()) return e;
    for (size_t i = 0; i < n; ++i) {
      if (!Number(w[i + 1], c.numbers[i])) return "not a number: " + std::string(w[i + 1]);
    }
    return {};
  };
  if (verb == "wait") {
    c.op = Op::Wait;
    if (auto e = numbers(1); !e.empty()) return e;
    if (c.numbers[0] < 0) return "wait needs seconds of at least 0";
    // The seconds stay in numbers[0] and the frame count goes to `integer`. Drag and pinch keep
    // both in the same way.
    return FramesFor(verb, c.numbers[0], frameSeconds, false, c.integer);
  }
  if (verb == "frames") {
    c.op = Op::Frames;
    if (auto e = count(1); !e.empty()) return e;
    if (!Integer(w[1], c.integer) || c.integer < 0 || c.integer > kMaxScriptFrames) {
      return "frames needs a count from 0 to " + std::to_string(kMaxScriptFrames);
    }
    return {};
  }
  if (verb == "tap") {
    c.op = Op::Tap;
    if (argc < 1) return "tap needs a node path";
    // Takes the rest of the line and not w[1], so a path with blanks inside it stays whole.
    c.text = std::string(rest);
    return {};
  }
  if (verb == "tap-at") {
    c.op = Op::TapAt;
    return numbers(2);
  }
  if (verb == "drag") {
    c.op = Op::Drag;
    if (auto e = numbers(5); !e.empty()) return e;
    if (c.numbers[4] < 0) return "drag needs seconds of at least 0";
    // The fifth number is the duration. As a gesture, a drag of 0 s is still given one step.
    return FramesFor(verb, c.numbers[4], frameSeconds, true, c.integer);
  }
  if (verb == "pinch") {
    c.op = Op::Pinch;
    if (auto e = numbers(2); !e.empty()) return e;
    if (c.numbers[1] < 0) return "pinch needs seconds of at least 0";
    return FramesFor(verb, c.numbers[1], frameSeconds, true, c.integer);
  }
  if (verb == "key") {
    c.op = Op::Key;
    if (auto e = count(1); !e.empty()) return e;
    if (!IsKeyName(w[1])) return "unknown key " + std::string(w[1]) + " (F5, F6, F7, F8 or F12)";
    c.text = std::string(w[1]);
    return {};
  }
  if (verb == "clock") {
    if (auto e = count(1); !e.empty()) return e;
    const std::string_view arg = w[1];
    // A leading sign makes the argument a shift: "+90" becomes ClockAdd with 90, "-30" ClockAdd
    // with -30. Anything else is kept as the text of an instant and is not checked here.
    if (!arg.empty() && (arg.front() == '+' || arg.front() == '-')) {
      c.op = Op::ClockAdd;
      return Number(arg, c.numbers[0]) ? "" : "clock needs +SECONDS, -SECONDS or an instant";
    }
    c.op = Op::ClockSet;
    c.text = std::string(arg);
    return {};
  }
  if (verb == "restart") {
    c.op = Op::Restart;
    return count(0);
  }
  if (verb == "set-int") {
    c.op = Op::SetInt;
    if (auto e = count(2); !e.empty()) return e;
    c.text = std::string(w[1]);
    // Parsed as long long first, so that 2147483648 is seen as out of range and refused rather
    // than wrapped into an int.
    if (!Integer(w[2], c.integer) || c.integer < INT32_MIN || c.integer > INT32_MAX) {
      return "set-int needs a 32-bit whole number";
    }
    return {};
  }
  if (verb == "set-text") {
    c.op = Op::SetText;
    // Only the key is required: with nothing after it, the value is the empty string.
    if (argc < 1) return "set-text needs a key";
    c.text = std::string(w[1]);
    // The value is the rest of the line after the key, inner spaces included; the rest starts
    // with the key, for both are cut at the same blanks.
    c.value = std::string(Trim(rest.substr(w[1].size())));
    return {};
  }
  if (verb == "del") {
    c.op = Op::Del;
    if (auto e = count(1); !e.empty()) return e;
    c.text = std::string(w[1]);
    return {};
  }
  if (verb == "ads") {
    if (argc != 2) return "ads takes a setting and a value (fill on|off, latency S, length S)";
    if (w[1] == "fill") {
      c.op = Op::AdsFill;
      return OnOff(w[2], c.integer) ? "" : "ads fill needs on or off";
    }
    if (w[1] == "latency" || w[1] == "length") {
      c.op = w[1] == "latency" ? Op::AdsLatency : Op::AdsLength;
      if (!Number(w[2], c.numbers[0]) || c.numbers[0] < 0 || c.numbers[0] > 3600) {
        return "ads " + std::string(w[1]) + " needs seconds from 0 to 3600";
      }
      return {};
    }
    return "unknown ads setting " + std::string(w[1]) + " (fill, latency or length)";
  }
  if (verb == "network") {
    c.op = Op::Network;
    if (auto e = count(1); !e.empty()) return e;
    return OnOff(w[1], c.integer) ? "" : "network needs on or off";
  }
  if (verb == "dump") {
    c.op = Op::Dump;
    if (argc < 1) return "dump needs a file";
    c.text = std::string(rest);
    return {};
  }
  return "unknown command " + std::string(verb);
}

}  // namespace

// All or nothing: at the first bad line the commands read so far are dropped, so a result with an
// error never carries a partial script.
ParsedScript ParseScript(const std::string& source, double frameSeconds) {
  ParsedScript parsed;
  std::istringstream in(source);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number in an error matches the line in the file.
    ++lineNumber;
    const std::string_view line = Trim(raw);
    // '#' starts a comment only as the first character of the trimmed line; further on it belongs
    // to an argument.
    if (line.empty() || line.front() == '#') continue;
    const auto words = Words(line);
    const std::string_view verb = words.front();
    // The line is trimmed, so the verb stands at its very start and `rest` begins with the first
    // argument, or is empty.
    const std::string_view rest = Trim(line.substr(verb.size()));
    ScriptCommand command;
    command.line = lineNumber;
    if (std::string error = ParseArgs(verb, words, rest, frameSeconds, command); !error.empty()) {
      parsed.error = "line " + std::to_string(lineNumber) + ": " + error;
      parsed.commands.clear();
      return parsed;
    }
    parsed.commands.push_back(std::move(command));
  }
  return parsed;
}

}  // namespace dy
