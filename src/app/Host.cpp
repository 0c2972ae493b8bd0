#include "app/Host.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/BalanceReport.h"
#include "app/Gestures.h"
#include "app/SaveTransfer.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/StartupWork.h"
#include "app/WebHost.h"
#include "app/autoplay/Autoplay.h"
#include "platform/app/HeapRelease.h"
#include "platform/assets/AssetLocator.h"
#include "platform/calendar/Calendar.h"
#include "platform/calendar/ManualClock.h"
#include "platform/calendar/SystemClock.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/log/Utf8.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/store/DataDir.h"
#include "platform/store/PreferenceStore.h"

namespace dy {
namespace {

constexpr const char* kAssetsVariable = "DRIFTYARD_ASSETS";

bool WriteJson(const std::string& path, const nlohmann::json& json) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << json.dump(1) << '\n';
  return static_cast<bool>(out);
}

// Messages quote paths and script words, which may hold any bytes: shown escaped, as log lines are.
void Complain(const std::string& message) { std::fprintf(stderr, "driftyard: %s\n", EscapeBytes(message).c_str()); }

// A script is a file: a directory reads as nothing and a device or pipe may never end.
std::string ReadScript(const std::string& path, std::string& text) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "cannot read the script " + path;
  if (!std::filesystem::is_regular_file(status)) return "the script " + path + " is not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the script " + path;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return "cannot read the script " + path;
  text = s.str();
  return {};
}

// Drives one session through a script; a failing command stops it with the line's number. In a
// window, `present` shows each frame once it is made.
class ScriptRunner {
 public:
  ScriptRunner(Session& session, Gestures& fingers) : session_(session), fingers_(fingers) {}

  // Empty on success, else the message naming the line.
  std::string Run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
      std::string error = Execute(c);
      if (!error.empty()) return "line " + std::to_string(c.line) + ": " + error;
    }
    return {};
  }

 private:
  Input& GetInput() { return *session_.GetApp().input; }

  std::string Execute(const ScriptCommand& c) {
    using Op = ScriptCommand::Op;
    switch (c.op) {
      case Op::Wait:
        fingers_.Wait(c.numbers[0]);
        return {};
      case Op::Frames:
        fingers_.Frames(c.integer);
        return {};
      case Op::Tap:
        return TapPath(c.text);
      case Op::TapAt:
        fingers_.Tap({c.numbers[0], c.numbers[1]});
        return {};
      case Op::Drag:
        fingers_.Drag({c.numbers[0], c.numbers[1]}, {c.numbers[2], c.numbers[3]}, c.integer);
        return {};
      case Op::Pinch:
        fingers_.Pinch(static_cast<float>(c.numbers[0]), c.integer);
        return {};
      case Op::Key:
        GetInput().InjectKeyDown(KeyFromName(c.text));
        fingers_.Frames(1);
        return {};
      case Op::ClockAdd:
        return session_.MoveClock(c.numbers[0]) ? "" : "the clock is not the host's";
      case Op::ClockSet:
        return SetClock(c.text);
      case Op::Restart:
        session_.Restart();
        return {};
      case Op::SetInt:
        return Prefs() && Prefs()->SetInt(c.text, static_cast<int>(c.integer))
                   ? ""
                   : "the preference store cannot be written";
      case Op::SetText:
        return Prefs() && Prefs()->SetString(c.text, c.value) ? "" : "the preference store cannot be written";
      case Op::Del:
        if (!Prefs()) return "the preference store cannot be written";
        Prefs()->DeleteKey(c.text);
        return {};
      case Op::Dump:
        return WriteJson(c.text, session_.Dump()) ? "" : "cannot write " + c.text;
      case Op::AdsFill:
        return World({.adFill = c.integer != 0});
      case Op::AdsLatency:
        return World({.adLatency = static_cast<float>(c.numbers[0])});
      case Op::AdsLength:
        return World({.adLength = static_cast<float>(c.numbers[0])});
      case Op::Network:
        return World({.networkReachable = c.integer != 0});
    }
    return "unknown command";
  }

  PreferenceStore* Prefs() { return session_.GetApp().prefs.get(); }

  std::string World(const Session::World& change) {
    return session_.SetWorld(change) ? "" : "the ad service is not the local ad network";
  }

  static Key KeyFromName(const std::string& name) {
    if (name == "F5") return Key::F5;
    if (name == "F6") return Key::F6;
    if (name == "F7") return Key::F7;
    if (name == "F8") return Key::F8;
    return Key::F12;
  }

  std::string TapPath(const std::string& path) {
    Node* node = session_.FindActiveNode(path);
    if (node == nullptr) return "no active node at " + path;
    const std::optional<glm::vec2> at = session_.ScreenPositionOf(*node);
    if (!at) return "the node at " + path + " is not on the screen";
    fingers_.Tap(*at);
    return {};
  }

  std::string SetClock(const std::string& text) {
    const std::optional<DateTime> instant = DateTime::ParseIso8601(text);
    if (!instant) return "not an instant: " + text + " (write 2026-12-23T00:00:00Z)";
    ManualClock* clock = session_.GetApp().calendar->GetManualClock();
    if (clock == nullptr) return "the clock is not the host's";
    clock->Set(*instant);
    return {};
  }

  Session& session_;
  Gestures& fingers_;
};

