/*
 * Keeps the browser build's save folder in IndexedDB through Emscripten's IDBFS. Mount starts an
 * asynchronous read into the in-memory folder, and IsReady turns true when it ends. NoteCommit
 * only sets a flag, and FlushIfChanged starts the copy back, one at a time. The state that the
 * callbacks share is in Module.dySave, which Mount creates.
 */
#include "platform/store/WebSaveSync.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace dy {
namespace {

// One tab has one save folder; the browser's file system is process-wide too.
bool changed = false;

// clang-format off
EM_JS(void, dy_save_mount, (const char* dir), {
  var path = UTF8ToString(dir);
  Module.dySave = { ready: false, busy: false, flushes: 0 };
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  FS.syncfs(true, function(err) {
    if (err) console.warn("driftyard: the save could not be read from IndexedDB: " + err);
    // Set after an error too, so that a caller waiting for IsReady is not held up for good.
    Module.dySave.ready = true;
  });
  // A tab being hidden may be the last moment it runs: copy what is there.
  document.addEventListener("visibilitychange", function() {
    // Before the first read has ended the folder may still be empty, and copying it out could wipe
    // the stored save.
    if (document.visibilityState === "hidden" && Module.dySave.ready && !Module.dySave.busy) FS.syncfs(false, function() {});
  });
});

EM_JS(int, dy_save_ready, (), { return Module.dySave && Module.dySave.ready ? 1 : 0; });

EM_JS(int, dy_save_busy, (), { return Module.dySave && Module.dySave.busy ? 1 : 0; });

EM_JS(int, dy_save_flushes, (), { return Module.dySave ? Module.dySave.flushes : 0; });

EM_JS(void, dy_save_flush, (), {
  Module.dySave.busy = true;
  FS.syncfs(false, function(err) {
    Module.dySave.busy = false;
    if (err) console.warn("driftyard: the save could not be written to IndexedDB: " + err);
    else Module.dySave.flushes++;
  });
});

EM_JS(void, dy_save_persist, (), {
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function(granted) {
      Module.dySave.persistent = granted;
    }, function() {});
  }
});
// clang-format on

}  // namespace

void WebSaveSync::Mount(const std::string& dir) { dy_save_mount(dir.c_str()); }
bool WebSaveSync::IsReady() { return dy_save_ready() != 0; }
void WebSaveSync::NoteCommit() { changed = true; }

void WebSaveSync::FlushIfChanged() {
  if (!changed || !IsReady() || dy_save_busy() != 0) return;
  // Cleared before the copy starts, so a commit made while it runs sets it again and gets a later
  // flush.
  changed = false;
  dy_save_flush();
}

void WebSaveSync::RequestPersistence() { dy_save_persist(); }
int WebSaveSync::FinishedFlushes() { return dy_save_flushes(); }

}  // namespace dy

#endif
