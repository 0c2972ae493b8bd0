// Frame cost of the scene renderer under the machine's GL (llvmpipe under Xvfb): a bare
// clear-and-swap frame beside scenes of lit meshes, with materials shared (batched) or each
// renderer's own copy (one draw per mesh), and beside the game's main scene fully built on a level
// with the drift field at its caps, drawn with its UI at the window's 540x960. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/calendar/Calendar.h"
#include "platform/calendar/DateTime.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Skybox.h"
#include "platform/render/Window.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "station/BuildingsManager.h"
#include "support/BusyStation.h"
#include "support/HeadlessGame.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

// Processor time of every thread of the program (the GL driver's raster threads too), in ms: the
// frame's whole work, which a busy machine stretches less than the wall time.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
}

// Reports the process's processor time per iteration since `startMs`.
void CountWork(benchmark::State& state, double startMs) {
  state.counters["all_threads_cpu_ms"] =
      (ProcessCpuMs() - startMs) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

struct Context {
  std::unique_ptr<Window> window;
  std::shared_ptr<Graphics> graphics;
};

Context& GetContext() {
  static Context context = [] {
    Context c;
    WindowOptions options;
    options.visible = false;
    options.vsync = false;
    c.window = Window::Create(options);
    if (c.window) c.graphics = Graphics::Create();
    return c;
  }();
  return context;
}

// `count` primitives on a grid in front of the camera, under a sky, with a light.
void BuildScene(App& app, int count, bool ownMaterials) {
  Scene& scene = app.scenes.GetActiveScene();
  Node& cam = scene.CreateNode("Main Camera");
  cam.SetTag("MainCamera");
  cam.SetPosition({0, 6, -16});
  cam.SetEulerAngles({20, 0, 0});
  cam.AddComponent<Camera>();
  scene.CreateNode("Sun").AddComponent<Light>();
  scene.CreateNode("Sky").AddComponent<Skybox>().material =
      Material::MakeSky({0.05f, 0.1f, 0.4f}, {0.25f, 0.35f, 0.6f}, {0.02f, 0.02f, 0.06f}, 0.5f);
  const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                 PrimitiveType::Capsule, PrimitiveType::Torus};
  std::vector<std::shared_ptr<Material>> palette;
  for (int i = 0; i < 8; ++i) palette.push_back(Material::MakeLit({0.3f + 0.08f * i, 0.5f, 0.9f - 0.1f * i, 1}));
  for (int i = 0; i < count; ++i) {
    Node& n = scene.CreateNode("Part");
    n.SetPosition(
        {static_cast<float>(i % 10) - 4.5f, static_cast<float>((i / 10) % 5), static_cast<float>(i / 50) * 2.0f});
    n.SetLocalScale(glm::vec3(0.7f));
    auto& r = n.AddComponent<MeshRenderer>(types[i % 5], palette[static_cast<size_t>(i % 8)]);
    if (ownMaterials) r.SetColor({0.5f, 0.5f, 0.5f + 0.001f * static_cast<float>(i), 1});
  }
}

void BM_ClearAndSwap(benchmark::State& state) {
  Context& c = GetContext();
  if (!c.graphics) {
    state.SkipWithError("no GL context (run under xvfb-run)");
    return;
  }
  const glm::ivec2 size = c.window->GetFramebufferSize();
  const double start = ProcessCpuMs();
  for (auto _ : state) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    c.window->SwapBuffers();
  }
  glFinish();
  CountWork(state, start);
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
  Context& c = GetContext();
  if (!c.graphics) {
    state.SkipWithError("no GL context (run under xvfb-run)");
    return;
  }
  App app;
  BuildScene(app, static_cast<int>(state.range(0)), state.range(1) != 0);
  const glm::ivec2 size = c.window->GetFramebufferSize();
  for (auto _ : state) {
    c.graphics->Render(app.scenes, size);
    c.window->SwapBuffers();
  }
  glFinish();
  state.counters["draws"] = c.graphics->GetStats().drawCalls;
  state.counters["meshes"] = c.graphics->GetStats().meshes;
}
// {meshes, own material per renderer}; 0 meshes = the sky alone
BENCHMARK(BM_Frame)->Args({0, 0})->Args({40, 0})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

