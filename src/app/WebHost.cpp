#include "app/WebHost.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Host.h"
#include "app/SaveTransfer.h"
#include "app/Session.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/WebTouch.h"
#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/WebSaveSync.h"

namespace dy {
namespace {

// A frame longer than this (a tab in the background) counts as this long, as on the desktop.
constexpr double kLongestFrame = 0.25;

struct WebRun {
  Options options;
  DateTime start;
  std::unique_ptr<Window> window;
  std::unique_ptr<Session> session;
  std::shared_ptr<Input> input;
  std::unique_ptr<WebTouch> touch;
  double last = 0.0;
  long long frames = 0;
  std::string dump;
};

// The page's one run; the test hooks below reach it.
WebRun* theRun = nullptr;

// clang-format off
EM_JS(void, dy_note_first_frame, (), {
  Module.dyFirstFrameMs = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(char*, dy_browser_locale, (), { return allocateUTF8(navigator.language || ""); });
// clang-format on

// A save the player imported: the page wrote it beside the save and restarted. It is checked and
// taken as on the desktop (a file that is no save is refused and the save stays).
void TakeImportedSave() {
  const std::filesystem::path dir(kWebSaveDir);
  const std::filesystem::path imported = dir / "import.db";
  std::error_code ec;
  if (!std::filesystem::exists(imported, ec)) return;
  std::string error;
  Log::Line(ImportSave(dir, imported, error) ? "save: the imported save is the save now" : "save: " + error);
  std::filesystem::remove(imported, ec);
}

void StartSession(WebRun& run) {
  TakeImportedSave();
  run.session = std::make_unique<Session>(run.options, kWebSaveDir, run.start, run.window.get());
  run.session->Start();
  run.input = run.session->GetApp().input;
  run.touch = std::make_unique<WebTouch>(*run.input);
  run.last = emscripten_get_now();
}

void Frame(void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  if (!run.session) {
    // The save must be in the file system before the game opens it.
    if (!WebSaveSync::IsReady()) return;
    StartSession(run);
  }
  run.window->FitToPage();
  const double now = emscripten_get_now();
  const double elapsed = std::min((now - run.last) / 1000.0, kLongestFrame);
  run.last = now;
  run.session->Tick(static_cast<float>(elapsed));
  if (++run.frames == 1) dy_note_first_frame();
  // After the frame: every commit it made is copied to IndexedDB.
  WebSaveSync::FlushIfChanged();
}

}  // namespace

int RunInBrowser(const Options& options, DateTime start) {
  auto run = std::make_unique<WebRun>();
  run->options = options;
  run->start = start;
  run->window = Window::Create({options.windowWidth, options.windowHeight, true, true, "Driftyard"});
  if (!run->window) {
    std::fprintf(stderr, "driftyard: this browser gives no WebGL 2 context\n");
    return kExitFailure;
  }
  run->window->FitToPage();
  WebSaveSync::Mount(kWebSaveDir);
  WebSaveSync::RequestPersistence();
  theRun = run.release();
  // The page's own frame rate; the run lives as long as the page, so main's return leaves it be.
  emscripten_set_main_loop_arg(Frame, theRun, 0, 0);
  return kExitOk;
}

std::string BrowserLanguage() {
  char* tag = dy_browser_locale();
  std::string locale = tag != nullptr ? tag : "";
  free(tag);
  return Device::LanguageFromLocale(locale);
}

}  // namespace dy

// The page's test hooks: the same state dump as the headless host, and how far the save has got.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dy_web_dump() {
  if (dy::theRun == nullptr || !dy::theRun->session) return "null";
  dy::theRun->dump = dy::theRun->session->Dump().dump();
  return dy::theRun->dump.c_str();
}

// A copy of the save as committed so far, for the page's export; null when there is none.
EMSCRIPTEN_KEEPALIVE const char* dy_web_export_save() {
  static const std::string kExport = "/tmp/driftyard-save.db";
  if (dy::theRun == nullptr || !dy::theRun->session || !dy::theRun->session->GetApp().database) return nullptr;
  std::string error;
  if (!dy::CopySave(*dy::theRun->session->GetApp().database, kExport, error)) {
    std::fprintf(stderr, "driftyard: %s\n", error.c_str());
    return nullptr;
  }
  return kExport.c_str();
}

EMSCRIPTEN_KEEPALIVE int dy_web_flushes() { return dy::WebSaveSync::FinishedFlushes(); }
}

#endif
