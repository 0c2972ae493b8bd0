/*
 * Gathers triangles in drawing order and cuts them into batches. Use only records the texture and
 * clip; Extend compares them with the last batch once geometry arrives, so a change with nothing
 * drawn after it makes no batch. Extend must run before the indices are appended, because a new
 * batch starts at the current index count.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>

namespace dy {

glm::u8vec4 ToColor8(glm::vec4 c) {
  const glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  return glm::u8vec4(v);
}

void UiMesh::Use(const Bitmap* texture, bool clipped, glm::ivec4 scissor) {
  texture_ = texture;
  clipped_ = clipped;
  scissor_ = scissor;
}

void UiMesh::Extend(size_t indexCount) {
  const bool same = !batches_.empty() && batches_.back().texture == texture_ && batches_.back().clipped == clipped_ &&
                    (!clipped_ || batches_.back().scissor == scissor_);
  if (!same) batches_.push_back({texture_, clipped_, scissor_, indices_.size(), 0});
  batches_.back().indexCount += indexCount;
}

void UiMesh::Add(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>& indices) {
  if (indices.empty()) return;
  Extend(indices.size());
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (auto i : indices) indices_.push_back(base + i);
}

// Every glyph and panel is a quad: appended in place, with no lists made for it.
void UiMesh::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
  Extend(6);
  // The corners must run around the quad, since both triangles share the diagonal from `a` to `c`.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), {a, b, c, d});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace dy
