/*
 * Draws scenes, or a single tree of nodes, with OpenGL ES: a sky, meshes, lines and particles. A
 * frame starts with ResetFrame, then GatherScenes or GatherTree fills the lists kept in Impl, and
 * DrawFrame draws from them in the order sky, opaque meshes, transparent meshes, lines, particles.
 * Those lists hold plain pointers to scene objects, so they are refilled for each frame and used
 * before the scene can change. RenderCamera takes its View from a camera, while RenderToTexture
 * works one out from a model's bounds; both go through the same Impl and so share its GPU buffers
 * and statistics.
 */
#include "platform/render/Graphics.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

// What a frame is drawn from: the camera's matrices and axes.
struct View {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProj{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0};
  glm::vec3 up{0, 1, 0};
  glm::vec3 forward{0, 0, 1};
  // One bit per layer, 0 to 31. The default has every bit set, so a view that leaves it alone, as
  // in RenderToTexture, draws all layers.
  unsigned cullingMask = ~0u;
  glm::ivec2 size{1};
  glm::vec4 clearColor{0.0f};
};

struct LightInfo {
  // These defaults light the frame when no light was gathered; otherwise SetFrameUniforms replaces
  // all three.
  glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  glm::vec3 ambient{0.28f, 0.30f, 0.36f};
};

struct MeshItem {
  const Mesh* mesh;
  const Material* material;
  glm::mat4 model;
  int subMesh;
  // Distance of the model's origin along the view's forward axis, not of its bounds' centre; the
  // transparent items are sorted by it.
  float depth;
  bool mirrored;
};

// 4 columns of the model matrix and 3 of the normal matrix, and the material's colour and
// emission: materials that differ only in those are drawn together.
struct InstanceData {
  // BindMesh hands this layout to GL by byte offsets. With glm's packed types the matrix takes
  // bytes 0 to 63, the normal columns 64 to 99, the colour 100 to 115 and the emission 116 to 127,
  // so an instance is 128 bytes. The three normals must stay together, right after the matrix.
  glm::mat4 model;
  glm::vec3 normal0, normal1, normal2;
  glm::vec4 color;
  glm::vec3 emission;
};

// What of a material decides how it draws, but for its colour and emission (which each instance
// carries): materials with the same key are drawn together, and sorting by it brings them together.
auto LookKey(const Material& m) {
  // A field that SetMaterial sends as a uniform has to be in this key, since a batch takes its
  // uniforms from its first item; left out, the rest of the batch would draw with that item's
  // value. The shader comes first, in line with the sort in DrawMeshes.
  return std::make_tuple(static_cast<int>(m.shader), static_cast<int>(m.blend), m.smoothness,
                         reinterpret_cast<std::uintptr_t>(m.mainTexture.get()), m.secondaryColor.r, m.secondaryColor.g,
                         m.secondaryColor.b, m.secondaryColor.a, m.bandFrequency, m.rimColor.r, m.rimColor.g,
                         m.rimColor.b, m.rimPower);
}

bool DrawAlike(const Material* a, const Material* b) { return a == b || LookKey(*a) == LookKey(*b); }

struct SpriteData {
  // World position in xyz and the sprite's size in w.
  glm::vec4 positionSize;
  glm::vec4 color;
};

struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

struct GpuMesh {
  GLuint vbo = 0;
  GLuint ibo = 0;
  unsigned version = 0;
  // Only compared, not followed: it makes Upload send the data again when another Mesh object
  // turns up under the same id.
  const Mesh* owner = nullptr;
};

// The six planes of the view volume, for sphere tests.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so the transpose makes t[0] to t[3] the rows of the matrix. A point is
    // inside when -w <= x <= w, and likewise for y and z, which gives row 3 plus or minus another
    // row as planes facing inwards.
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Dividing by the normal's length makes the plane test a distance in world units, which Sees
    // can compare with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool Sees(const Bounds& b) const {
    // The sphere around the box stands in for the box: extents of (3, 4, 0) give radius 5, and the
    // object is dropped once its centre lies more than 5 outside one plane. Near a corner of the
    // view this may keep an object that is out of sight, but it does not drop one that shows.
    const float radius = glm::length(b.extents);
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), b.center) + p.w < -radius) return false;
    }
    return true;
  }
};

int ShaderOrder(const Material& m) { return static_cast<int>(m.shader); }

void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      // Alpha has factors of its own so that coverage adds up in the target: 0.5 drawn over 0.5
      // leaves 0.5 + 0.5 * 0.5 = 0.75. With the colour's factors it would leave 0.5, and a picture
      // from RenderToTexture would come out too see-through.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light to the colour and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

View MakeView(const Camera& camera, glm::ivec2 size) {
  View v;
  // Keeps both sides at 1 or more, so an empty window gives neither a zero height to the
  // projection nor an empty sky texture.
  v.size = glm::max(size, glm::ivec2(1));
  v.view = camera.GetView();
  v.projection = camera.GetProjection(glm::vec2(v.size));
  v.viewProj = v.projection * v.view;
  const Node& node = camera.GetNode();
  v.position = node.GetPosition();
  v.right = node.GetRight();
  v.up = node.GetUp();
  v.forward = node.GetForward();
  v.cullingMask = camera.cullingMask;
  v.clearColor = camera.clearColor;
  return v;
}

