#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/scene/Node.h"
#include "support/HiddenWindow.h"

namespace dy {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

struct Rgba {
  int r, g, b, a;
};

Rgba PixelAt(const std::vector<unsigned char>& pixels, int width, glm::vec2 p) {
  const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
  const int y =
      std::clamp(static_cast<int>(p.y), 0, static_cast<int>(pixels.size() / 4 / static_cast<size_t>(width)) - 1);
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

std::string Show(Rgba c) {
  std::ostringstream out;
  out << '(' << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ')';
  return out.str();
}

// One hidden window (and its context) for every test here.
class RenderFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hidden.Open(kWidth, kHeight); }
  static void TearDownTestSuite() { hidden.Close(); }
  void SetUp() override { hidden.ExpectOpen(); }
  Graphics& Gfx() { return hidden.Gfx(); }

  static inline testing::HiddenWindow hidden;
};

TEST_F(RenderFixture, HiddenWindowReportsItsStateAndSize) {
  EXPECT_EQ(hidden.Get().GetFramebufferSize(), glm::ivec2(kWidth, kHeight));
  EXPECT_FALSE(hidden.Get().IsVisible());
  EXPECT_FALSE(hidden.Get().IsIconified());
  EXPECT_FALSE(hidden.Get().ShouldClose());
  hidden.Get().Show();
  hidden.Get().PollEvents();
  EXPECT_TRUE(hidden.Get().IsVisible());
  EXPECT_TRUE(hidden.Get().IsDrawable());
  hidden.Get().Hide();
  hidden.Get().PollEvents();
  EXPECT_FALSE(hidden.Get().IsVisible());
  EXPECT_FALSE(hidden.Get().IsDrawable());
  // The idle throttle's wait comes back (by an event or by its timeout).
  hidden.Get().WaitEvents(0.05);
  hidden.Get().SetShouldClose(true);
  EXPECT_TRUE(hidden.Get().ShouldClose());
  hidden.Get().SetShouldClose(false);
  EXPECT_NE(hidden.Get().GetHandle(), nullptr);
}

TEST_F(RenderFixture, TexturesKeepTheirPixels) {
  const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  auto texture = Texture::FromRgba(rgba, 2, 2, false);
  ASSERT_TRUE(texture);
  EXPECT_NE(texture->GetId(), 0u);
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetHeight(), 2);
  EXPECT_EQ(texture->ReadRgba(), std::vector<unsigned char>(std::begin(rgba), std::end(rgba)));
  const unsigned char patch[] = {1, 2, 3, 4};
  texture->Update(1, 1, 1, 1, patch);
  EXPECT_EQ(texture->ReadRgba()[12], 1);

  const unsigned char alpha[] = {0, 64, 128, 255};
  auto atlas = Texture::FromR8(alpha, 4, 1);
  ASSERT_TRUE(atlas);
  const auto back = atlas->ReadRgba();
  ASSERT_EQ(back.size(), 16u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back[static_cast<size_t>(i) * 4], alpha[i]);

  Log::SetQuiet(true);
  EXPECT_EQ(Texture::FromRgba(rgba, 0, 2), nullptr);
  Log::SetQuiet(false);
}

// The test scene: a lit box in the middle, primitives around it, a beam, a puff of particles, a sky.
struct Prop {
  PrimitiveType type;
  glm::vec3 position;
  glm::vec4 color;
  int dominant;            // 0 red, 1 green, 2 blue
  glm::vec3 sample{0.0f};  // where to look, in the prop's own space (the torus has a hole)
  glm::vec3 euler{-20, 30, 0};
  glm::vec3 scale{1.0f};
  glm::vec3 emission{0.0f};
};

