/*
 * Wraps SQLite's default file layer in one that can carry on without the disk. SQLite calls the
 * static functions of SaveFileVfsAccess, which find their object through pAppData or the file's
 * state and hand most calls to the default layer. Writes, truncates and syncs of durable files go
 * through Durable, and deletes through Delete: each is counted, and the first one refused calls
 * Detach, which copies the open durable files into memory. From then on reads, sizes and writes of
 * those files use the copies. The counters are process-wide, while the list of open files and the
 * detached state belong to one object.
 */
#include "platform/store/SaveFileVfs.h"

#include <sqlite3.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dy {
namespace {

// Atomic because every SaveFileVfs in the process shares them. Counting starts at 1, so 0 in
// g_killAt or g_failFrom can mean that the test is off.
std::atomic<std::int64_t> g_writes{0};
std::atomic<std::int64_t> g_killAt{0};
std::atomic<std::int64_t> g_failFrom{0};
// Only grows, so a layer's name is not used again after its object is gone.
std::atomic<int> g_instances{0};

// What SQLite allocates per open file: our header, then the default layer's file object.
struct ShimFile {
  // Must stay the first member: SQLite holds a sqlite3_file* that is cast to ShimFile*.
  sqlite3_file base;
  SaveFileVfs::File* state;
};
// Rounds the header up to a multiple of 16 to keep the default layer's object behind it aligned:
// 16 bytes give (16 + 15) / 16 * 16 = 16, and 24 would give 32.
constexpr int kRealOffset = static_cast<int>((sizeof(ShimFile) + 15) / 16 * 16);

// The low byte of an extended SQLite code is its primary code. SQLITE_IOERR_FSYNC is 1034 = 4 *
// 256 + 10, so it masks to 10 (SQLITE_IOERR) and gets the general text with the full code in it.
std::string ReasonOf(int rc) {
  if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
  return std::string("a disk write failed (") + sqlite3_errstr(rc) + ", code " + std::to_string(rc) + ")";
}

}  // namespace

struct SaveFileVfs::File {
  SaveFileVfs* owner = nullptr;
  // Lies inside the block SQLite allocated for the file, kRealOffset bytes in, so it is closed
  // here but not freed.
  sqlite3_file* real = nullptr;
  std::string name;
  // The database, its write-ahead journal or its rollback journal: what holds the player's data.
  bool durable = false;
  // Once true it stays so until the file is closed, and `memory` is then the whole content.
  bool inMemory = false;
  std::string memory;
};

// The C entry points SQLite calls; they reach the object's private steps through here.
struct SaveFileVfsAccess {
  static SaveFileVfs& Of(sqlite3_vfs* vfs) { return *static_cast<SaveFileVfs*>(vfs->pAppData); }
  static SaveFileVfs::File& State(sqlite3_file* file) { return *reinterpret_cast<ShimFile*>(file)->state; }
  static sqlite3_file* Real(sqlite3_file* file) { return State(file).real; }

  static void WriteMemory(SaveFileVfs::File& f, const void* data, int amount, sqlite3_int64 offset) {
    // A write past the end fills the gap with zeros, as a file would: 100 bytes at offset 4096 of
    // a 1000-byte copy make it 4196 bytes long, with 1000 to 4095 zero.
    const auto end = static_cast<size_t>(offset) + static_cast<size_t>(amount);
    if (f.memory.size() < end) f.memory.resize(end, '\0');
    std::memcpy(f.memory.data() + offset, data, static_cast<size_t>(amount));
  }

  // A write to a file that holds the player's data: counted, and if the disk refuses it, the save
  // goes on in memory from here.
  template <class Disk, class Memory>
  static int Durable(sqlite3_file* file, int failure, Disk onDisk, Memory inMemory) {
    SaveFileVfs::File& f = State(file);
    // Counted before the disk is touched, so that a kill strikes ahead of the write. Writes made
    // in memory are counted too.
    const bool allowed = SaveFileVfs::CountWrite();
    if (!f.inMemory) {
      // `failure` takes the place of the disk's answer when the count refuses the write; the disk
      // is then not called.
      const int rc = allowed ? onDisk() : failure;
      if (rc == SQLITE_OK) return SQLITE_OK;
      // Detach loads this file too, as it now stands on disk. The refused step is then made on the
      // copy below, so a write that got only halfway is completed there and SQLite sees it
      // succeed.
      f.owner->Detach(ReasonOf(rc));
    }
    inMemory(f);
    return SQLITE_OK;
  }

