#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace dy {

class Bitmap;

struct UiVertex {
  glm::vec3 position;  // world space (pixels for screen canvases)
  glm::vec2 uv;
  glm::u8vec4 color;
};

// A run of triangles drawn with one texture and one clip rectangle.
struct UiBatch {
  const Bitmap* texture = nullptr;
  bool clipped = false;
  glm::ivec4 scissor{0};  // x, y, width, height in pixels from the bottom-left
  size_t firstIndex = 0;
  size_t indexCount = 0;
};

// The triangles of one layer of UI, in drawing order.
class UiMesh {
 public:
  // Empty as a new mesh, its storage kept for the next frame's triangles.
  void Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    texture_ = nullptr;
    clipped_ = false;
    scissor_ = glm::ivec4(0);
  }
  // Starts a new batch when the texture or clip differs from the last one.
  void Use(const Bitmap* texture, bool clipped, glm::ivec4 scissor);
  // Appends vertices and triangles (indices relative to the new vertices).
  void Add(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices);
  void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);

  const std::vector<UiVertex>& GetVertices() const { return vertices_; }
  const std::vector<std::uint32_t>& GetIndices() const { return indices_; }
  const std::vector<UiBatch>& GetBatches() const { return batches_; }

 private:
  // Counts `indexCount` more indices in the current batch, or in a new one when the texture or clip
  // changed.
  void Extend(size_t indexCount);

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<UiBatch> batches_;
  const Bitmap* texture_ = nullptr;
  bool clipped_ = false;
  glm::ivec4 scissor_{0};
};

glm::u8vec4 ToColor8(glm::vec4 c);

}  // namespace dy
