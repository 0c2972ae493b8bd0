#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace dy {

class SceneManager;
class Camera;
class Node;
class Texture;

// How a model is framed when drawn into a texture (building and ship icons).
struct ModelView {
  float pitch = 25.0f;  // degrees; the camera looks down on the model
  float yaw = -35.0f;
  float fieldOfView = 30.0f;
  float padding = 1.1f;        // 1 = the model's bounding sphere touches the edges
  glm::vec4 background{0.0f};  // transparent by default
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;  // of meshes, lines and particles
  int meshes = 0;     // mesh renderers drawn (after culling)
  int lines = 0;
  int particles = 0;
  int culled = 0;
};

// Draws the loaded scenes with GL ES 3.0: a sky, lit meshes batched per material and mesh
// (instanced), transparent meshes back to front, lines and particles. Needs the window's context
// current; the game never calls it, the app's render step does.
class Graphics {
 public:
  // Null, with a log line, when the shaders cannot be built on this context.
  static std::shared_ptr<Graphics> Create();
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Draws the frame from the main camera into the bound framebuffer, or just clears it when there
  // is no camera. Leaves depth test, culling and blending off for whatever draws next (the UI).
  void Render(SceneManager& scenes, glm::ivec2 screenSize);
  void RenderCamera(SceneManager& scenes, const Camera& camera, glm::ivec2 screenSize);
  // Draws a model (a template or a scene node, with its children) alone into a new texture.
  std::shared_ptr<Texture> RenderToTexture(const Node& model, glm::ivec2 size, const ModelView& view = {});

  const FrameStats& GetStats() const;

 private:
  struct Impl;
  explicit Graphics(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dy