  static int Close(sqlite3_file* file) {
    SaveFileVfs::File* f = reinterpret_cast<ShimFile*>(file)->state;
    int rc = SQLITE_OK;
    if (f->real->pMethods != nullptr) rc = f->real->pMethods->xClose(f->real);
    // Detach walks open_, so the pointer has to leave the list before the state is deleted.
    auto& open = f->owner->open_;
    open.erase(std::remove(open.begin(), open.end(), f), open.end());
    delete f;
    file->pMethods = nullptr;
    return rc;
  }

  static int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    SaveFileVfs::File& f = State(file);
    if (!f.inMemory) return f.real->pMethods->xRead(f.real, out, amount, offset);
    const auto size = static_cast<sqlite3_int64>(f.memory.size());
    // Reading 4096 bytes at offset 8192 of a 10000-byte copy gets 1808. SQLite expects the other
    // 2288 to be zeroed and a short read reported, which it tells apart from a real read error.
    const int got = offset >= size ? 0 : static_cast<int>(std::min<sqlite3_int64>(amount, size - offset));
    if (got > 0) std::memcpy(out, f.memory.data() + offset, static_cast<size_t>(got));
    if (got == amount) return SQLITE_OK;
    std::memset(static_cast<char*>(out) + got, 0, static_cast<size_t>(amount - got));
    return SQLITE_IOERR_SHORT_READ;
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    SaveFileVfs::File& f = State(file);
    // Files that are not durable keep using the disk even after a detach; their writes are not
    // counted and their errors go back to SQLite.
    if (!f.durable) return f.real->pMethods->xWrite(f.real, data, amount, offset);
    return Durable(
        file, SQLITE_FULL, [&] { return f.real->pMethods->xWrite(f.real, data, amount, offset); },
        [&](SaveFileVfs::File& m) { WriteMemory(m, data, amount, offset); });
  }

  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    SaveFileVfs::File& f = State(file);
    if (!f.durable) return f.real->pMethods->xTruncate(f.real, size);
    return Durable(
        file, SQLITE_IOERR_TRUNCATE, [&] { return f.real->pMethods->xTruncate(f.real, size); },
        [&](SaveFileVfs::File& m) { m.memory.resize(static_cast<size_t>(size), '\0'); });
  }

  // A failed sync detaches like a failed write, because earlier writes may not have reached the
  // disk. A copy in memory has nothing to sync, so its step is empty.
  static int Sync(sqlite3_file* file, int flags) {
    SaveFileVfs::File& f = State(file);
    if (!f.durable) return f.real->pMethods->xSync(f.real, flags);
    return Durable(
        file, SQLITE_IOERR_FSYNC, [&] { return f.real->pMethods->xSync(f.real, flags); }, [](SaveFileVfs::File&) {});
  }

  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    SaveFileVfs::File& f = State(file);
    // After a detach the file on disk keeps its old length, so the size has to come from the copy
    // that SQLite reads.
    if (!f.inMemory) return f.real->pMethods->xFileSize(f.real, size);
    *size = static_cast<sqlite3_int64>(f.memory.size());
    return SQLITE_OK;
  }

  // Locks stay with the default layer even when the content is in memory, as the real file remains
  // open until Close.
  static int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
  static int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
  static int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
  }

  static int FileControl(sqlite3_file* file, int op, void* arg) {
    SaveFileVfs::File& f = State(file);
    // A size hint only grows the file ahead of writes; in memory the writes grow it themselves.
    if (op == SQLITE_FCNTL_SIZE_HINT && f.inMemory) return SQLITE_OK;
    const int rc = f.real->pMethods->xFileControl(f.real, op, arg);
    // A refused size hint shows that there is no room for the writes to come, so the save detaches
    // already here. SQLITE_NOTFOUND only means that the default layer does not know the operation.
    if (op == SQLITE_FCNTL_SIZE_HINT && f.durable && rc != SQLITE_OK && rc != SQLITE_NOTFOUND) {
      f.owner->Detach(ReasonOf(rc));
      return SQLITE_OK;
    }
    return rc;
  }

  static int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
  static int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
  }
  // The write-ahead journal's index lives in shared memory that SQLite rebuilds from the journal
  // whenever a first connection opens the file, so it needs nothing of ours.
  static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
  static int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
  }

  // Version 2: shared memory, but no memory-mapped reads, which would go round the copies.
  static constexpr sqlite3_io_methods kMethods = {2,
                                                  Close,
                                                  Read,
                                                  Write,
                                                  Truncate,
                                                  Sync,
                                                  FileSize,
                                                  Lock,
                                                  Unlock,
                                                  CheckReservedLock,
                                                  FileControl,
                                                  SectorSize,
                                                  DeviceCharacteristics,
                                                  ShmMap,
                                                  ShmLock,
                                                  ShmBarrier,
                                                  ShmUnmap,
                                                  nullptr,
                                                  nullptr};

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    SaveFileVfs& self = Of(vfs);
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // Stays null until the open has succeeded: SQLite calls xClose even after a failed open if
    // pMethods is set, and Close needs a state.
    shim->base.pMethods = nullptr;
    shim->state = nullptr;
    auto* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    real->pMethods = nullptr;
    const int rc = self.real_->xOpen(self.real_, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
      // The default layer can leave its methods set when its open fails. SQLite sees only our null
      // pMethods, so the inner close has to be made here.
      if (real->pMethods != nullptr) real->pMethods->xClose(real);
      return rc;
    }
    auto* state = new SaveFileVfs::File;
    state->owner = &self;
    state->real = real;
    state->name = name != nullptr ? name : "";
    state->durable = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    shim->state = state;
    shim->base.pMethods = &kMethods;
    self.open_.push_back(state);
    // A durable file opened after the detach goes to memory at once, so that nothing more is
    // written to its disk file. Erasing the name also makes Access stop reporting the file as
    // absent.
    if (self.detached_ && state->durable) {
      if (self.deleted_.erase(state->name) != 0) {
        state->inMemory = true;  // deleted in memory: it starts empty again
      } else {
        self.LoadIntoMemory(*state);
      }
    }
    return SQLITE_OK;
  }

  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    SaveFileVfs& self = Of(vfs);
    const bool allowed = SaveFileVfs::CountWrite();
    if (!self.detached_) {
      const int rc = allowed ? self.real_->xDelete(self.real_, name, syncDir) : SQLITE_IOERR_DELETE;
      // A file that was already gone is an ordinary answer for SQLite, not a disk failure, so it
      // does not detach the save.
      if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) return rc;
      self.Detach(ReasonOf(rc));
    }
    // The journal on disk belongs with the database on disk: it stays.
    self.deleted_.insert(name);
    return SQLITE_OK;
  }

  static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    SaveFileVfs& self = Of(vfs);
    // The deleted journal is still on disk. Reporting it as present could make SQLite take it for
    // one left by a crash and roll back from it.
    if (self.detached_ && self.deleted_.count(name) != 0) {
      *out = 0;
      return SQLITE_OK;
    }
    return self.real_->xAccess(self.real_, name, flags, out);
  }

  static int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Of(vfs).real_->xFullPathname(Of(vfs).real_, name, size, out);
  }
  static void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Of(vfs).real_->xDlOpen(Of(vfs).real_, name); }
  static void DlError(sqlite3_vfs* vfs, int size, char* out) { Of(vfs).real_->xDlError(Of(vfs).real_, size, out); }
  static void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return Of(vfs).real_->xDlSym(Of(vfs).real_, handle, symbol);
  }
  static void DlClose(sqlite3_vfs* vfs, void* handle) { Of(vfs).real_->xDlClose(Of(vfs).real_, handle); }
  static int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return Of(vfs).real_->xRandomness(Of(vfs).real_, size, out);
  }
  static int Sleep(sqlite3_vfs* vfs, int micros) { return Of(vfs).real_->xSleep(Of(vfs).real_, micros); }
  static int CurrentTime(sqlite3_vfs* vfs, double* out) { return Of(vfs).real_->xCurrentTime(Of(vfs).real_, out); }
  static int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return Of(vfs).real_->xGetLastError(Of(vfs).real_, size, out);
  }
  static int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return Of(vfs).real_->xCurrentTimeInt64(Of(vfs).real_, out);
  }
};

