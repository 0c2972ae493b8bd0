#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

namespace dy {

class Bitmap;
class UiMesh;
struct UiLayer;

// Draws the UI layers with OpenGL ES 3.0: one textured-triangle shader, one buffer refilled per
// layer, a draw call per batch, scissor rectangles for clipped batches. Textures are made from
// the bitmaps the batches name and re-uploaded (only the changed rows) when a bitmap changes.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void Draw(const std::vector<UiLayer>& layers, const std::vector<UiMesh>& meshes, glm::ivec2 screenSize);

 private:
  unsigned TextureFor(const Bitmap& bitmap);
  bool Init();

  struct Tex {
    unsigned id = 0;
    unsigned version = 0;
    int width = 0, height = 0;
  };
  bool ready_ = false;
  bool failed_ = false;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  int mvpLocation_ = -1, texLocation_ = -1;
  std::map<std::uint64_t, Tex> textures_;
};

}  // namespace dy
