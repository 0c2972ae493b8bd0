#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Helpers of the fuzz targets: reading the input, scratch files, and checks whose failure is a
// finding like a crash.
namespace dy::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input cut at each `separator`, into at most `most` parts (the last keeps the rest).
inline std::vector<std::string_view> Split(std::string_view text, char separator, std::size_t most) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < most) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  parts.push_back(text);
  return parts;
}

// A broken promise of the code under test: reported, then aborted, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

#define DY_FUZZ_CHECK(condition, detail)                                                     \
  do {                                                                                       \
    if (!(condition)) ::dy::fuzz::Fail(__FILE__, __LINE__, #condition, std::string(detail)); \
  } while (false)

// A folder of this process's own for files the parsers read, on a memory file system where there
// is one. libFuzzer ends a run without running destructors, so each run instead removes the
// folders of runs that are gone.
class Scratch {
 public:
  static const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = Make();
    return dir;
  }

  // Empties the folder (the previous input's files).
  static void Clear() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Dir(), ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

  static void Write(const std::filesystem::path& relative, std::string_view bytes) {
    const std::filesystem::path path = Dir() / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  static constexpr std::string_view kPrefix = "driftyard-fuzz-";

  static std::filesystem::path Make() {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0
                                           ? shm
                                           : std::filesystem::temp_directory_path();
    RemoveLeftovers(base);
    const std::filesystem::path dir = base / (std::string(kPrefix) + std::to_string(getpid()));
    std::filesystem::remove_all(dir, error);
    if (!std::filesystem::create_directory(dir, error)) {
      std::fprintf(stderr, "cannot make %s\n", dir.c_str());
      std::abort();
    }
    return dir;
  }

  static void RemoveLeftovers(const std::filesystem::path& base) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(kPrefix, 0) != 0) continue;
      const std::string pid = name.substr(kPrefix.size());
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (!std::filesystem::exists("/proc/" + pid, ignored)) std::filesystem::remove_all(entry.path(), ignored);
    }
  }
};

}  // namespace dy::fuzz