SaveFileVfs::SaveFileVfs(std::function<void(const std::string& reason)> onDetach) : onDetach_(std::move(onDetach)) {
  real_ = sqlite3_vfs_find(nullptr);
  name_ = "driftyard-save-" + std::to_string(g_instances.fetch_add(1));
  vfs_ = new sqlite3_vfs{};
  vfs_->iVersion = 2;
  // SQLite allocates this much per open file: with an offset of 16, a default object of 120 bytes
  // makes 136.
  vfs_->szOsFile = kRealOffset + real_->szOsFile;
  vfs_->mxPathname = real_->mxPathname;
  // SQLite keeps this pointer, not a copy, so name_ must not change while the layer is registered.
  vfs_->zName = name_.c_str();
  vfs_->pAppData = this;
  vfs_->xOpen = SaveFileVfsAccess::Open;
  vfs_->xDelete = SaveFileVfsAccess::Delete;
  vfs_->xAccess = SaveFileVfsAccess::Access;
  vfs_->xFullPathname = SaveFileVfsAccess::FullPathname;
  vfs_->xDlOpen = SaveFileVfsAccess::DlOpen;
  vfs_->xDlError = SaveFileVfsAccess::DlError;
  vfs_->xDlSym = SaveFileVfsAccess::DlSym;
  vfs_->xDlClose = SaveFileVfsAccess::DlClose;
  vfs_->xRandomness = SaveFileVfsAccess::Randomness;
  vfs_->xSleep = SaveFileVfsAccess::Sleep;
  vfs_->xCurrentTime = SaveFileVfsAccess::CurrentTime;
  vfs_->xGetLastError = SaveFileVfsAccess::GetLastError;
  vfs_->xCurrentTimeInt64 = SaveFileVfsAccess::CurrentTimeInt64;
  // The 0 leaves the default layer as it is, so another SaveFileVfs wraps that one too and not
  // this.
  sqlite3_vfs_register(vfs_, 0);
}