const Prop kProps[] = {
    {PrimitiveType::Box, {0, 0, 0}, {0.9f, 0.15f, 0.1f, 1}, 0},
    {PrimitiveType::Sphere, {1.3f, 0.0f, 0}, {0.1f, 0.8f, 0.2f, 1}, 1},
    {PrimitiveType::Cylinder, {-1.3f, 0.0f, 0}, {0.15f, 0.3f, 0.95f, 1}, 2},
    {PrimitiveType::Cone, {-1.2f, -2.0f, 0}, {0.95f, 0.2f, 0.2f, 1}, 0},
    {PrimitiveType::Torus, {0.0f, -2.0f, 0}, {0.2f, 0.9f, 0.3f, 1}, 1, {0.35f, 0, 0}},
    {PrimitiveType::Capsule, {1.2f, -2.2f, 0}, {0.2f, 0.3f, 0.9f, 1}, 2},
    // Black, turned away from the light: only its emission can make it green.
    {PrimitiveType::Plane,
     {-1.3f, 2.6f, 0},
     {0, 0, 0, 1},
     1,
     {0, 0, 0},
     {-90, 0, 0},
     glm::vec3(0.06f),
     {0.1f, 0.9f, 0.2f}},
};

class SceneRender : public RenderFixture {
 protected:
  App app;
  Camera* camera = nullptr;
  void SetUp() override {
    RenderFixture::SetUp();
    Scene& scene = app.scenes.GetActiveScene();
    Node& camNode = scene.CreateNode("Main Camera");
    camNode.SetTag("MainCamera");
    camNode.SetPosition({0, 0.5f, -7});
    camera = &camNode.AddComponent<Camera>();
    camera->clearColor = {1, 0, 1, 1};  // magenta shows wherever the sky failed to draw
    Node& sun = scene.CreateNode("Sun");
    sun.SetEulerAngles({40, 20, 0});
    sun.AddComponent<Light>();
    scene.CreateNode("Sky").AddComponent<Skybox>().material =
        Material::MakeSky({0.05f, 0.10f, 0.40f}, {0.25f, 0.35f, 0.60f}, {0.02f, 0.02f, 0.06f}, 0.6f);
    for (const Prop& p : kProps) {
      Node& n = scene.CreateNode(std::string(Primitives::Name(p.type)));
      n.SetPosition(p.position);
      n.SetEulerAngles(p.euler);
      n.SetLocalScale(p.scale);
      auto material = Material::MakeLit(p.color, p.emission);
      material->smoothness = glm::length(p.emission) > 0.0f ? 0.0f : material->smoothness;
      n.AddComponent<MeshRenderer>(p.type, material);
    }
    // A planet far behind, banded, with a glowing rim.
    Node& planet = scene.CreateNode("Planet");
    planet.SetPosition({9, 6, 30});
    planet.SetLocalScale(glm::vec3(14.0f));
    planet.AddComponent<MeshRenderer>(
        PrimitiveType::Sphere,
        Material::MakePlanet({0.8f, 0.55f, 0.35f, 1}, {0.5f, 0.3f, 0.2f, 0.8f}, 6.0f, {0.3f, 0.5f, 1.0f}));
    Node& beam = scene.CreateNode("Beam");
    auto& line = beam.AddComponent<LineRenderer>();
    line.SetPosition(0, {-2.0f, 1.6f, 0});
    line.SetPosition(1, {2.0f, 1.6f, 0});
    line.startWidth = line.endWidth = 0.2f;
    line.startColor = line.endColor = {1.0f, 0.9f, 0.1f, 1.0f};
    line.material = Material::MakeUnlit({1, 1, 1, 1}, BlendMode::Opaque);
    Node& puff = scene.CreateNode("Puff");
    puff.SetPosition({0, 2.8f, 0});
    auto& ps = puff.AddComponent<ParticleSystem>();
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.main.startSpeedMin = ps.main.startSpeedMax = 0.0f;
    ps.main.startSizeMin = ps.main.startSizeMax = 0.8f;
    ps.main.startLifetimeMin = ps.main.startLifetimeMax = 100.0f;
    ps.main.startColor = {1, 1, 1, 1};
    ps.shape.radius = 0.0f;
    ps.Emit(3);
  }
  glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world, {kWidth, kHeight})); }
  // Switches the props off and adds one white `type`, so that a frame's meshes are that one alone.
  Node& ShapeAlone(const char* name, PrimitiveType type) {
    Scene& scene = app.scenes.GetActiveScene();
    for (int i = 0; i < scene.GetRootCount(); ++i) {
      if (scene.GetRoot(i)->GetComponent<MeshRenderer>()) scene.GetRoot(i)->SetActive(false);
    }
    Node& shape = scene.CreateNode(name);
    shape.AddComponent<MeshRenderer>(type, Material::MakeLit({1, 1, 1, 1}));
    return shape;
  }
};

