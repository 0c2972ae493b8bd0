#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dy::e2e {

// The UTC instant a run starts at unless it is given "--utc" (a Monday).
inline constexpr const char* kRunUtc = "2026-12-21T10:00:00Z";
inline constexpr const char* kRunDay = "20261221";

// A run of the game program (headless, or in a window) in a temporary data directory of its own.
struct RunResult {
  int exitCode = -1;
  std::string output;   // stdout and stderr together
  nlohmann::json dump;  // the --dump file, or null when none was written
};

class GameRun {
 public:
  GameRun();
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  const std::filesystem::path& DataDir() const { return dataDir_; }
  const std::filesystem::path& WorkDir() const { return workDir_; }
  // Runs `driftyard --headless --data-dir DIR --script <script> --dump <file> extraArgs...`.
  RunResult Run(const std::string& script, const std::vector<std::string>& extraArgs = {});
  // Later runs start this program (another copy of the game, an installed one) instead of the
  // build's, in `workingDir` when one is given.
  void UseProgram(std::filesystem::path program, std::filesystem::path workingDir = {});
  // The same in a window (a display is needed): every frame of the script drawn and shown.
  RunResult RunWindowed(const std::string& script, const std::vector<std::string>& extraArgs = {});

 private:
  RunResult Launch(bool headless, const std::string& script, const std::vector<std::string>& extraArgs);

  std::filesystem::path workDir_;
  std::filesystem::path dataDir_;
  std::filesystem::path program_;
  std::filesystem::path workingDir_;
  int runs_ = 0;
};

// The game program of this build, the build's folder, and the cmake that made it.
std::filesystem::path BuiltGame();
std::filesystem::path BuildDir();
std::string CMakeCommand();
// `s` quoted for the shell.
std::string Quote(const std::string& s);

// How the language detection's line begins, which every start writes until the player picks a
// language: the device's language as the platform names it and what the game shows.
inline constexpr std::string_view kLanguageDetectionLine = "LanguageManager: system language ";
// The dump's log lines but the language detection's: its line and, for a Chinese device, which
// Chinese.
std::vector<std::string> GameLog(const nlohmann::json& dump);

// The dump entry of the node at `path` in any loaded scene, or null.
const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& path);
// The dump entry of the first component of `type` on the node, or null.
const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type);

}  // namespace dy::e2e