// The script of the run, parsed; an empty list without one. False, with the message printed,
// when it cannot be read or parsed.
bool ReadScript(const Options& options, std::vector<ScriptCommand>& commands) {
  if (!options.script) return true;
  std::string source;
  if (std::string error = ReadScript(*options.script, source); !error.empty()) {
    Complain(error);
    return false;
  }
  ParsedScript parsed = ParseScript(source, options.dt);
  if (!parsed.error.empty()) {
    Complain(*options.script + ": " + parsed.error);
    return false;
  }
  commands = std::move(parsed.commands);
  return true;
}

// The ledger's record with what the run was.
nlohmann::json ReportOf(const Options& options, const Session& session, const nlohmann::json& autoplay) {
  nlohmann::json report = session.Ledger().ToJson();
  nlohmann::json run = {{"headless", options.headless}, {"dt", options.dt}};
  if (options.seed) run["seed"] = *options.seed;
  if (options.utc) run["utc"] = *options.utc;
  if (options.script) run["script"] = *options.script;
  if (options.autoplay) run["autoplay"] = options.autoplayStyle;
  report["run"] = std::move(run);
  if (!autoplay.is_null()) report["autoplay"] = autoplay;
  return report;
}

// The end of a run: the state dump (with what the autoplay did, when it played), the balance
// report and what was heard, as the options ask.
int Finish(const Options& options, Session& session, const nlohmann::json& autoplay = nullptr) {
  if (options.dump) {
    nlohmann::json dump = session.Dump();
    if (!autoplay.is_null()) dump["autoplay"] = autoplay;
    if (!WriteJson(*options.dump, dump)) {
      Complain("cannot write " + *options.dump);
      return kExitFailure;
    }
  }
  if (options.report) {
    std::string error;
    if (!WriteBalanceReport(*options.report, ReportOf(options, session, autoplay), error)) {
      Complain(error);
      return kExitFailure;
    }
  }
  if (!session.WriteAudioOut()) {
    Complain("cannot write " + *options.audioOut);
    return kExitFailure;
  }
  return kExitOk;
}

