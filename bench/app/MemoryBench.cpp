// Peak memory (the high-water mark of the resident set) of the game as the player runs it, beside a
// bare GL program's in the same run: a window of 540x960 cleared and shown frame after frame; the
// same window drawing one triangle with one trivial shader (what any drawing costs under a
// software driver, whose shader compiler and its code pages come in with the first draw); the
// windowed game on a fully built level, booted from its save and played for some seconds, every
// frame drawn and shown; and the headless game on the same save. Each is a child process of its
// own (a peak is the whole process's), forked before this program has made any thread or context.
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"
#include "app/Session.h"
#include "app/StartupWork.h"
#include "core/Data.h"
#include "platform/calendar/DateTime.h"
#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "support/BusyStation.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough for the boot scene, the main scene's load and its first pages.
constexpr int kGameFrames = 420;
constexpr int kBareFrames = 120;

// Exit codes of a child that could not do its part.
constexpr int kNoWindow = 10;
constexpr int kNotMain = 11;
constexpr int kNoShader = 12;

WindowOptions GameWindow() {
  WindowOptions options;
  options.visible = true;
  options.vsync = false;
  return options;
}

// Runs `work` in a child process; its peak resident set in MB, or a negative exit code.
template <class Work>
double PeakOfChild(Work work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work());
  if (pid < 0) return -1.0;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return -1.0;
  if (!WIFEXITED(status)) return -2.0;
  if (WEXITSTATUS(status) != 0) return -static_cast<double>(WEXITSTATUS(status));
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

int BareGl() {
  std::unique_ptr<Window> window = Window::Create(GameWindow());
  if (!window) return kNoWindow;
  for (int i = 0; i < kBareFrames; ++i) {
    window->PollEvents();
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->SwapBuffers();
  }
  glFinish();
  return 0;
}

GLuint CompileShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  return ok == GL_TRUE ? shader : 0;
}

int OneShaderGl() {
  std::unique_ptr<Window> window = Window::Create(GameWindow());
  if (!window) return kNoWindow;
  const GLuint vs = CompileShader(GL_VERTEX_SHADER,
                                  "#version 300 es\nlayout(location = 0) in vec2 aPos;\n"
                                  "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n");
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER,
                                  "#version 300 es\nprecision mediump float;\nout vec4 oColor;\n"
                                  "void main() { oColor = vec4(0.9, 0.6, 0.2, 1.0); }\n");
  if (vs == 0 || fs == 0) return kNoShader;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) return kNoShader;
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const float triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
  glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  for (int i = 0; i < kBareFrames; ++i) {
    window->PollEvents();
    glClearColor(0.1f, 0.1f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    window->SwapBuffers();
  }
  glFinish();
  return 0;
}

// A save on `level` with every building at its last level, past the first run.
void PrepareSave(const std::filesystem::path& dir, int level) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto database = std::make_shared<Database>(SaveFilePath(dir));
  PreferenceStore prefs(database);
  prefs.SetInt(std::string(Data::GameInit), 1);
  prefs.SetInt(std::string(Data::LevelName), level);
  RecordStore records(database);
  bench::StoreFullyBuilt(records, level);
}

int Game(const std::filesystem::path& dir, bool windowed) {
  Log::SetQuiet(true);
  Options options;
  options.dataDir = dir.string();
  options.headless = !windowed;
  std::shared_ptr<StartupWork> work = StartupWork::Begin();
  std::unique_ptr<Window> window;
  if (windowed) {
    window = Window::Create(GameWindow());
    if (!window) return kNoWindow;
  }
  Session session(options, dir, *DateTime::ParseIso8601("2026-12-22T10:00:00Z"), window.get(), std::move(work));
  session.SetDrawing(windowed);
  session.Start();
  for (int i = 0; i < kGameFrames; ++i) {
    if (window) window->PollEvents();
    session.Tick(kFrame);
    if (window) window->SwapBuffers();
  }
  if (window) glFinish();
  const bool inMain = session.GetApp().scenes.GetActiveScene().GetName() == "Main";
  return inMain ? 0 : kNotMain;
}

bool Report(benchmark::State& state, const char* name, double mb) {
  if (mb < 0) {
    state.SkipWithError(
        (std::string(name) + " failed (exit " + std::to_string(static_cast<int>(-mb)) + "; a window needs xvfb-run)")
            .c_str());
    return false;
  }
  state.counters[name] = mb;
  return true;
}

// One iteration: the bare program, the one-shader program, then the game windowed and headless on level `range(0)`.
void BM_PeakMemory(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driftyard-memory-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    const double bare = PeakOfChild(BareGl);
    const double oneShader = PeakOfChild(OneShaderGl);
    PrepareSave(dir, level);
    const double windowed = PeakOfChild([&dir] { return Game(dir, true); });
    PrepareSave(dir, level);
    const double headless = PeakOfChild([&dir] { return Game(dir, false); });
    if (!Report(state, "bare_gl_mb", bare) || !Report(state, "one_shader_gl_mb", oneShader) ||
        !Report(state, "windowed_mb", windowed) || !Report(state, "headless_mb", headless))
      break;
    state.counters["windowed_to_bare"] = windowed / bare;
    state.counters["one_shader_to_bare"] = oneShader / bare;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PeakMemory)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace dy