TEST_F(SceneRender, ScreenshotShowsTheLitSceneOverTheSky) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (int frame = 0; frame < 2; ++frame) Gfx().Render(app.scenes, {kWidth, kHeight});
  const auto pixels = ReadFramebufferRgba(kWidth, kHeight);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));

  for (const Prop& p : kProps) {
    const Node* node = app.scenes.GetActiveScene().Find(std::string(Primitives::Name(p.type)));
    ASSERT_NE(node, nullptr);
    const Rgba c = PixelAt(pixels, kWidth, ScreenOf(node->TransformPoint(p.sample)));
    const int channels[] = {c.r, c.g, c.b};
    SCOPED_TRACE(std::string(Primitives::Name(p.type)) + " " + Show(c));
    for (int k = 0; k < 3; ++k) {
      if (k != p.dominant) {
        EXPECT_GT(channels[p.dominant], channels[k] + 60);
      }
    }
  }
  // Lighting: the box's lit and unlit faces differ; neither is black nor the flat colour.
  const Rgba centre = PixelAt(pixels, kWidth, {kWidth / 2, kHeight / 2});
  EXPECT_GT(centre.r, 80) << Show(centre);

  // The corners are sky, never the clear colour: blue above, darker below.
  const Rgba top = PixelAt(pixels, kWidth, {2, kHeight - 3});
  const Rgba bottom = PixelAt(pixels, kWidth, {kWidth - 3, 2});
  EXPECT_GT(top.b, top.r + 20) << Show(top);
  EXPECT_GT(top.b, top.g) << Show(top);
  EXPECT_FALSE(top.r > 200 && top.b > 200 && top.g < 50) << Show(top);
  EXPECT_LT(bottom.b + bottom.g + bottom.r, top.b + top.g + top.r) << Show(bottom);
  EXPECT_FALSE(bottom.r > 200 && bottom.b > 200 && bottom.g < 50) << Show(bottom);

  // The beam: yellow where nothing stands in front of it.
  const Rgba beam = PixelAt(pixels, kWidth, ScreenOf({-1.7f, 1.6f, 0}));
  EXPECT_GT(beam.r, 200) << Show(beam);
  EXPECT_GT(beam.g, 180) << Show(beam);
  EXPECT_LT(beam.b, 120) << Show(beam);

  // The particles add white light over the sky.
  const Rgba puff = PixelAt(pixels, kWidth, ScreenOf({0, 2.8f, 0}));
  EXPECT_GT(puff.r, 180) << Show(puff);
  EXPECT_GT(puff.g, 180) << Show(puff);

  // Stars: the sky holds some pixels much brighter than the gradient around them.
  int stars = 0;
  for (int y = kHeight - 120; y < kHeight; ++y) {
    for (int x = 0; x < 80; ++x) {
      const Rgba c = PixelAt(pixels, kWidth, {x, y});
      if (c.r > 120 && c.g > 120) ++stars;
    }
  }
  EXPECT_GT(stars, 0);

  // The same frame as a PNG, top row first.
  const std::string path = (std::filesystem::current_path() / "render_scene.png").string();
  ASSERT_TRUE(WriteFramebufferPng(path, kWidth, kHeight));
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  for (glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(kWidth / 2, kHeight / 2), glm::ivec2(kWidth - 3, kHeight - 3)}) {
    const size_t gl = (static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)) * 4;
    const size_t file = (static_cast<size_t>(kHeight - 1 - p.y) * kWidth + static_cast<size_t>(p.x)) * 4;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(png[file + k], pixels[gl + k]);
  }
  stbi_image_free(png);
  std::printf("scene written to %s\n", path.c_str());

  const FrameStats& stats = Gfx().GetStats();
  EXPECT_EQ(stats.meshes, 8);
  EXPECT_EQ(stats.lines, 1);
  EXPECT_EQ(stats.particles, 3);
}

