// The windowed game's start as the player waits for it: from nothing to the boot scene's first
// drawn frame on the screen (a window of 540x960, the game's facilities, its sounds, sprites,
// templates and icons, the save opened, the boot scene built, drawn and presented), beside a bare
// GL program's start (a window, one clear, one swap) in the same run. Run under xvfb-run. Each iteration is a whole
// start and is timed whole; the very first makes a new save, the others open it as a returning player's start does.
// The process's own start (loading the program and its libraries) comes on top in both. A start is a fraction of a
// second of many threads' work, which a busy machine stretches: each is repeated and reported by its median and its
// least, the figure least moved by other programs.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "app/Options.h"
#include "app/Session.h"
#include "app/StartupWork.h"
#include "platform/calendar/DateTime.h"
#include "platform/log/Log.h"
#include "platform/render/Window.h"

namespace dy {
namespace {

WindowOptions GameWindow() {
  WindowOptions options;
  options.visible = true;
  options.vsync = false;
  return options;
}

void BM_BareGlFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<Window> window = Window::Create(GameWindow());
    if (!window) {
      state.SkipWithError("no window (run under xvfb-run)");
      return;
    }
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->SwapBuffers();
    glFinish();
  }
}
// The median and the least of the repetitions.
void Repeated(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_BareGlFirstFrame)->Apply(Repeated);

// The save of this program's starts, made by the first and removed when the program ends.
struct SaveDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("driftyard-start-bench-" + std::to_string(::getpid()));
  SaveDir() { std::filesystem::remove_all(path); }
  ~SaveDir() { std::filesystem::remove_all(path); }
};

void BM_GameFirstFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  static const SaveDir save;
  const std::filesystem::path& dir = save.path;
  for (auto _ : state) {
    Options options;
    options.dataDir = dir.string();
    // As the program does: the start-up work is begun before the window opens.
    std::shared_ptr<StartupWork> work = StartupWork::Begin();
    std::unique_ptr<Window> window = Window::Create(GameWindow());
    if (!window) {
      state.SkipWithError("no window (run under xvfb-run)");
      return;
    }
    {
      Session session(options, dir, *DateTime::ParseIso8601("2026-12-22T10:00:00Z"), window.get(), std::move(work));
      session.Start();
      session.Tick(1.0f / 60.0f);
      window->SwapBuffers();
      glFinish();
      state.PauseTiming();
    }
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameFirstFrame)->Apply(Repeated);

}  // namespace
}  // namespace dy
