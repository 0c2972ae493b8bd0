/*
 * Runs the game as a child process for a test and gives back its exit code, its output and the
 * state it dumped. Each GameRun owns a temporary folder; its runs share one data directory there,
 * so a later run starts from what an earlier one stored. A run writes its script to a file, builds
 * a shell command, waits for it to end and reads the result files back. The free functions at the
 * end look things up in the parsed dump.
 */
#include "e2e/GameRun.h"
#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dy::e2e {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

GameRun::GameRun() : program_(DY_GAME_BINARY) {
  std::string pattern = (std::filesystem::temp_directory_path() / "driftyard-e2e-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  workDir_ = pattern;
  dataDir_ = workDir_ / "data";
}

GameRun::~GameRun() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  if (std::getenv("DY_KEEP_E2E") == nullptr) std::filesystem::remove_all(workDir_, ignored);
}

RunResult GameRun::Run(const std::string& script, const std::vector<std::string>& extraArgs) {
  return Launch(true, script, extraArgs);
}

RunResult GameRun::RunWindowed(const std::string& script, const std::vector<std::string>& extraArgs) {
  return Launch(false, script, extraArgs);
}

RunResult GameRun::Launch(bool headless, const std::string& script, const std::vector<std::string>& extraArgs) {
  // Counted before use, so the first run writes script1.txt and a second one cannot pick up its
  // dump.
  ++runs_;
  const auto scriptPath = workDir_ / ("script" + std::to_string(runs_) + ".txt");
  const auto dumpPath = workDir_ / ("dump" + std::to_string(runs_) + ".json");
  const auto outputPath = workDir_ / ("output" + std::to_string(runs_) + ".txt");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(scriptPath) << script;
  std::string command = workingDir_.empty() ? std::string() : "cd " + Quote(workingDir_.string()) + " && ";
  command += Quote(program_.string()) + (headless ? " --headless" : "") + " --data-dir " + Quote(dataDir_.string()) +
             " --script " + Quote(scriptPath.string()) + " --dump " + Quote(dumpPath.string());
  for (const auto& arg : extraArgs) command += " " + Quote(arg);
  // A known day, so that what the calendar decides (the day's sign-in, missions) is the same on
  // every run.
  if (std::find(extraArgs.begin(), extraArgs.end(), "--utc") == extraArgs.end())
    command += " --utc " + std::string(kRunUtc);
  command += " >" + Quote(outputPath.string()) + " 2>&1";
  RunResult result;
  const int status = std::system(command.c_str());
  // A death by signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadFile(outputPath);
  if (std::filesystem::exists(dumpPath)) result.dump = nlohmann::json::parse(ReadFile(dumpPath));
  return result;
}

std::string Quote(const std::string& s) {
  // A single quote closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::filesystem::path BuiltGame() { return DY_GAME_BINARY; }
std::filesystem::path BuildDir() { return DY_BUILD_DIR; }
std::string CMakeCommand() { return DY_CMAKE_COMMAND; }

void GameRun::UseProgram(std::filesystem::path program, std::filesystem::path workingDir) {
  program_ = std::move(program);
  workingDir_ = std::move(workingDir);
}

std::vector<std::string> GameLog(const nlohmann::json& dump) {
  std::vector<std::string> out;
  if (!dump.contains("log")) return out;
  for (const auto& entry : dump["log"]) {
    const std::string line = entry.get<std::string>();
    if (line.starts_with(kLanguageDetectionLine) || line == "简体中文" || line == "繁体中文") continue;
    out.push_back(line);
  }
  return out;
}

// The result points into `dump`, which must outlive it.
const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& path) {
  if (!dump.contains("scenes")) return nullptr;
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      if (node["path"] == path) return &node;
    }
  }
  return nullptr;
}

const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const auto& c : node["components"]) {
    if (c["type"] == type) return &c;
  }
  return nullptr;
}

}  // namespace dy::e2e
