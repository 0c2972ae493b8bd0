#pragma once

#include <string>

namespace dy {

// The browser build's save folder: a folder of the in-memory file system backed by IndexedDB.
// The page starts with the folder filled from IndexedDB; every committed write marks it changed,
// and the change is copied back after the frame, so a reload or a closed tab continues from the
// last committed action. Desktop builds have none of this (their files are already lasting).
class WebSaveSync {
 public:
  // Mounts `dir` and starts filling it from IndexedDB; IsReady() turns true when that is done
  // (or failed, in which case the game starts on a fresh save and the log says why).
  static void Mount(const std::string& dir);
  static bool IsReady();
  // Called by the database after each commit.
  static void NoteCommit();
  // Copies the folder to IndexedDB when a commit is waiting and no copy is running; a commit
  // during a copy is copied by the next one. Called once per frame.
  static void FlushIfChanged();
  // Asks the browser not to evict the site's storage when space runs low.
  static void RequestPersistence();
  // How many copies to IndexedDB finished (the page's test hook reads it to wait for a flush).
  static int FinishedFlushes();
};

}  // namespace dy