TEST_F(SceneRender, BatchesSharedMaterialsAndSkipsWhatIsOutOfView) {
  Scene& scene = app.scenes.GetActiveScene();
  auto shared = Material::MakeLit({0.8f, 0.8f, 0.8f, 1});
  for (int i = 0; i < 50; ++i) {
    Node& n = scene.CreateNode("Crate");
    n.SetPosition({static_cast<float>(i % 10) * 0.3f - 1.5f, static_cast<float>(i / 10) * 0.3f, 3.0f});
    n.SetLocalScale(glm::vec3(0.2f));
    n.AddComponent<MeshRenderer>(PrimitiveType::Box, shared);
  }
  for (int i = 0; i < 20; ++i) {
    scene.CreateNode("Behind").AddComponent<MeshRenderer>(PrimitiveType::Sphere, shared);
    scene.GetRoot(scene.GetRootCount() - 1)->SetPosition({0, 0, -20});
  }
  Gfx().Render(app.scenes, {kWidth, kHeight});
  const FrameStats& stats = Gfx().GetStats();
  EXPECT_EQ(stats.meshes, 8 + 50);
  EXPECT_EQ(stats.culled, 20);
  // Sky + 7 props + planet + line + particles: the 50 crates join the red box, the same mesh
  // with a material that differs only in its colour.
  EXPECT_EQ(stats.drawCalls, 1 + 7 + 1 + 1 + 1);
}

