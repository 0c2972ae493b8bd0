#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace dy {

class Database;
class SaveFileVfs;

// One use of a prepared statement. Cached statements are reset and unbound when the use ends,
// so the next use starts clean.
class Statement {
 public:
  enum class Type { Integer, Real, Text, Blob, Null };

  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  // False when the statement could not be prepared; every step then fails.
  bool IsValid() const { return stmt_ != nullptr; }
  // Parameters count from 1, as in SQL.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  // Without a copy: the text must stay valid until this use of the statement ends.
  Statement& BindView(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);
  // Steps once: true while it gives a row. A failure is logged through the database.
  bool Step();
  // Steps to the end; true when the statement completed.
  bool Run();
  bool Failed() const { return failed_; }

  Type ColumnType(int column) const;
  // Bytes of a text or blob column, without copying them.
  std::int64_t ColumnSize(int column) const;
  std::int64_t ColumnInt(int column) const;
  double ColumnReal(int column) const;
  // Text or blob bytes as they are stored.
  std::string ColumnBytes(int column) const;

 private:
  friend class Database;
  Statement(Database* db, sqlite3_stmt* stmt, bool owned, bool* inUse);
  Database* db_;
  sqlite3_stmt* stmt_;
  bool owned_;   // a one-off statement, finalized at the end of the use
  bool* inUse_;  // the cache's busy flag of a cached statement
  bool failed_ = false;
};

// The player's save file: one SQLite database that the preference store and the record store
// share, with a write-ahead journal.
//
// Writes are grouped into transactions (StoreTransaction): every write made while one is open is
// committed when the outermost one ends, or, if any of them failed, none is. A write outside any
// transaction is committed on its own. What was committed survives the process being killed.
//
// A file that cannot be opened, is not a database (garbage, cut short, damaged) or is a database
// that is not a save (tables, columns or keys of its own) is renamed to "<name>.broken-<n>" beside
// itself, never deleted, one log line says so, and a fresh database takes its place. If even that
// fails, the game runs on a database in memory and says so.
//
// A write the disk refuses (a full disk, an I/O error) leaves the file as it was, whole, and the
// run goes on in memory; one log line says so, and from then on IsKeepingProgress is false so that
// the game can tell the player.
class Database {
 public:
  explicit Database(std::filesystem::path file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::filesystem::path& GetPath() const { return path_; }
  // Where an unreadable file found at open was moved; empty when none was.
  const std::filesystem::path& GetSetAsidePath() const { return setAside_; }
  // False when the game runs on a database in memory because no file could be used.
  bool IsPersistent() const { return persistent_; }
  // False once progress of this run is not being kept: the game runs on a database in memory, or
  // a write of the save failed.
  bool IsKeepingProgress() const;

  // A cached prepared statement for `sql`.
  Statement Prepare(std::string_view sql);
  // Runs statements that give no rows (schema, pragmas, tests); inside a transaction they join it.
  bool Execute(std::string_view sql);
  // Runs `body` in a transaction (see StoreTransaction); when it returns false nothing written in
  // the outermost transaction is kept. True when the writes are kept.
  bool Transaction(const std::function<bool()>& body);

  // Rows changed by the last completed statement.
  int Changes() const;
  sqlite3* GetHandle() const { return db_; }

  // Logs a failed step once until a step succeeds again, so a full disk does not flood the log.
  void ReportFailure(std::string_view what);
  void ReportSuccess() { lastFailure_.clear(); }

 private:
  friend class Statement;
  friend class StoreTransaction;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  bool OpenFile(std::string& problem);
  bool OpenMemory();
  bool Prime(std::string& problem);
  void Close();
  bool MoveAside(std::string& problem);
  bool Exec(const char* sql);

  // The transaction scopes of StoreTransaction.
  void OpenScope() { ++depth_; }
  bool CloseScope();
  void AbandonScope() { scopeFailed_ = depth_ > 0; }
  // Before a statement that writes: opens the outermost transaction at its first write; false
  // when the write must not run (the transaction has already failed).
  bool BeforeWrite();
  // A statement that writes, or a commit, failed: progress of this run is not being kept.
  void WriteFailed(std::string_view what);
  void Detached(const std::string& reason);

  std::filesystem::path path_;
  std::filesystem::path setAside_;
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  bool writeFailed_ = false;  // this run; a detached file counts the same
  int depth_ = 0;
  bool begun_ = false;
  bool scopeFailed_ = false;
  std::unique_ptr<SaveFileVfs> vfs_;
  struct SqlHash {
    using is_transparent = void;
    size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
  };
  std::unordered_map<std::string, std::unique_ptr<Cached>, SqlHash, std::equal_to<>> cache_;
  std::string lastFailure_;
};

}  // namespace dy
