#pragma once

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "e2e/GameRun.h"

namespace dy::e2e {

// A screenshot the game wrote, read back for pixel checks.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  // The colour at a pixel counted from the bottom-left, as the game counts them; points off the
  // picture read its nearest edge.
  glm::ivec3 At(int px, int py) const {
    const int x = std::clamp(px, 0, width - 1);
    const int y = std::clamp(py, 0, height - 1);
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  glm::ivec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

// An empty picture when the file cannot be read.
inline Picture LoadPicture(const std::filesystem::path& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

// How many pixels of the square reaching `half` pixels around `at` pass `accept`.
template <class F>
int Count(const Picture& p, glm::vec2 at, int half, F accept) {
  int n = 0;
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) n += accept(p.At(glm::ivec2(at) + glm::ivec2(dx, dy))) ? 1 : 0;
  }
  return n;
}

// Where the dump's node at `path` is on the screen, in pixels from the bottom-left; (-1, -1) when
// there is no such node or it is not in view.
inline glm::vec2 ScreenOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  if (node == nullptr || !(*node)["screen"].is_array()) return glm::vec2(-1.0f);
  return {(*node)["screen"][0].get<float>(), (*node)["screen"][1].get<float>()};
}

inline std::string ShowColour(glm::ivec3 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace dy::e2e