// With --autoplay the game plays itself after the script; its summary, or null without it.
nlohmann::json PlayItself(const Options& options, Session& session, Gestures& fingers,
                          std::function<bool()> stopRequested = {}) {
  if (!options.autoplay) return nullptr;
  AutoplaySettings settings;
  settings.style = AutoplayStyleFromName(options.autoplayStyle).value_or(AutoplayStyle::Attentive);
  // A windowed demo without a seed plays differently each time, as the game itself does.
  settings.seed = options.seed.value_or(
      options.headless ? 1 : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (options.autoplayLimit) settings.limit = *options.autoplayLimit;
  Autoplay player(session, fingers, settings);
  player.stopRequested = std::move(stopRequested);
  player.Run();
  return player.Summary();
}

std::optional<DateTime> StartInstant(const Options& options, std::string& error) {
  if (!options.utc) return SystemClock().Now();
  auto instant = DateTime::ParseIso8601(*options.utc);
  if (!instant) error = "--utc needs an instant such as 2026-12-22T10:00:00Z, not " + *options.utc;
  return instant;
}

std::filesystem::path DataDirOf(const Options& options) {
  return options.dataDir ? std::filesystem::path(*options.dataDir) : DefaultDataDir();
}

// The screenshot: the last of --frames more frames, drawn and read back before anything is
// presented. False, said, when it cannot be written.
bool TakeScreenshot(const Options& options, Session& session, Gestures& fingers, Window& window) {
  fingers.Frames(options.frames - 1);
  session.Tick(static_cast<float>(options.dt));
  const glm::ivec2 size = window.GetFramebufferSize();
  if (WriteFramebufferPng(*options.screenshot, size.x, size.y)) return true;
  Complain("cannot write " + *options.screenshot);
  return false;
}

int RunHeadless(const Options& options, DateTime start, std::shared_ptr<StartupWork> work) {
  std::vector<ScriptCommand> commands;
  if (!ReadScript(options, commands)) return kExitBadInput;

  // A screenshot needs a GL context even in a headless run: a hidden window gives one.
  std::unique_ptr<Window> window;
  if (options.screenshot) {
    window = Window::Create({options.windowWidth, options.windowHeight, false, false, "Driftyard"});
    if (!window) {
      std::fprintf(stderr, "driftyard: a screenshot needs a display (try xvfb-run)\n");
      return kExitFailure;
    }
  }
  Session session(options, DataDirOf(options), start, window.get(), std::move(work));
  // Only the frames after the script make the picture: the script's own run undrawn, as fast as
  // the game runs without a display (drawing every frame of a scripted minute in software is
  // most of such a run's time).
  session.SetDrawing(false);
  session.Start();
  Gestures fingers(session, options.dt);
  ScriptRunner runner(session, fingers);
  if (std::string error = runner.Run(commands); !error.empty()) {
    Complain(*options.script + ": " + error);
    return kExitBadInput;
  }
  const nlohmann::json played = PlayItself(options, session, fingers);
  if (options.screenshot) {
    session.SetDrawing(true);
    if (!TakeScreenshot(options, session, fingers, *window)) return kExitFailure;
  }
  return Finish(options, session, played);
}

#ifndef __EMSCRIPTEN__
// The desktop's loop; the browser's frames are driven by the page (WebHost.cpp).
// While the window is minimised or hidden nothing is drawn and the game ticks about this often,
// so that an idle game costs next to nothing; its real-time timers still run.
constexpr double kHiddenTickSeconds = 0.1;
// A frame longer than this (a breakpoint, a stalled machine) counts as this long.
constexpr double kLongestFrame = 0.25;

// Hands the heap's free pages back to the system every half minute of real time, in the window
// only: drawing leaves holes in the heap between the game's own allocations, which otherwise stay
// resident and add up over an hour's play (a headless run, which draws nothing, stays flat).
class HeapReleaseTimer {
 public:
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + kEvery;
    ReleaseFreeHeap();
  }

 private:
  static constexpr std::chrono::seconds kEvery{30};
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now() + kEvery;
};