// Boxes side by side: those whose materials differ only in colour or emission share one draw and
// each still shows its own colour; a material that differs in anything else is a draw of its own.
TEST_F(RenderFixture, MaterialsDifferingOnlyInColourShareADraw) {
  App app;
  Scene& scene = app.scenes.GetActiveScene();
  Node& camNode = scene.CreateNode("Main Camera");
  camNode.SetTag("MainCamera");
  camNode.SetPosition({0, 0, -6});
  Camera& camera = camNode.AddComponent<Camera>();
  camera.clearColor = {0, 0, 0, 1};
  scene.CreateNode("Sun").SetEulerAngles({0, 0, 0});  // straight ahead: faces toward the camera are lit
  scene.GetRoot(scene.GetRootCount() - 1)->AddComponent<Light>();
  struct Case {
    const char* what;
    std::function<void(Material&)> change;  // from a plain lit red
    bool joins;
    int dominant;  // 0 red, 1 green, 2 blue
  };
  const Case cases[] = {
      {"the plain red", [](Material&) {}, true, 0},
      {"another colour",
       [](Material& m) {
         m.color = {0.1f, 0.9f, 0.1f, 1};
       },
       true, 1},
      {"an emission",
       [](Material& m) {
         m.color = {0, 0, 0, 1}, m.emission = {0.1f, 0.2f, 0.9f};
       },
       true, 2},
      {"another smoothness", [](Material& m) { m.smoothness = 0.9f; }, false, 0},
      {"unlit",
       [](Material& m) {
         m.shader = ShaderKind::Unlit, m.color = {0.1f, 0.2f, 0.9f, 1};
       },
       false, 2},
  };
  const int count = static_cast<int>(std::size(cases));
  std::vector<Node*> boxes;
  for (int i = 0; i < count; ++i) {
    Node& n = scene.CreateNode("Box");
    n.SetPosition({static_cast<float>(i) * 1.2f - 2.4f, 0, 0});
    n.SetLocalScale(glm::vec3(0.8f));
    auto material = Material::MakeLit({0.9f, 0.1f, 0.1f, 1});
    cases[i].change(*material);
    n.AddComponent<MeshRenderer>(PrimitiveType::Box, material);
    boxes.push_back(&n);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Gfx().Render(app.scenes, {kWidth, kHeight});
  int separate = 0;
  for (const Case& c : cases) separate += c.joins ? 0 : 1;
  EXPECT_EQ(Gfx().GetStats().drawCalls, 1 + separate);
  const auto pixels = ReadFramebufferRgba(kWidth, kHeight);
  for (int i = 0; i < count; ++i) {
    const Rgba p =
        PixelAt(pixels, kWidth, glm::vec2(camera.WorldToScreenPoint(boxes[i]->GetPosition(), {kWidth, kHeight})));
    const int channels[] = {p.r, p.g, p.b};
    for (int k = 0; k < 3; ++k) {
      if (k == cases[i].dominant) continue;
      EXPECT_GT(channels[cases[i].dominant], channels[k] + 40) << cases[i].what << " " << Show(p);
    }
  }
}

// The sky is kept as a picture while the camera stands still: the kept picture is the sky as
// drawn anew, a turned camera or a changed sky draws it again, and a frame with nothing but sky
// shows it whole.
TEST_F(SceneRender, TheKeptSkyIsTheSkyDrawnAnew) {
  for (Node* n : {app.scenes.GetActiveScene().Find("Main Camera"), app.scenes.GetActiveScene().Find("Sky")})
    ASSERT_NE(n, nullptr);
  // Only sky in view: the props are moved out of it.
  for (int i = 0; i < app.scenes.GetActiveScene().GetRootCount(); ++i) {
    Node* n = app.scenes.GetActiveScene().GetRoot(i);
    if (n->GetComponent<MeshRenderer>() || n->GetComponent<LineRenderer>() || n->GetComponent<ParticleSystem>())
      n->SetActive(false);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Gfx().Render(app.scenes, {kWidth, kHeight});
  const auto first = ReadFramebufferRgba(kWidth, kHeight);
  Gfx().Render(app.scenes, {kWidth, kHeight});
  EXPECT_EQ(ReadFramebufferRgba(kWidth, kHeight), first) << "the kept picture";
  EXPECT_EQ(Gfx().GetStats().drawCalls, 1);

  Node& cam = *app.scenes.GetActiveScene().Find("Main Camera");
  cam.SetEulerAngles({-30, 15, 0});
  Gfx().Render(app.scenes, {kWidth, kHeight});
  const auto turned = ReadFramebufferRgba(kWidth, kHeight);
  EXPECT_NE(turned, first);
  cam.SetEulerAngles({0, 0, 0});
  Gfx().Render(app.scenes, {kWidth, kHeight});
  EXPECT_EQ(ReadFramebufferRgba(kWidth, kHeight), first) << "the same view, the same sky";

  Skybox& sky = *app.scenes.GetActiveScene().Find("Sky")->GetComponent<Skybox>();
  sky.material = Material::MakeSky({0.4f, 0.05f, 0.05f}, {0.6f, 0.3f, 0.2f}, {0.1f, 0.02f, 0.02f}, 0.0f);
  Gfx().Render(app.scenes, {kWidth, kHeight});
  const Rgba top = PixelAt(ReadFramebufferRgba(kWidth, kHeight), kWidth, {2, kHeight - 3});
  EXPECT_GT(top.r, top.b + 20) << "the new sky, not the kept one: " << Show(top);
}

// Round shapes far away are drawn with fewer facets; close up, with all of them. The camera
// sees the same shapes either way.
TEST_F(SceneRender, FarShapesAreDrawnWithFewerTriangles) {
  const auto full = Primitives::Get(PrimitiveType::Sphere);
  ASSERT_EQ(full->lods.size(), 4u);
  Node& ball = ShapeAlone("Ball", PrimitiveType::Sphere);
  struct Case {
    float distance;
    const Mesh* expected;
  } cases[] = {{1.5f, full.get()},
               {25.0f, full->lods[0].mesh.get()},
               {60.0f, full->lods[1].mesh.get()},
               {150.0f, full->lods[2].mesh.get()},
               {400.0f, full->lods[3].mesh.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    ball.SetPosition({0, 0.5f, -7.0f + c.distance});
    Gfx().Render(app.scenes, {kWidth, kHeight});
    EXPECT_EQ(Gfx().GetStats().meshes, 1);
    // The sky's triangle, the line's two and the particles' six besides the ball's.
    EXPECT_EQ(Gfx().GetStats().triangles, static_cast<int>(c.expected->indices.size() / 3) + 1 + 2 + 6);
  }
  EXPECT_LT(full->lods[1].mesh->indices.size(), full->indices.size() / 4);
  // Each step coarser than the one before, and every shape's versions alike in that.
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::Torus,
                             PrimitiveType::Capsule}) {
    const auto mesh = Primitives::Get(type);
    SCOPED_TRACE(Primitives::Name(type));
    ASSERT_GE(mesh->lods.size(), 3u);
    size_t previous = mesh->indices.size();
    float below = 1.0f;
    for (const MeshLod& lod : mesh->lods) {
      EXPECT_LT(lod.mesh->indices.size(), previous);
      EXPECT_LT(lod.below, below);
      EXPECT_FALSE(lod.mesh->indices.empty());
      previous = lod.mesh->indices.size();
      below = lod.below;
    }
  }
}

// How many facets a round shape gets follows the size of what is round in it, whatever its
// length: a long thin rod is as coarse as a thin short one, a wide flat disc as fine as a ball of
// its width, and turning them changes nothing.
TEST_F(SceneRender, FacetsFollowTheRoundSizeNotTheLength) {
  const auto cylinder = Primitives::Get(PrimitiveType::Cylinder);
  ASSERT_EQ(cylinder->lods.size(), 3u);
  Node& shape = ShapeAlone("Shape", PrimitiveType::Cylinder);
  struct Case {
    const char* what;
    glm::vec3 scale;
    glm::vec3 euler;
    const Mesh* expected;
  } cases[] = {
      // 30 units away: a ball 1 across spans 0.029 of the view's height (between the coarse
      // and the medium steps), 0.1 across 0.0029 (below the tiny step), 4 across 0.115.
      {"a rod 0.1 thick and 24 long", {0.1f, 12.0f, 0.1f}, {0, 0, 0}, cylinder->lods[2].mesh.get()},
      {"the rod lying across the view", {0.1f, 12.0f, 0.1f}, {0, 0, 90}, cylinder->lods[2].mesh.get()},
      {"the rod pointing away", {0.1f, 12.0f, 0.1f}, {90, 0, 0}, cylinder->lods[2].mesh.get()},
      {"a short rod as thick", {0.1f, 0.5f, 0.1f}, {0, 0, 0}, cylinder->lods[2].mesh.get()},
      {"a drum 1 across", {1.0f, 1.0f, 1.0f}, {0, 0, 0}, cylinder->lods[0].mesh.get()},
      {"a disc 4 across and thin", {4.0f, 0.02f, 4.0f}, {0, 0, 0}, cylinder.get()},
      {"the disc facing the camera", {4.0f, 0.02f, 4.0f}, {90, 0, 0}, cylinder.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shape.SetPosition({0, 0.5f, 23.0f});
    shape.SetLocalScale(c.scale);
    shape.SetEulerAngles(c.euler);
    Gfx().Render(app.scenes, {kWidth, kHeight});
    EXPECT_EQ(Gfx().GetStats().meshes, 1);
    // The sky's triangle, the line's two and the particles' six besides the shape's.
    EXPECT_EQ(Gfx().GetStats().triangles, static_cast<int>(c.expected->indices.size() / 3) + 1 + 2 + 6);
  }
}

TEST_F(SceneRender, TransparentAndInactiveRenderers) {
  Scene& scene = app.scenes.GetActiveScene();
  // A half-transparent white pane in front of the red box turns it pink; a switched-off black
  // one and a disabled black one change nothing.
  Node& pane = scene.CreateNode("Pane");
  pane.SetPosition({0, 0, -1.5f});
  pane.SetLocalScale({0.6f, 0.6f, 0.05f});
  pane.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeUnlit({1, 1, 1, 0.5f}, BlendMode::Transparent));
  Node& off = scene.CreateNode("Off");
  off.SetPosition({0, 0, -2.0f});
  off.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeUnlit({0, 0, 0, 1}));
  off.SetActive(false);
  Node& disabled = scene.CreateNode("Disabled");
  disabled.SetPosition({0, 0, -2.5f});
  disabled.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeUnlit({0, 0, 0, 1})).SetEnabled(false);
  Gfx().Render(app.scenes, {kWidth, kHeight});
  const Rgba c = PixelAt(ReadFramebufferRgba(kWidth, kHeight), kWidth, ScreenOf({0, 0, -1.5f}));
  EXPECT_GT(c.r, 180) << Show(c);
  EXPECT_GT(c.g, 110) << Show(c);
  EXPECT_LT(c.g, c.r) << Show(c);
}

