#pragma once

#include <stdexcept>
#include <string>

namespace dy {

// A template field that cannot be read. `path` is the JSON path inside the file
// ("children[2].components[0].size"); the loader adds the file name when it logs the line.
class PrefabError : public std::runtime_error {
 public:
  PrefabError(std::string path, const std::string& message) : std::runtime_error(message), path_(std::move(path)) {}
  const std::string& GetPath() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dy