// The half-size that decides how many facets a round shape needs: the middle one of its three
// half-sizes as the node's transform scales them. A rod's facets go round its girth and a ring's
// round its width, so neither the rod's length nor the ring's thinness should decide.
float FacetRadius(const Bounds& local, const glm::mat4& model) {
  const glm::vec3 e(glm::length(glm::vec3(model[0])) * local.extents.x,
                    glm::length(glm::vec3(model[1])) * local.extents.y,
                    glm::length(glm::vec3(model[2])) * local.extents.z);
  // The larger of two minimums is the middle value. A rod of (0.1, 2, 0.1) gives max(0.1, min(2,
  // 0.1)) = 0.1, its girth; a ring of (1, 0.05, 1) gives max(0.05, min(1, 1)) = 1, its width.
  return std::max(std::min(e.x, e.y), std::min(std::max(e.x, e.y), e.z));
}

// The part of the view's height that a round shape of `radius` spans, standing where `bounds`
// stands (1 when the camera is inside the bounds' sphere).
float SpanOf(const Bounds& bounds, float radius, const View& view) {
  // projection[1][1] is 1 / tan(half the field of view) for a perspective view, 1 / half the
  // height for an orthographic one; only a perspective view has a w that grows with depth.
  const float scale = view.projection[1][1];
  if (view.projection[2][3] == 0.0f) return radius * scale;
  const float depth = glm::dot(bounds.center - view.position, view.forward);
  // With a field of view of 60 degrees the scale is about 1.73, so a radius of 1 at depth 10 spans
  // about 0.17. The comparison also catches bounds behind the camera, where depth is negative, so
  // the division has a depth above zero.
  return depth <= glm::length(bounds.extents) ? 1.0f : radius * scale / depth;
}