// Databases opened through this layer must be closed first, since Close still reaches this object
// through the file's owner.
SaveFileVfs::~SaveFileVfs() {
  sqlite3_vfs_unregister(vfs_);
  delete vfs_;
}

std::int64_t SaveFileVfs::WriteCount() { return g_writes.load(); }
void SaveFileVfs::KillAtWrite(std::int64_t n) { g_killAt = n; }
void SaveFileVfs::FailFromWrite(std::int64_t n) { g_failFrom = n; }

bool SaveFileVfs::CountWrite() {
  // The increment returns the new number, so each write gets its own. With FailFromWrite(3),
  // writes 1 and 2 go through and 3 onwards are refused.
  const std::int64_t n = ++g_writes;
  if (g_killAt != 0 && n == g_killAt) raise(SIGKILL);
  return g_failFrom == 0 || n < g_failFrom;
}

void SaveFileVfs::LoadIntoMemory(File& f) {
  // A copy already in memory may hold writes the disk never got; loading again would lose them.
  if (f.inMemory) return;
  sqlite3_int64 size = 0;
  if (f.real->pMethods->xFileSize(f.real, &size) != SQLITE_OK || size < 0) size = 0;
  f.memory.assign(static_cast<size_t>(size), '\0');
  constexpr sqlite3_int64 kChunk = 1 << 16;
  // Reads in steps of 64 KB, so a failed read spoils one step and not the whole copy: 150000 bytes
  // are read as 65536, 65536 and 18928.
  for (sqlite3_int64 at = 0; at < size; at += kChunk) {
    const int amount = static_cast<int>(std::min(kChunk, size - at));
    // What cannot be read stays zero; SQLite's checks catch a page that came back empty.
    f.real->pMethods->xRead(f.real, f.memory.data() + at, amount, at);
  }
  f.inMemory = true;
}

void SaveFileVfs::Detach(const std::string& reason) {
  if (detached_) return;
  // Nothing sets this back, so a save that has left the disk stays in memory for the object's
  // life.
  detached_ = true;
  for (File* f : open_) {
    // The database and its open journals are copied together, before SQLite can write again
    // through this call, so the copies match each other.
    if (f->durable) LoadIntoMemory(*f);
  }
  // Told last, when the copies are complete, but still inside the SQLite call that met the
  // failure.
  if (onDetach_) onDetach_(reason);
}

}  // namespace dy
