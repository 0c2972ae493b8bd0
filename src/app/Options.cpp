/*
 * Turns the command line's words into an Options record, or into a message about the first thing
 * that cannot be used. ParseOptions walks the words once from left to right: a few switches stand
 * alone, and any other word must be a known name followed by its value. A repeated option
 * overrides the earlier one. Rules that involve several options are checked after the walk, so
 * their order does not matter. Paths are stored as text and not opened here.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace dy {
namespace {

// The whole text must be the number: "12x", "+5", " 5" and an empty text fail, as does a value too
// large for T. After "12x", `out` already holds 12, so use it only on success.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x, so 1280x720 passes and 1280x720x2 fails on "720x2". Each side must be 1
// to 8192.
bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 && w <= 8192 &&
         h <= 8192;
}

}  // namespace

std::string UsageText() {
  return "usage: driftyard [--headless] [--assets DIR] [--data-dir DIR] [--seed N]\n"
         "                 [--utc 2026-12-22T10:00:00Z] [--dt SECONDS] [--lang NAME]\n"
         "                 [--script FILE] [--dump FILE] [--window WxH] [--screenshot FILE --frames N]\n"
         "                 [--audio-out FILE] [--report DIR]\n"
         "                 [--autoplay [--autoplay-style attentive|casual|idle] [--autoplay-limit SECONDS]\n"
         "                             [--autoplay-speed FACTOR]]\n"
         "       driftyard [--data-dir DIR] --export-save FILE | --import-save FILE\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // Returns a copy that still holds the options read so far; a caller must look at `error` before
  // using them.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      o.headless = true;
      continue;
    }
    if (arg == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    // Keeps args[i + 1] in range. The name has not been looked up yet, so any last word starting
    // with two dashes is told it needs a value.
    if (i + 1 >= args.size()) return fail(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
    const std::string& value = args[i + 1];
    if (arg == "--assets") {
      if (value.empty()) return fail("--assets needs a directory");
      o.assets = value;
    } else if (arg == "--data-dir") {
      if (value.empty()) return fail("--data-dir needs a directory");
      o.dataDir = value;
    } else if (arg == "--seed") {
      // Parsed into a local first, so the option is set only by a valid number; 0 is a seed like
      // any other.
      std::uint64_t seed = 0;
      if (!ParseNumber(value, seed)) return fail("--seed needs a whole number, not " + value);
      o.seed = seed;
    } else if (arg == "--utc") {
      // Kept as text; StartInstant parses it when the game starts and reports a bad instant there.
      o.utc = value;
    } else if (arg == "--dt") {
      // The comparison with the smallest normal float, about 1.18e-38, turns away 0, negatives and
      // 1e-40 alike; 1 itself passes.
      double dt = 0;
      // Frames tick in float seconds: a time too small for a float would be no time at all.
      if (!ParseNumber(value, dt) || !std::isfinite(dt) || dt > 1 ||
          !(static_cast<float>(dt) >= std::numeric_limits<float>::min())) {
        return fail("--dt needs seconds in (0, 1] that a frame's time can hold, not " + value);
      }
      o.dt = dt;
    } else if (arg == "--lang") {
      o.lang = value;
    } else if (arg == "--script") {
      o.script = value;
    } else if (arg == "--dump") {
      o.dump = value;
    } else if (arg == "--report") {
      if (value.empty()) return fail("--report needs a directory");
      o.report = value;
    } else if (arg == "--audio-out") {
      if (value.empty()) return fail("--audio-out needs a file");
      o.audioOut = value;
    } else if (arg == "--screenshot") {
      o.screenshot = value;
    } else if (arg == "--frames") {
      if (!ParseNumber(value, o.frames) || o.frames < 1) return fail("--frames needs a count of at least 1");
    } else if (arg == "--autoplay-style") {
      // Checked here because PlayItself quietly plays attentive for a name it does not know.
      if (value != "attentive" && value != "casual" && value != "idle")
        return fail("--autoplay-style needs attentive, casual or idle, not " + value);
      o.autoplayStyle = value;
    } else if (arg == "--autoplay-limit") {
      double limit = 0;
      if (!ParseNumber(value, limit) || !std::isfinite(limit) || limit <= 0)
        return fail("--autoplay-limit needs seconds above 0, not " + value);
      o.autoplayLimit = limit;
    } else if (arg == "--autoplay-speed") {
      double speed = 0;
      // 0 is allowed and leaves the frames unpaced in RunWindowedScript, which divides by the
      // factor only when it is above 0.
      if (!ParseNumber(value, speed) || !std::isfinite(speed) || speed < 0)
        return fail("--autoplay-speed needs a factor of 0 or more (0: as fast as it can), not " + value);
      o.autoplaySpeed = speed;
    } else if (arg == "--export-save") {
      o.exportSave = value;
    } else if (arg == "--import-save") {
      o.importSave = value;
    } else if (arg == "--window") {
      if (!ParseSize(value, o.windowWidth, o.windowHeight)) return fail("--window needs WxH, not " + value);
    } else {
      return fail("unknown argument " + arg);
    }
    // Steps over the value just used; the switches skip this with `continue`, as they take one
    // word.
    ++i;
  }
  if (o.exportSave && o.importSave) return fail("--export-save and --import-save go one at a time");
  // Style and speed are compared with plain values, so naming attentive or 1 without --autoplay
  // passes, while any limit is refused.
  if (!o.autoplay && (o.autoplayLimit || o.autoplayStyle != "attentive" || o.autoplaySpeed != 1.0))
    return fail("--autoplay-style, --autoplay-limit and --autoplay-speed go with --autoplay");
  return parsed;
}

}  // namespace dy