bool LayerVisible(const Node& node, unsigned mask) {
  const int layer = node.GetLayer();
  // A layer outside 0 to 31 has no bit in the mask and counts as visible. It is tested before the
  // shift because shifting a 32-bit value by 32 or more is undefined.
  return layer < 0 || layer > 31 || (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Which build of the mesh shader a material needs (see kMeshFragment).
struct MeshVariant {
  int kind = 0;
  bool rim = false, texture = false, specular = false;
  // Packs the kind and the three switches into 0 to 23, the size of Impl::meshVariants. Kind 2
  // with rim and specular gives 16 + 4 + 1 = 21. A fourth kind or another switch needs a larger
  // array.
  int Index() const { return kind * 8 + (rim ? 4 : 0) + (texture ? 2 : 0) + (specular ? 1 : 0); }
};

MeshVariant VariantOf(const Material& m) {
  MeshVariant v;
  v.kind = m.shader == ShaderKind::Unlit ? 1 : (m.shader == ShaderKind::Planet ? 2 : 0);
  v.rim = m.rimColor != glm::vec3(0.0f);
  // A texture without a GL id counts as none. SetMaterial relies on this flag before it follows
  // mainTexture.
  v.texture = m.mainTexture && m.mainTexture->GetId() != 0;
  v.specular = v.kind != 1 && m.smoothness > 0.0f;
  return v;
}

std::string MeshFragmentSource(const MeshVariant& v) {
  // GLSL wants the #version line first, so the switches go between it and the shared source, which
  // therefore cannot bring a #version of its own.
  return "#version 300 es\n#define MESH_KIND " + std::to_string(v.kind) + "\n#define MESH_RIM " + (v.rim ? "1" : "0") +
         "\n#define MESH_TEXTURE " + (v.texture ? "1" : "0") + "\n#define MESH_SPECULAR " + (v.specular ? "1" : "0") +
         "\n" + shaders::kMeshFragment;
}

}  // namespace

struct Graphics::Impl {
  std::unique_ptr<GlProgram> sky, skyCopy, sprite, color;
  // The mesh shader's builds by MeshVariant::Index, made on first use; `mesh` is the one in use.
  std::array<std::unique_ptr<GlProgram>, 24> meshVariants;
  GlProgram* mesh = nullptr;
  // Points at the caller's View and is set by DrawMeshes for its own run; it must not be followed
  // after that.
  const View* frameView = nullptr;
  GLuint meshVao = 0, spriteVao = 0, lineVao = 0, skyVao = 0;
  GLuint instanceVbo = 0, spriteVbo = 0, quadVbo = 0, lineVbo = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  // Watches the meshes without keeping them alive. It has the same key as `meshes`, the mesh id,
  // so PurgeMeshes can go from an expired owner to the buffers to free.
  std::unordered_map<std::uint64_t, std::weak_ptr<const Mesh>> meshOwners;
  // Counts calls of DrawFrame, those for textures included, to time PurgeMeshes.
  long long frame = 0;
  FrameStats stats;

  // Gathered per frame; kept to reuse their memory.
  std::vector<MeshItem> opaque, transparent;
  std::vector<const LineRenderer*> lines;
  std::vector<const ParticleSystem*> particleSystems;
  std::vector<InstanceData> instances;
  std::vector<SpriteData> sprites;
  std::vector<LineVertex> lineVertices;
  const Light* light = nullptr;

  // The last sky drawn, kept in a texture: the sky's shader is the costliest per pixel of the
  // frame, and while the camera stands still the sky is the same picture.
  struct SkyKey {
    // Everything DrawSky sends to its shader must be part of this key, together with the size; an
    // input left out would keep the old picture on screen after it changed.
    glm::mat4 viewProj{0.0f};
    glm::vec3 position{0.0f}, top{0.0f}, horizon{0.0f}, bottom{0.0f};
    float starDensity = 0.0f, starBrightness = 0.0f;
    glm::ivec2 size{0};
    bool operator==(const SkyKey&) const = default;
  };
  std::shared_ptr<Texture> skyTexture;
  GLuint skyFbo = 0;
  SkyKey skyKey;
  bool skyKnown = false;

  // Needs the GL context to be current still. It also runs for an Impl whose Init stopped half
  // way: names that were not made are 0, which the glDelete calls for buffers and vertex arrays
  // ignore.
  ~Impl() {
    for (auto& [id, gpu] : meshes) {
      glDeleteBuffers(1, &gpu.vbo);
      glDeleteBuffers(1, &gpu.ibo);
    }
    if (skyFbo != 0) glDeleteFramebuffers(1, &skyFbo);
    const GLuint vaos[] = {meshVao, spriteVao, lineVao, skyVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {instanceVbo, spriteVbo, quadVbo, lineVbo};
    glDeleteBuffers(4, buffers);
  }

  bool Init(std::string& error) {
    // The plain lit build proves the shader builds here; the others follow as materials ask.
    if (!MeshProgram(MeshVariant{}, error)) return false;
    sky = GlProgram::Build(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!sky) return false;
    skyCopy = GlProgram::Build(shaders::kSkyVertex, shaders::kPictureFragment, error);
    if (!skyCopy) return false;
    sprite = GlProgram::Build(shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    if (!sprite) return false;
    color = GlProgram::Build(shaders::kColorVertex, shaders::kColorFragment, error);
    if (!color) return false;
    glGenVertexArrays(1, &meshVao);
    glGenVertexArrays(1, &spriteVao);
    glGenVertexArrays(1, &lineVao);
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &spriteVbo);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &lineVbo);
    // Four corners in triangle-strip order; DrawParticles repeats them for each sprite.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // glGetError also reports an error left unread from before Init, so the flag should be clear
    // on entry. On this path `error` stays empty, and Create then logs "GL error".
    return glGetError() == GL_NO_ERROR;
  }

  // ---- gathering ----

  void Consider(const Node& node, const View& view, const Frustum& frustum, bool inScene) {
    if (!LayerVisible(node, view.cullingMask)) return;
    for (const auto& c : node.GetComponents()) {
      // In a scene the state of the node's parents counts too. For a model that stands in no scene
      // only the component's own switch is asked, as GatherTree has already left out the inactive
      // branches.
      const bool on = inScene ? c->IsActiveAndEnabled() : c->IsEnabled();
      if (!on) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
        AddMesh(*r, view, frustum);
      } else if (auto* l = dynamic_cast<const LineRenderer*>(c.get())) {
        lines.push_back(l);
      } else if (auto* p = dynamic_cast<const ParticleSystem*>(c.get())) {
        if (p->GetParticleCount() > 0) particleSystems.push_back(p);
      } else if (auto* li = dynamic_cast<const Light*>(c.get()); li && light == nullptr) {
        // The first light met is kept, and GatherTree visits parents before their children, so
        // tree order decides.
        light = li;
      }
    }
  }

  void AddMesh(const MeshRenderer& r, const View& view, const Frustum& frustum) {
    const auto& meshPtr = r.GetMesh();
    if (!meshPtr || meshPtr->indices.empty()) return;
    const Bounds bounds = r.GetWorldBounds();
    if (!frustum.Sees(bounds)) {
      ++stats.culled;
      return;
    }
    ++stats.meshes;
    // Registered before anything is uploaded, so that each mesh with GPU buffers has an owner
    // entry for PurgeMeshes to watch.
    meshOwners.try_emplace(meshPtr->GetId(), meshPtr);
    const glm::mat4& model = r.GetNode().GetLocalToWorld();
    // An odd number of negative scales turns the triangles' winding round: (-1, 1, 1) does, (-1,
    // -1, 1) does not. DrawMeshItems flips the front face for such items.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    const float depth = glm::dot(glm::vec3(model[3]) - view.position, view.forward);
    const Mesh* drawn = meshPtr.get();
    if (!meshPtr->lods.empty()) {
      drawn = &meshPtr->ForSpan(SpanOf(bounds, FacetRadius(r.GetLocalBounds(), model), view));
      // All levels are registered, not just the one chosen now, since another may have been
      // uploaded in an earlier frame.
      for (const MeshLod& lod : meshPtr->lods) meshOwners.try_emplace(lod.mesh->GetId(), lod.mesh);
    }
    // At least one slot, so a renderer without materials still draws, with the default one.
    const int slots = std::max(1, r.GetMaterialCount());
    for (int slot = 0; slot < slots; ++slot) {
      const Material* m = r.GetSharedMaterial(slot).get();
      if (m == nullptr) m = Material::Default().get();
      // Sky materials are drawn by DrawCachedSky, not as a surface.
      if (m->shader == ShaderKind::Sky) continue;
      // More slots than submeshes repeat the last submesh: three slots on a mesh with two draw 0,
      // 1 and 1. The count comes from the chosen level, which may be split differently from the
      // full mesh.
      MeshItem item{drawn, m, model, std::min(slot, drawn->GetSubMeshCount() - 1), depth, mirrored};
      (m->IsTransparent() ? transparent : opaque).push_back(item);
    }
  }

  // Every live renderer of these scenes, from the live list rather than a walk of every node.
  void GatherScenes(SceneManager& scenes, const View& view) {
    const Frustum frustum(view.viewProj);
    for (Renderer* r : Renderer::Live()) {
      const Node& node = r->GetNode();
      const Scene* scene = node.GetScene();
      // The live list is not tied to one SceneManager, so renderers in no scene or under another
      // manager are skipped here.
      if (scene == nullptr || scene->GetManager() != &scenes || !LayerVisible(node, view.cullingMask)) continue;
      switch (r->GetKind()) {
        case Renderer::Kind::Mesh:
          AddMesh(static_cast<const MeshRenderer&>(*r), view, frustum);
          break;
        case Renderer::Kind::Line:
          lines.push_back(static_cast<const LineRenderer*>(r));
          break;
        case Renderer::Kind::Particles: {
          const auto* p = static_cast<const ParticleSystem*>(r);
          // Systems without particles are left out, so DrawParticles can return at once when
          // nothing is to be drawn.
          if (p->GetParticleCount() > 0) particleSystems.push_back(p);
          break;
        }
        case Renderer::Kind::Bounds:
          break;
      }
    }
    light = MainLight(scenes);
  }

  // The first live light in tree order, found without a walk when there is only one.
  static const Light* MainLight(SceneManager& scenes) {
    const Light* only = nullptr;
    int count = 0;
    for (const Light* l : Light::Live()) {
      const Scene* scene = l->GetNode().GetScene();
      if (scene == nullptr || scene->GetManager() != &scenes) continue;
      only = l;
      ++count;
    }
    // With none or one there is nothing to choose. With more, `only` is merely the last one met in
    // the live list, and the loaded scenes are walked to find which comes first.
    if (count <= 1) return only;
    const Light* first = nullptr;
    for (Scene* scene : scenes.GetLoadedScenes()) {
      scene->ForEachNode([&first](Node& node) {
        // The walk goes on after a light is found; this test makes the remaining nodes cheap and
        // keeps the first result.
        if (first != nullptr || !node.IsActiveInHierarchy()) return;
        if (const auto* l = node.GetComponent<Light>(); l != nullptr && l->IsActiveAndEnabled()) first = l;
      });
    }
    return first;
  }

  void GatherTree(const Node& node, const View& view, const Frustum& frustum) {
    // An inactive node takes its whole subtree with it. A node hidden by its layer does not:
    // Consider skips just that node and the children are still visited.
    if (!node.IsActiveSelf()) return;
    Consider(node, view, frustum, node.GetScene() != nullptr && node.IsActiveInHierarchy());
    for (int i = 0; i < node.GetChildCount(); ++i) GatherTree(*node.GetChild(i), view, frustum);
  }

  // Has to run before each gathering, because gathering only appends and Consider takes a light
  // only while this one is null.
  void ResetFrame() {
    opaque.clear();
    transparent.clear();
    lines.clear();
    particleSystems.clear();
    light = nullptr;
    stats = {};
  }

  // ---- drawing ----

  GpuMesh& Upload(const Mesh& m) {
    GpuMesh& gpu = meshes[m.GetId()];
    if (gpu.vbo == 0) {
      glGenBuffers(1, &gpu.vbo);
      glGenBuffers(1, &gpu.ibo);
      gpu.version = m.GetVersion() + 1;  // force the first upload
    }
    if (gpu.version != m.GetVersion() || gpu.owner != &m) {
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                   GL_STATIC_DRAW);
      // The element buffer binding is part of the bound vertex array, so Upload must run with
      // meshVao bound; DrawMeshes sees to that by calling SetupMeshVao first.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                   m.indices.data(), GL_STATIC_DRAW);
      gpu.version = m.GetVersion();
      gpu.owner = &m;
    }
    return gpu;
  }

  // Frees the GPU copies of meshes that nothing holds any more.
  void PurgeMeshes() {
    for (auto it = meshOwners.begin(); it != meshOwners.end();) {
      if (!it->second.expired()) {
        ++it;
        continue;
      }
      // An owner may have no buffers, such as a level of detail that was registered but not drawn
      // so far.
      if (auto gpu = meshes.find(it->first); gpu != meshes.end()) {
        glDeleteBuffers(1, &gpu->second.vbo);
        glDeleteBuffers(1, &gpu->second.ibo);
        meshes.erase(gpu);
      }
      // erase returns the next entry, so the loop must not step forward as well.
      it = meshOwners.erase(it);
    }
  }

  // Draws the sky into the bound framebuffer: from the kept picture when nothing it depends on
  // changed, else drawn anew into the picture first.
  void DrawCachedSky(const Material& m, const View& view) {
    const SkyKey key{view.viewProj, view.position, m.skyTop,         m.skyHorizon,
                     m.skyBottom,   m.starDensity, m.starBrightness, view.size};
    GLint target = 0;
    // The caller may be drawing into the window or into a texture, so the target is read back and
    // bound again after the picture is made.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (!skyKnown || !(key == skyKey)) {
      if (!skyTexture || skyTexture->GetWidth() != view.size.x || skyTexture->GetHeight() != view.size.y) {
        skyTexture = Texture::CreateRenderTarget(view.size.x, view.size.y);
        if (skyFbo == 0) glGenFramebuffers(1, &skyFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
        if (skyTexture)
          glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, skyTexture->GetId(), 0);
        const bool complete = skyTexture && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        // Without a complete framebuffer the sky goes straight into the target. DrawSky has
        // counted that draw itself, so the counting below is skipped.
        if (!complete) {
          skyTexture.reset();
          DrawSky(m, view);
          return;
        }
      }
      // The viewport set by DrawFrame still holds and matches the picture, which has the same size
      // as the view.
      glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
      DrawSky(m, view);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
      skyKey = key;
      skyKnown = true;
      // Counted once below: the frame shows one sky.
      --stats.drawCalls;
      --stats.triangles;
    }
    ++stats.drawCalls;
    ++stats.triangles;
    // Copied by a draw of its own: a framebuffer blit would have the driver finish what the frame
    // has queued so far and copy on the spot (under a software rasteriser, most of a frame).
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    skyCopy->Use();
    skyCopy->Set("uPicture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyTexture->GetId());
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Takes the picture off unit 0, so that a later draw does not read it by chance.
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  void DrawSky(const Material& m, const View& view) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky->Use();
    sky->Set("uInverseViewProj", glm::inverse(view.viewProj));
    sky->Set("uCameraPos", view.position);
    sky->Set("uTop", m.skyTop);
    sky->Set("uHorizon", m.skyHorizon);
    sky->Set("uBottom", m.skyBottom);
    sky->Set("uStarDensity", m.starDensity);
    sky->Set("uStarBrightness", m.starBrightness);
    // No vertex attributes are set up for this array: the vertex shader has to make the three
    // corners itself.
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  GlProgram* MeshProgram(const MeshVariant& variant, std::string& error) {
    auto& slot = meshVariants[static_cast<size_t>(variant.Index())];
    // A build that fails leaves the slot empty, so the next request tries again. Init asks for the
    // plain variant, index 0, and fails without it, which is why UseMeshProgram can fall back on
    // that slot.
    if (!slot) slot = GlProgram::Build(shaders::kMeshVertex, MeshFragmentSource(variant).c_str(), error);
    return slot.get();
  }

  // Switches to the build `m` needs, with the frame's uniforms set on it.
  void UseMeshProgram(const Material& m) {
    std::string error;
    GlProgram* program = MeshProgram(VariantOf(m), error);
    if (program == nullptr) {
      // Cannot happen for a shader that built plain; drawn plain rather than not at all.
      if (!error.empty()) Log::Line("graphics: a mesh shader variant does not build (" + error + ")");
      program = meshVariants[0].get();
    }
    // Uniforms belong to a program, so the frame's values are sent on each switch and can be
    // skipped while the program stays the same.
    if (program == mesh) return;
    mesh = program;
    SetFrameUniforms(*frameView);
  }

  void SetFrameUniforms(const View& view) {
    LightInfo info;
    if (light != nullptr) {
      info.direction = glm::normalize(light->GetNode().GetForward());
      info.color = light->color * light->intensity;
      // The ambient colour is taken as it is; the light's intensity scales only the direct colour.
      info.ambient = light->ambient;
    }
    mesh->Use();
    mesh->Set("uViewProj", view.viewProj);
    mesh->Set("uCameraPos", view.position);
    mesh->Set("uLightDir", info.direction);
    mesh->Set("uLightColor", info.color);
    mesh->Set("uAmbient", info.ambient);
    mesh->Set("uTexture", 0);
  }

  void SetMaterial(const Material& m) {
    // Comes first because it may change `mesh` and the bound program, and the uniforms below go to
    // both.
    UseMeshProgram(m);
    // The clamps apply to what is drawn, not to LookKey: smoothness 1.5 and 2 look the same here
    // but still make separate batches.
    mesh->Set("uSmoothness", std::clamp(m.smoothness, 0.0f, 1.0f));
    mesh->Set("uOpaque", m.IsTransparent() ? 0 : 1);
    mesh->Set("uSecondary", m.secondaryColor);
    mesh->Set("uBandFrequency", m.bandFrequency);
    mesh->Set("uRimColor", m.rimColor);
    mesh->Set("uRimPower", std::max(0.01f, m.rimPower));
    if (VariantOf(m).texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, m.mainTexture->GetId());
    }
    SetBlend(m.blend);
  }

  void BindMesh(const Mesh& m, size_t firstInstance) {
    GpuMesh& gpu = Upload(m);
    // Bound here although Upload binds it too, since Upload binds nothing when the mesh is already
    // up to date.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // glVertexAttribPointer records the array buffer bound at the time of the call, so the
    // per-vertex pointers have to be set before this bind and the per-instance ones after it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // OpenGL ES 3.0 has no draw call with a first instance, so the pointers start at it instead:
    // instance 3 begins at byte 3 * 128 = 384. They are set again for each batch for this reason.
    const size_t base = firstInstance * sizeof(InstanceData);
    // A matrix attribute takes one location per column, here 3 to 6 for the model; the normal
    // matrix follows at 7 to 9.
    for (GLuint col = 0; col < 4; ++col) {
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(base + col * sizeof(glm::vec4)));
    }
    for (GLuint col = 0; col < 3; ++col) {
      glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(base + sizeof(glm::mat4) + col * sizeof(glm::vec3)));
    }
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
  }

  void SetupMeshVao() {
    glBindVertexArray(meshVao);
    for (GLuint i = 0; i < 12; ++i) glEnableVertexAttribArray(i);
    // Locations 0 to 2 advance with each vertex, 3 to 11 with each instance. Both settings are
    // kept in meshVao.
    for (GLuint i = 3; i < 12; ++i) glVertexAttribDivisor(i, 1);
  }

  static bool SameBatch(const MeshItem& a, const MeshItem& b) {
    // Mirrored and plain items cannot share a draw, because the front face is one setting for the
    // whole call.
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.mirrored == b.mirrored && DrawAlike(a.material, b.material);
  }

  // `instanceOffset` is where items[0] stands in `instances`, and the two must be in the same
  // order, since item i draws with instance instanceOffset + i.
  void DrawMeshItems(const std::vector<MeshItem>& items, size_t instanceOffset, bool batch) {
    size_t i = 0;
    const Material* current = nullptr;
    while (i < items.size()) {
      size_t j = i + 1;
      // Joins a run of neighbours into one instanced draw: for A A A B, j stops at 3, three copies
      // of A are drawn, and the loop goes on at B. Only neighbours are joined, so the sort decides
      // how well this works.
      if (batch) {
        while (j < items.size() && SameBatch(items[i], items[j])) ++j;
      }
      const MeshItem& item = items[i];
      // Compared by look, not by pointer: two materials that differ in colour or emission need no
      // new uniforms, as those two come with the instance.
      if (current == nullptr || !DrawAlike(item.material, current)) {
        SetMaterial(*item.material);
        current = item.material;
      }
      // Our view flips handedness, so outward faces reach the screen clockwise (and mirrored
      // objects the other way round).
      glFrontFace(item.mirrored ? GL_CCW : GL_CW);
      BindMesh(*item.mesh, instanceOffset + i);
      const SubMesh sub = item.mesh->GetSubMesh(item.subMesh);
      // GL takes the start as a byte offset into the index buffer, hence the factor of 4 bytes per
      // index.
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(sub.indexCount / 3 * (j - i));
      i = j;
    }
  }

  static InstanceData Instance(const MeshItem& item) {
    // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly: a
    // scale of (2, 1, 1) turns into (0.5, 1, 1) for normals. The results are not of unit length.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    return {item.model, n[0], n[1], n[2], item.material->color, item.material->emission};
  }

  void DrawMeshes(const View& view) {
    // Orders by the same things SameBatch compares, so items that can share a draw end up side by
    // side. Different materials with equal keys fall through to the mesh comparison and so can be
    // mixed in one batch. Comparing the pointers first spares building the keys for a shared
    // material.
    std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
      const int sa = ShaderOrder(*a.material), sb = ShaderOrder(*b.material);
      if (sa != sb) return sa < sb;
      if (a.material != b.material) {
        const auto ka = LookKey(*a.material), kb = LookKey(*b.material);
        if (ka != kb) return ka < kb;
      }
      if (a.mesh != b.mesh) return a.mesh->GetId() < b.mesh->GetId();
      if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
      return a.mirrored < b.mirrored;
    });
    // Farthest first, because blending needs what lies behind to be in the target already.
    std::sort(transparent.begin(), transparent.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
    instances.clear();
    // Filled after both sorts, opaque items first, to match the offsets 0 and opaque.size() passed
    // to DrawMeshItems below.
    for (const MeshItem& item : opaque) instances.push_back(Instance(item));
    for (const MeshItem& item : transparent) instances.push_back(Instance(item));
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
    frameView = &view;
    // Forgets last frame's program. Without this a first material that needs the same one would
    // skip SetFrameUniforms and draw with the old camera and light.
    mesh = nullptr;
    SetupMeshVao();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    DrawMeshItems(opaque, 0, true);
    // Transparent surfaces are tested against the opaque depth but do not write their own, so they
    // cannot hide one another.
    glDepthMask(GL_FALSE);
    DrawMeshItems(transparent, opaque.size(), false);
    glDepthMask(GL_TRUE);
  }

  void DrawLines(const View& view) {
    if (lines.empty()) return;
    // A ribbon's winding depends on where it is seen from, so neither side may be culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    color->Use();
    color->Set("uViewProj", view.viewProj);
    glBindVertexArray(lineVao);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    for (const LineRenderer* line : lines) {
      // A line with fewer than two points gives no vertices and is passed over, uncounted.
      if (BuildLine(*line, view) == 0) continue;
      glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices.size() * sizeof(LineVertex)),
                   lineVertices.data(), GL_STREAM_DRAW);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                            reinterpret_cast<void*>(offsetof(LineVertex, position)));
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                            reinterpret_cast<void*>(offsetof(LineVertex, color)));
      const Material* m = line->material.get();
      // Without a material a line is drawn untinted and additive; particles do the same.
      color->Set("uTint", m ? m->color : glm::vec4(1.0f));
      SetBlend(m ? m->blend : BlendMode::Additive);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices.size()));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(lineVertices.size() / 3);
      ++stats.lines;
    }
    glDepthMask(GL_TRUE);
  }

  // Two triangles per segment, widened across the direction to the camera.
  size_t BuildLine(const LineRenderer& line, const View& view) {
    lineVertices.clear();
    const int n = line.GetPositionCount();
    for (int i = 0; i + 1 < n; ++i) {
      const glm::vec3 a = line.GetWorldPosition(i);
      const glm::vec3 b = line.GetWorldPosition(i + 1);
      // Runs from 0 at the first point to 1 at the last: three points get 0, 0.5 and 1. The loop
      // body needs two points, so n - 1 is not zero.
      const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
      const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
      const glm::vec3 along = b - a;
      // At right angles to both the segment and the line of sight to its middle, so the ribbon
      // turns its flat side to the camera.
      glm::vec3 side = glm::cross(along, (a + b) * 0.5f - view.position);
      // The cross product vanishes for a segment of no length or one seen end on, and could not be
      // normalised; the camera's right axis takes its place.
      if (glm::length(side) < 1e-6f) side = view.right;
      side = glm::normalize(side);
      // Half the width goes to either side: from 0.2 to 0.4, the middle of the line is 0.3 wide
      // and reaches 0.15 each way.
      const glm::vec3 sa = side * (glm::mix(line.startWidth, line.endWidth, ta) * 0.5f);
      const glm::vec3 sb = side * (glm::mix(line.startWidth, line.endWidth, tb) * 0.5f);
      const glm::vec4 ca = glm::mix(line.startColor, line.endColor, ta);
      const glm::vec4 cb = glm::mix(line.startColor, line.endColor, tb);
      lineVertices.insert(lineVertices.end(),
                          {{a - sa, ca}, {a + sa, ca}, {b + sb, cb}, {a - sa, ca}, {b + sb, cb}, {b - sb, cb}});
    }
    return lineVertices.size();
  }

  void DrawParticles(const View& view) {
    if (particleSystems.empty()) return;
    sprites.clear();
    // Where each system's sprites begin, plus the total at the end. Systems of 3 and 5 particles
    // give 0, 3, 8, so the second has 8 - 3 = 5 sprites and begins at byte 3 * 32 = 96.
    std::vector<size_t> starts;
    for (const ParticleSystem* ps : particleSystems) {
      starts.push_back(sprites.size());
      for (const Particle& p : ps->GetParticles()) {
        sprites.push_back({glm::vec4(ps->WorldPositionOf(p), ps->SizeOf(p)), ps->ColorOf(p)});
      }
    }
    starts.push_back(sprites.size());
    stats.particles = static_cast<int>(sprites.size());
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sprite->Use();
    sprite->Set("uViewProj", view.viewProj);
    sprite->Set("uCameraRight", view.right);
    sprite->Set("uCameraUp", view.up);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    // Keeps the default divisor of 0, so the corners advance per vertex while attributes 1 and 2
    // below advance per sprite.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteData)), sprites.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    // The sprites share one upload, but each system is drawn on its own because tint and blending
    // are set per draw. As in BindMesh, the pointers move to its first instance.
    for (size_t i = 0; i < particleSystems.size(); ++i) {
      const size_t count = starts[i + 1] - starts[i];
      if (count == 0) continue;
      const size_t base = starts[i] * sizeof(SpriteData);
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteData), reinterpret_cast<void*>(base));
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteData),
                            reinterpret_cast<void*>(base + sizeof(glm::vec4)));
      const Material* m = particleSystems[i]->material.get();
      sprite->Set("uTint", m ? m->color : glm::vec4(1.0f));
      SetBlend(m ? m->blend : BlendMode::Additive);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(2 * count);
    }
    glDepthMask(GL_TRUE);
  }

  void DrawFrame(const View& view, const Material* skyMaterial) {
    glViewport(0, 0, view.size.x, view.size.y);
    // glClear obeys the depth mask, so writing must be on here for the depth buffer to be cleared.
    glDepthMask(GL_TRUE);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drawn first and without depth, so everything after it covers it. Without a sky material the
    // clear colour stays as the background.
    if (skyMaterial != nullptr) DrawCachedSky(*skyMaterial, view);
    DrawMeshes(view);
    DrawLines(view);
    DrawParticles(view);
    RestoreState();
    // The check walks all owners, so it runs on every 120th frame only; buffers of dropped meshes
    // may live on until then.
    if (++frame % 120 == 0) PurgeMeshes();
  }

  // Puts the bindings and switches a frame changes back to GL's defaults for whoever draws next.
  // The viewport, clear colour, depth function and blend function stay as the frame left them.
  static void RestoreState() {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
  }
};

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Graphics::~Graphics() = default;