TEST_F(RenderFixture, ModelRendersIntoATextureWithClearSurroundings) {
  // A template, never placed in a scene: an orange hull with a blue fin on top, off the origin.
  Node model("Ship");
  model.SetPosition({40, -3, 12});
  model.AddComponent<MeshRenderer>(PrimitiveType::Capsule, Material::MakeLit({1.0f, 0.5f, 0.1f, 1}));
  Node& fin = model.CreateChild("Fin");
  fin.SetLocalPosition({0, 1.1f, 0});
  fin.SetLocalScale({0.1f, 0.5f, 0.6f});
  fin.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeLit({0.1f, 0.3f, 1.0f, 1}));
  Node& hidden = model.CreateChild("Hidden");
  hidden.SetLocalPosition({0, -3.0f, 0});
  hidden.AddComponent<MeshRenderer>(PrimitiveType::Sphere, Material::MakeLit({0, 1, 0, 1}));
  hidden.SetActive(false);

  GLint viewportBefore[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewportBefore);
  auto icon = Gfx().RenderToTexture(model, {96, 128}, ModelView{0.0f, 0.0f, 30.0f, 1.1f, glm::vec4(0.0f)});
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->GetWidth(), 96);
  EXPECT_EQ(icon->GetHeight(), 128);
  GLint viewportAfter[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewportAfter);
  EXPECT_EQ(std::vector<GLint>(viewportBefore, viewportBefore + 4),
            std::vector<GLint>(viewportAfter, viewportAfter + 4));

  const auto pixels = icon->ReadRgba();
  ASSERT_EQ(pixels.size(), 96u * 128u * 4u);
  const Rgba centre = PixelAt(pixels, 96, {48, 64});
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.r, centre.b + 60) << Show(centre);
  for (glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(94, 1), glm::vec2(1, 126), glm::vec2(94, 126)}) {
    EXPECT_EQ(PixelAt(pixels, 96, corner).a, 0) << corner.x << "," << corner.y;
  }
  // The fin shows above the middle, the switched-off child nowhere; the model fills the frame.
  int blue = 0, green = 0, covered = 0;
  int topMost = 0, bottomMost = 128;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 96; ++x) {
      const Rgba c = PixelAt(pixels, 96, {x, y});
      if (c.a == 0) continue;
      ++covered;
      topMost = std::max(topMost, y);
      bottomMost = std::min(bottomMost, y);
      if (c.b > c.r + 60 && y > 64) ++blue;
      if (c.g > c.r + 60 && c.g > c.b + 60) ++green;
    }
  }
  EXPECT_GT(blue, 20);
  EXPECT_EQ(green, 0);
  EXPECT_GT(topMost - bottomMost, 70);
  EXPECT_GT(covered, 96 * 128 / 8);

  // Kept as a PNG beside the test for a look.
  const std::string path = (std::filesystem::current_path() / "render_icon.png").string();
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < 128; ++y) {
    std::copy_n(pixels.begin() + static_cast<long>((127 - y) * 96 * 4), 96 * 4,
                flipped.begin() + static_cast<long>(y * 96 * 4));
  }
  EXPECT_NE(stbi_write_png(path.c_str(), 96, 128, 4, flipped.data(), 96 * 4), 0);
}

}  // namespace
}  // namespace dy