// A scripted or self-playing run in the window: every frame drawn and shown, at --dt each; the
// run ends with the script, then with the autoplay (or when the window is closed).
int RunWindowedScript(const Options& options, Session& session, Window& window,
                      const std::vector<ScriptCommand>& commands) {
  // The autoplay's frames keep to the wall clock (times its speed), so that the demo can be
  // watched whatever the display's refresh; the script's run as they come.
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> pacedFrom;
  long long pacedFrames = 0;
  HeapReleaseTimer heap;
  Gestures fingers(session, options.dt, [&] {
    window.PollEvents();
    window.SwapBuffers();
    heap.Tick();
    if (!pacedFrom) return;
    ++pacedFrames;
    const double due = static_cast<double>(pacedFrames) * options.dt / options.autoplaySpeed;
    std::this_thread::sleep_until(*pacedFrom +
                                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
  });
  ScriptRunner runner(session, fingers);
  if (std::string error = runner.Run(commands); !error.empty()) {
    std::fprintf(stderr, "driftyard: %s: %s\n", options.script->c_str(), error.c_str());
    return kExitBadInput;
  }
  if (options.autoplaySpeed > 0.0) pacedFrom = Clock::now();
  const nlohmann::json played = PlayItself(options, session, fingers, [&window] { return window.ShouldClose(); });
  pacedFrom.reset();
  if (options.screenshot && !TakeScreenshot(options, session, fingers, window)) return kExitFailure;
  return Finish(options, session, played);
}

int RunWindowed(const Options& options, DateTime start, std::shared_ptr<StartupWork> work) {
  std::vector<ScriptCommand> commands;
  if (!ReadScript(options, commands)) return kExitBadInput;
  auto window = Window::Create({options.windowWidth, options.windowHeight, true, true, "Driftyard"});
  if (!window) {
    std::fprintf(stderr, "driftyard: no window could be opened (no display or no OpenGL ES 3.0)\n");
    return kExitFailure;
  }
  Session session(options, DataDirOf(options), start, window.get(), std::move(work));
  session.Start();
  if (options.script || options.autoplay) return RunWindowedScript(options, session, *window, commands);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frames = 0;
  bool wasHidden = false;
  HeapReleaseTimer heap;
  while (!window->ShouldClose()) {
    heap.Tick();
    const bool hidden = !window->IsDrawable();
    // Fingers down when the window went away never come up: end them.
    if (hidden && !wasHidden) session.GetApp().input->CancelAll();
    wasHidden = hidden;
    if (hidden) {
      window->WaitEvents(kHiddenTickSeconds);
    } else {
      window->PollEvents();
    }
    const auto now = Clock::now();
    const double elapsed = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
    last = now;
    App& app = session.GetApp();
    app.renderEnabled = !hidden;
    session.Tick(static_cast<float>(elapsed));
    ++frames;
    if (options.screenshot && frames >= options.frames) {
      const glm::ivec2 size = window->GetFramebufferSize();
      const bool written = WriteFramebufferPng(*options.screenshot, size.x, size.y);
      if (!written) Complain("cannot write " + *options.screenshot);
      return written ? kExitOk : kExitFailure;
    }
    if (!hidden) window->SwapBuffers();
  }
  return Finish(options, session);
}

#endif

// --export-save / --import-save: one copy, a line saying what happened, no game.
int TransferSave(const Options& options) {
  const std::filesystem::path dataDir = DataDirOf(options);
  std::string error;
  const bool done = options.exportSave ? ExportSave(dataDir, *options.exportSave, error)
                                       : ImportSave(dataDir, *options.importSave, error);
  if (!done) {
    std::fprintf(stderr, "driftyard: %s\n", error.c_str());
    return kExitFailure;
  }
  std::printf(options.exportSave ? "driftyard: save exported to %s\n" : "driftyard: save imported from %s\n",
              (options.exportSave ? *options.exportSave : *options.importSave).c_str());
  return kExitOk;
}

// Sets the asset root for the run; false, with a message, when there are none.
bool FindAssets(const Options& options) {
  AssetLocator::Search search;
  if (options.assets) search.option = *options.assets;
  search.optionName = "--assets";
  if (const char* env = std::getenv(kAssetsVariable)) search.environment = env;
  search.environmentName = kAssetsVariable;
  search.programDir = AssetLocator::ProgramDir();
  search.appName = "driftyard";
  search.required = {"data", "lang", "prefabs"};
  const AssetLocator::Result found = AssetLocator::Locate(search);
  if (found.dir.empty()) {
    Complain(found.error);
    return false;
  }
  AssetLocator::SetRoot(found.dir);
  return true;
}

}  // namespace

int RunGame(const Options& options) {
  if (options.exportSave || options.importSave) return TransferSave(options);
  if (!FindAssets(options)) return kExitNoAssets;
  std::string error;
  const std::optional<DateTime> start = StartInstant(options, error);
  if (!start) {
    Complain(error);
    return kExitBadInput;
  }
  // Begun before anything else: the sounds and sprites are made while the window opens.
  std::shared_ptr<StartupWork> work = StartupWork::Begin();
  if (options.headless) return RunHeadless(options, *start, std::move(work));
#ifdef __EMSCRIPTEN__
  return RunInBrowser(options, *start);
#else
  return RunWindowed(options, *start, std::move(work));
#endif
}

}  // namespace dy