// Needs a current GL context. Returns null, with the reason in the log, when a shader does not
// build or GL reports an error.
std::shared_ptr<Graphics> Graphics::Create() {
  auto impl = std::make_unique<Impl>();
  std::string error;
  if (!impl->Init(error)) {
    Log::Line("graphics: cannot build the renderer (" + (error.empty() ? std::string("GL error") : error) + ")");
    return nullptr;
  }
  return std::shared_ptr<Graphics>(new Graphics(std::move(impl)));
}

// Refers to the live counters, which the next Render or RenderToTexture resets.
const FrameStats& Graphics::GetStats() const { return impl_->stats; }

void Graphics::Render(SceneManager& scenes, glm::ivec2 screenSize) {
  if (Camera* camera = Camera::FindMain(scenes)) {
    RenderCamera(scenes, *camera, screenSize);
    return;
  }
  // Without a camera the screen is cleared to black, and the reset makes the statistics read zero
  // rather than repeat the last frame.
  impl_->ResetFrame();
  glViewport(0, 0, std::max(1, screenSize.x), std::max(1, screenSize.y));
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Graphics::RenderCamera(SceneManager& scenes, const Camera& camera, glm::ivec2 screenSize) {
  impl_->ResetFrame();
  const View view = MakeView(camera, screenSize);
  impl_->GatherScenes(scenes, view);
  const Skybox* sky = Skybox::Find(scenes, &camera);
  impl_->DrawFrame(view, sky ? sky->material.get() : nullptr);
}

std::shared_ptr<Texture> Graphics::RenderToTexture(const Node& model, glm::ivec2 size, const ModelView& framing) {
  if (size.x <= 0 || size.y <= 0) return nullptr;
  // Frame the model's bounding sphere from the requested direction.
  Bounds bounds;
  bool any = false;
  std::vector<MeshRenderer*> renderers;
  model.GetComponentsInChildren(renderers, false);  // switched-off parts neither show nor count
  for (const MeshRenderer* r : renderers) {
    // Asks IsEnabled, as the model may stand outside any scene; Consider makes the same choice for
    // such nodes.
    if (!r->GetMesh() || !r->IsEnabled()) continue;
    const Bounds b = r->GetWorldBounds();
    // The first bounds are taken over whole; merging them into the initial ones could pull in a
    // region the model does not fill.
    if (!any)
      bounds = b;
    else
      bounds.Encapsulate(b);
    any = true;
  }
  // With nothing to show, a box of side 1 around the model's position is framed, so the picture is
  // just the background or whatever else the tree draws.
  if (!any) bounds = {model.GetPosition(), glm::vec3(0.5f)};
  // Keeps the distance and the clipping range above zero for a model without any extent.
  const float radius = std::max(0.01f, glm::length(bounds.extents));
  const float fov = std::clamp(framing.fieldOfView, 1.0f, 120.0f);
  const glm::quat rotation = EulerToQuat({framing.pitch, framing.yaw, 0.0f});
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  // Fit the sphere in whichever of the two fields of view is narrower.
  const float halfVertical = glm::radians(fov) * 0.5f;
  const float halfNarrow = aspect < 1.0f ? std::atan(std::tan(halfVertical) * aspect) : halfVertical;
  // The sine is used because the view's edge touches the sphere from the side. At 100 by 200
  // pixels and 60 degrees, the half angle narrows to atan(0.577 * 0.5), about 16.1 degrees, and a
  // radius of 1 with padding 1 needs a distance of about 3.61.
  const float distance = radius * framing.padding / std::sin(halfNarrow);

  View view;
  view.size = size;
  view.position = bounds.center - forward * distance;
  view.forward = forward;
  view.right = rotation * glm::vec3(1, 0, 0);
  view.up = rotation * glm::vec3(0, 1, 0);
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), view.position) * glm::mat4_cast(rotation);
  // The rotation looks along +z while glm::perspective looks along -z, so z is flipped. This is
  // the change of handedness that DrawMeshItems answers with a clockwise front face.
  view.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
  // The range reaches two radii either side of the centre, which leaves room around the sphere.
  // The near plane is held at 0.01 or more, as a perspective view needs it above zero.
  view.projection =
      glm::perspective(glm::radians(fov), aspect, std::max(0.01f, distance - radius * 2.0f), distance + radius * 2.0f);
  view.viewProj = view.projection * view.view;
  view.clearColor = framing.background;

  auto texture = Texture::CreateRenderTarget(size.x, size.y);
  if (!texture) return nullptr;
  GLint previousFbo = 0;
  GLint previousViewport[4] = {};
  // The framebuffer and viewport are saved because DrawFrame replaces the viewport and the caller
  // may be in the middle of drawing elsewhere.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  GLuint fbo = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth is needed only while the model is drawn, so it lives in a renderbuffer of the picture's
  // size that is deleted below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GetId(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    impl_->ResetFrame();
    // The light comes from the model's own tree; without one there, the defaults of LightInfo
    // apply.
    impl_->GatherTree(model, view, Frustum(view.viewProj));
    impl_->DrawFrame(view, nullptr);
  } else {
    Log::Line("graphics: cannot render a model into a texture");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
  // Deleting the framebuffer leaves the colour texture intact, and that is what the caller gets.
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &depth);
  return complete ? texture : nullptr;
}

}  // namespace dy
