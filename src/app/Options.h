#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dy {

// The command line of the game. Every run option is here, so the README and the parser agree.
struct Options {
  bool headless = false;
  // The assets folder; unset: the environment's DRIFTYARD_ASSETS, then beside the program.
  std::optional<std::string> assets;
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
  // The UTC instant the run starts at, as written on the command line (ISO 8601, "Z").
  std::optional<std::string> utc;
  double dt = 1.0 / 60.0;
  // The device's system language as the platform would name it ("English", "ChineseSimplified").
  std::optional<std::string> lang;
  // Headless, the script drives the whole run; in a window it drives the run's frames (of --dt
  // each, drawn and shown) and the run ends with it.
  std::optional<std::string> script;
  std::optional<std::string> dump;
  // Where the balance report goes when the run ends (report.json and report.md in this folder).
  std::optional<std::string> report;
  std::optional<std::string> screenshot;
  // Mixes the sound through OpenAL's loopback device instead of a sound card and writes what was
  // heard to this WAV file (stereo, 16-bit, 44.1 kHz) when the run ends.
  std::optional<std::string> audioOut;
  // The game plays itself (src/app/autoplay): as a player of this style, until the last level is
  // complete or this many seconds of the player's time have passed.
  bool autoplay = false;
  std::string autoplayStyle = "attentive";
  std::optional<double> autoplayLimit;
  // In the window: the autoplay's game time per second of real time (0: as fast as frames come).
  double autoplaySpeed = 1.0;
  int frames = 1;
  int windowWidth = 540;
  int windowHeight = 960;
  bool help = false;
  // Copy the save to this file, or make this file the save (checked first), and exit.
  std::optional<std::string> exportSave;
  std::optional<std::string> importSave;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace dy
