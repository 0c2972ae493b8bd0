/*
 * Gives a store test a private directory on disk and helpers to read and replace whole files byte
 * for byte. The directory lives as long as its StoreTestDir, so whatever has files open in it
 * should be destroyed first.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dy::testing {

// A fresh directory per test, removed afterwards.
class StoreTestDir {
 public:
  StoreTestDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/dy-store-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the
    // real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~StoreTestDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, as a destructor must not.
    std::filesystem::remove_all(path_, ec);
  }
  StoreTestDir(const StoreTestDir&) = delete;
  StoreTestDir& operator=(const StoreTestDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace dy::testing