// A screen canvas of `count` sprite quads in rows, as a busy menu page would have.
void BuildUi(App& app, int count) {
  Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<CanvasScaler>().matchWidthOrHeight = 1.0f;
  const char* sprites[] = {"RowBg", "Coin", "ButtonGreen", "Diamond", "Badge"};
  for (int i = 0; i < count; ++i) {
    Node& quad = canvas.CreateChild("Quad");
    auto& rect = quad.AddComponent<RectTransform>();
    rect.SetSize({180.0f, 70.0f});
    rect.SetAnchoredPosition({static_cast<float>(i % 5) * 200.0f - 400.0f, static_cast<float>(i / 5) * 45.0f - 880.0f});
    auto& image = quad.AddComponent<Image>();
    image.SetSprite(app.ui->GetSprite(sprites[i % 5]));
  }
}

// The game's frame as the player sees it: 40 lit meshes under a sky with 200 UI quads over them.
void BM_FrameWithUi(benchmark::State& state) {
  Context& c = GetContext();
  if (!c.graphics) {
    state.SkipWithError("no GL context (run under xvfb-run)");
    return;
  }
  App app;
  app.ui = std::make_shared<UiSystem>();
  GameSprites::AddTo(app.ui->GetSprites());
  BuildScene(app, 40, false);
  BuildUi(app, static_cast<int>(state.range(0)));
  const glm::ivec2 size = c.window->GetFramebufferSize();
  for (auto _ : state) {
    c.graphics->Render(app.scenes, size);
    app.ui->Render(app.scenes, size);
    c.window->SwapBuffers();
  }
  glFinish();
  app.ui->ReleaseGraphics();
}
BENCHMARK(BM_FrameWithUi)->Arg(200)->Unit(benchmark::kMillisecond);

// The day's sign-in as claimed on the game's clock, so that its page does not cover the station.
void ClaimTodaysSignIn(PreferenceStore& prefs, const App& app) {
  const DateTime today = app.calendar ? app.calendar->UtcNow() : DateTime();
  prefs.SetString(std::string(Data::SignInTime),
                  nlohmann::json{{"signInTime", today.Format(DateTime::kDatePattern)}, {"cumulativeNum", 1}}.dump());
}

// The main scene of a level fully built, busy, drawn frame after frame with the game running: the
// station as the player looks at it, no page open (`range(1)` 1: with the day's sign-in page over
// it, as at the first start of a day).
void BM_GameFrame(benchmark::State& state) {
  Context& c = GetContext();
  if (!c.graphics) {
    state.SkipWithError("no GL context (run under xvfb-run)");
    return;
  }
  bench::HeadlessGame game;
  game.app.graphics = c.graphics;
  game.app.screenSize = c.window->GetFramebufferSize();
  const int level = static_cast<int>(state.range(0));
  bench::StoreFullyBuilt(*game.app.records, level);
  LocalData::levelName = level;
  LocalData::gameInit = true;
  if (state.range(1) == 0) ClaimTodaysSignIn(*game.app.prefs, game.app);
  game.OpenMain();
  if (BuildingsManager::Instance() == nullptr || !bench::KeepBusy()) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  // A few frames first: the camera glides in and the meshes reach the GPU.
  for (int i = 0; i < 30; ++i) game.app.Tick(bench::kFrame);
  int frames = 0;
  const double start = ProcessCpuMs();
  for (auto _ : state) {
    if (++frames % 60 == 0) {
      state.PauseTiming();
      bench::KeepBusy();
      state.ResumeTiming();
    }
    game.app.Tick(bench::kFrame);
    c.window->SwapBuffers();
  }
  // BENCH_FRAME_PNG=DIR keeps the last frame as DIR/level-N[-signin].png, to compare pictures
  // before and after a change to the renderer.
  if (const char* dir = std::getenv("BENCH_FRAME_PNG"); dir != nullptr && *dir != '\0') {
    game.app.Tick(bench::kFrame);
    const glm::ivec2 size = c.window->GetFramebufferSize();
    WriteFramebufferPng(
        std::string(dir) + "/level-" + std::to_string(level) + (state.range(1) != 0 ? "-signin" : "") + ".png", size.x,
        size.y);
  }
  glFinish();
  CountWork(state, start);
  const FrameStats& stats = c.graphics->GetStats();
  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.meshes;
  state.counters["culled"] = stats.culled;
  game.app.ui->ReleaseGraphics();
  game.app.scenes.Clear();
  game.app.graphics.reset();
}
// {level, sign-in page open}
BENCHMARK(BM_GameFrame)->Args({1, 0})->Args({5, 0})->Args({5, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dy
