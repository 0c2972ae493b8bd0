#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct sqlite3_vfs;

namespace dy {

// The save file's way to the disk: SQLite's own file layer, with two additions.
//
// A write that fails (a full disk, an I/O error) detaches the save from the disk. The files stay
// as they were at that moment, which to SQLite is no different from the process dying there, so
// the file on disk keeps its last commit whole; the run goes on with copies of the files in memory
// and `onDetach` is told once.
//
// Every disk write of a save (a write, sync, truncate or delete of the database or its journal)
// is counted, process-wide. For the kill test and the failure tests the count can kill the
// process just before a chosen write, or make every write from a chosen one on fail.
class SaveFileVfs {
 public:
  // Registers a file layer of its own name over SQLite's default one; `onDetach` gets the reason.
  explicit SaveFileVfs(std::function<void(const std::string& reason)> onDetach);
  ~SaveFileVfs();
  SaveFileVfs(const SaveFileVfs&) = delete;
  SaveFileVfs& operator=(const SaveFileVfs&) = delete;

  // The name to open a database with (sqlite3_open_v2's last argument).
  const char* Name() const { return name_.c_str(); }
  bool IsDetached() const { return detached_; }

  // Disk writes of saves so far in this process.
  static std::int64_t WriteCount();
  // The process ends by SIGKILL just before its n-th disk write (0: never).
  static void KillAtWrite(std::int64_t n);
  // The n-th disk write and every later one fail as on a full disk (0: none).
  static void FailFromWrite(std::int64_t n);

  struct File;

 private:
  friend struct SaveFileVfsAccess;
  // Counts one disk write; false when it is to fail.
  static bool CountWrite();
  void Detach(const std::string& reason);
  void LoadIntoMemory(File& file);

  std::string name_;
  sqlite3_vfs* vfs_ = nullptr;   // ours, handed to SQLite
  sqlite3_vfs* real_ = nullptr;  // the default one underneath
  std::function<void(const std::string&)> onDetach_;
  std::vector<File*> open_;
  // Journal files SQLite deleted after the save was detached; on disk they stay.
  std::set<std::string> deleted_;
  bool detached_ = false;
};

}  // namespace dy
