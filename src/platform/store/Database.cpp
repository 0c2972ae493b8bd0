#include "platform/store/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SaveFileVfs.h"
#include "platform/store/StoreTransaction.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/WebSaveSync.h"
#endif

namespace dy {
namespace {

// The tables of the save file. The preference store keeps an integer or a text per key (SQLite's
// own storage class tells which); the record store keeps a record's JSON text per key; values that
// could not be read are moved to set_aside with the reason, so nothing the player had is deleted.
struct Column {
  std::string_view name;
  std::string_view type;
  bool notNull;
  bool key;
};
struct Table {
  std::string_view name;
  std::string_view create;
  bool withoutRowid;
  std::vector<Column> columns;
};
const std::vector<Table>& SaveTables() {
  static const std::vector<Table> tables = {
      {"prefs",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
       true,
       {{"key", "TEXT", true, true}, {"value", "", false, false}}},
      {"records",
       "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, body) WITHOUT ROWID",
       true,
       {{"key", "TEXT", true, true}, {"body", "", false, false}}},
      {"set_aside",
       "CREATE TABLE set_aside(id INTEGER PRIMARY KEY AUTOINCREMENT, store TEXT NOT NULL, key TEXT NOT NULL, value,"
       " reason TEXT NOT NULL)",
       false,
       {{"id", "INTEGER", false, true},
        {"store", "TEXT", true, false},
        {"key", "TEXT", true, false},
        {"value", "", false, false},
        {"reason", "TEXT", true, false}}},
  };
  return tables;
}

// Marks a file as a save of this game ("Drft"); files from before the mark carry 0.
constexpr int kApplicationId = 0x44726674;

constexpr std::string_view kSidecars[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  out += std::string(suffix);
  return out;
}

// Tells a file that is plainly not a database before SQLite opens it: SQLite would look for a
// journal to recover and could empty one that belongs with the broken file.
bool HasDatabaseHeader(const std::filesystem::path& path, std::string& problem) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0) return true;  // a new or empty file is a new database
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  constexpr std::uintmax_t kHeaderSize = 100;
  std::string head(kMagic.size(), '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return true;  // SQLite reports why it cannot open it
  const size_t got = std::fread(head.data(), 1, head.size(), f);
  std::fclose(f);
  if (got != kMagic.size() || head != kMagic) {
    problem = "not a database";
    return false;
  }
  if (size < kHeaderSize) {
    problem = "cut off inside the header";
    return false;
  }
  return true;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Runs a query, handing each row to `row`; false when it cannot run to its end.
bool Query(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

std::string TextOf(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Whether `table` is exactly ours: its columns with their types and constraints, its key, its
// storage. Empty when it is, else what differs.
std::string CheckTable(sqlite3* db, const Table& table) {
  struct Found {
    std::string name;
    std::string type;
    bool notNull;
    bool key;
  };
  const std::string name(table.name);
  const std::string what = "its table " + name;
  std::vector<Found> found;
  const bool read =
      Query(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('" + name + "')", [&](sqlite3_stmt* row) {
        found.push_back(
            {TextOf(row, 0), TextOf(row, 1), sqlite3_column_int(row, 2) != 0, sqlite3_column_int(row, 3) != 0});
      });
  if (!read) return what + " cannot be read: " + sqlite3_errmsg(db);
  if (found.size() != table.columns.size()) {
    return what + " has " + std::to_string(found.size()) + " columns, not " + std::to_string(table.columns.size());
  }
  for (size_t i = 0; i < found.size(); ++i) {
    const Column& want = table.columns[i];
    const Found& got = found[i];
    if (got.name != want.name || got.type != want.type) {
      return what + " has a column \"" + got.name + " " + got.type + "\" where " + std::string(want.name) + " belongs";
    }
    if (got.key != want.key) return what + (want.key ? " has no primary key on " : " has a primary key on ") + got.name;
    if (got.notNull != want.notNull) return what + " differs in whether " + got.name + " may be empty";
  }
  int withoutRowid = -1;
  Query(db, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = '" + name + "'",
        [&](sqlite3_stmt* row) { withoutRowid = sqlite3_column_int(row, 0); });
  if (withoutRowid != (table.withoutRowid ? 1 : 0)) return what + " is stored in another way";
  return {};
}

// What makes the file not a save of ours: a mark of another program, an object of its own, or
// one of our tables in another shape. Empty when it is ours; `missing` gets the tables to create
// (all of them for a new file).
std::string CheckSchema(sqlite3* db, std::vector<const Table*>& missing) {
  int applicationId = 0;
  if (!Query(db, "PRAGMA application_id", [&](sqlite3_stmt* row) { applicationId = sqlite3_column_int(row, 0); })) {
    return sqlite3_errmsg(db);
  }
  if (applicationId != 0 && applicationId != kApplicationId) return "it is marked as another program's file";
  std::vector<std::pair<std::string, std::string>> objects;
  if (!Query(db, "SELECT type, name FROM sqlite_schema",
             [&](sqlite3_stmt* row) { objects.emplace_back(TextOf(row, 0), TextOf(row, 1)); })) {
    return sqlite3_errmsg(db);
  }
  std::set<std::string> present;
  for (const auto& [type, name] : objects) {
    if (name.rfind("sqlite_", 0) == 0) continue;  // SQLite's own
    bool ours = false;
    for (const Table& table : SaveTables()) ours = ours || (type == "table" && name == table.name);
    if (!ours) return "it holds a " + type + " \"" + name + "\" that a save does not have";
    present.insert(name);
  }
  for (const Table& table : SaveTables()) {
    if (present.count(std::string(table.name)) == 0) {
      missing.push_back(&table);
      continue;
    }
    if (std::string problem = CheckTable(db, table); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace

Statement::Statement(Database* db, sqlite3_stmt* stmt, bool owned, bool* inUse)
    : db_(db), stmt_(stmt), owned_(owned), inUse_(inUse) {}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      owned_(other.owned_),
      inUse_(std::exchange(other.inUse_, nullptr)),
      failed_(other.failed_) {}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (owned_) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (inUse_ != nullptr) *inUse_ = false;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  if (stmt_ != nullptr &&
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

Statement& Statement::BindView(int index, std::string_view text) {
  if (stmt_ != nullptr &&
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  if (stmt_ != nullptr &&
      sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

bool Statement::Step() {
  if (stmt_ == nullptr || failed_) {
    failed_ = true;
    return false;
  }
  const bool writes = sqlite3_stmt_readonly(stmt_) == 0;
  if (writes && !db_->BeforeWrite()) {
    failed_ = true;
    return false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    db_->ReportSuccess();
    return false;
  }
  failed_ = true;
  if (writes) {
    db_->WriteFailed(sqlite3_sql(stmt_));
  } else {
    db_->ReportFailure(sqlite3_sql(stmt_));
  }
  return false;
}

bool Statement::Run() {
  while (Step()) {
  }
  return !failed_;
}

Statement::Type Statement::ColumnType(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return Type::Integer;
    case SQLITE_FLOAT:
      return Type::Real;
    case SQLITE_TEXT:
      return Type::Text;
    case SQLITE_BLOB:
      return Type::Blob;
    default:
      return Type::Null;
  }
}

std::int64_t Statement::ColumnSize(int column) const { return sqlite3_column_bytes(stmt_, column); }

std::int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::ColumnReal(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::ColumnBytes(int column) const {
  // Blob access first keeps text as stored, without a conversion of encoding.
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

Database::Database(std::filesystem::path file) : path_(std::move(file)) {
  std::string problem;
  if (OpenFile(problem)) return;
  const int code = db_ != nullptr ? (sqlite3_errcode(db_) & 0xff) : SQLITE_OK;
  const bool inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
  Close();
  // A file another run of the game holds locked is healthy: leave it where it is.
  if (Exists(path_) && !inUse) {
    std::string moveProblem;
    if (MoveAside(moveProblem)) {
      std::string freshProblem;
      if (OpenFile(freshProblem)) {
        Log::Line("save database " + path_.string() + " could not be read (" + problem + "); kept it as " +
                  setAside_.string() + " and started a fresh one");
        return;
      }
      Close();
      problem += "; a fresh file failed too: " + freshProblem;
    } else {
      problem += "; it could not be moved aside: " + moveProblem;
    }
  }
  OpenMemory();
  Log::Line("save database " + path_.string() + " cannot be used (" + problem +
            "); progress of this run will not be kept");
}

Database::~Database() { Close(); }

bool Database::OpenFile(std::string& problem) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (Exists(path_) && !std::filesystem::is_regular_file(path_, ec)) {
    problem = "not a regular file";
    return false;
  }
  if (!HasDatabaseHeader(path_, problem)) return false;
  vfs_ = std::make_unique<SaveFileVfs>([this](const std::string& reason) { Detached(reason); });
  const int rc =
      sqlite3_open_v2(path_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs_->Name());
  if (rc != SQLITE_OK) {
    problem = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  // Closing checkpoints the journal into the file; a file that turns out not to be ours must be
  // set aside as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (!Prime(problem)) return false;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  persistent_ = true;
  return true;
}

bool Database::OpenMemory() {
  persistent_ = false;
  std::string ignored;
  return sqlite3_open(":memory:", &db_) == SQLITE_OK && Prime(ignored);
}

bool Database::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Database::Prime(std::string& problem) {
  auto fail = [&](const std::string& what) {
    problem = what.empty() ? std::string(sqlite3_errmsg(db_)) : what;
    return false;
  };
  sqlite3_extended_result_codes(db_, 1);
#ifdef __EMSCRIPTEN__
  // The browser's file system has no shared memory to map: with exclusive locking the journal's
  // index lives in the heap (one tab, one connection, so nothing is lost by it).
  if (!Exec("PRAGMA locking_mode=EXCLUSIVE")) return fail("");
  // Every commit is copied to the browser's lasting storage after the frame (WebSaveSync).
  sqlite3_commit_hook(
      db_,
      [](void*) {
        WebSaveSync::NoteCommit();
        return 0;
      },
      nullptr);
#endif
  // Nothing is written before the file is known to be ours: a file that is not a database fails
  // at its first read here, and someone else's database is set aside as it was.
  std::vector<const Table*> missing;
  if (std::string foreign = CheckSchema(db_, missing); !foreign.empty()) {
    return fail(sqlite3_errcode(db_) == SQLITE_OK ? "not a save database: " + foreign : foreign);
  }
  {
    // A damaged file can open and still fail later; check it once, while nothing depends on it.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail("");
    const int rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? TextOf(check, 0) : "";
    if (rc != SQLITE_ROW) verdict = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (verdict != "ok") return fail("damaged: " + verdict);
  }
  if (!Exec("PRAGMA journal_mode=WAL")) return fail("");
  // With the write-ahead journal, NORMAL keeps every committed write across a crash of the
  // process; only a power cut can cost the last commits, and never the file's consistency.
  if (!Exec("PRAGMA synchronous=NORMAL")) return fail("");
  if (missing.empty()) return true;
  // A new file gets every table and its mark in one commit, so a start killed half-way leaves
  // either an empty file or a whole save.
  if (!Exec("BEGIN IMMEDIATE")) return fail("");
  bool created = true;
  for (const Table* table : missing) created = created && Exec(std::string(table->create).c_str());
  if (missing.size() == SaveTables().size()) {
    created = created && Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
  }
  if (created && Exec("COMMIT")) return true;
  const std::string why = sqlite3_errmsg(db_);
  Exec("ROLLBACK");
  return fail("its tables cannot be made: " + why);
}

void Database::Close() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached->stmt);
  cache_.clear();
  // The file layer may go only once the connection is really closed.
  if (db_ != nullptr && sqlite3_close(db_) != SQLITE_OK) {
    sqlite3_close_v2(db_);
    static_cast<void>(vfs_.release());  // still in use by the connection SQLite closes later
  }
  db_ = nullptr;
  vfs_.reset();
  persistent_ = false;
  writeFailed_ = false;
  depth_ = 0;
  begun_ = false;
  scopeFailed_ = false;
}

bool Database::MoveAside(std::string& problem) {
  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = WithSuffix(path_, ".broken-" + std::to_string(n));
    bool taken = Exists(aside);
    for (std::string_view sidecar : kSidecars) taken = taken || Exists(WithSuffix(aside, sidecar));
    if (!taken) break;
  }
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    problem = ec.message();
    return false;
  }
  // The journal files belong to the broken file; left behind, they would be applied to the new one.
  for (std::string_view sidecar : kSidecars) {
    const auto from = WithSuffix(path_, sidecar);
    if (Exists(from)) std::filesystem::rename(from, WithSuffix(aside, sidecar), ec);
  }
  setAside_ = aside;
  return true;
}

Statement Database::Prepare(std::string_view sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end() && !found->second->inUse) {
    found->second->inUse = true;
    return Statement(this, found->second->stmt, false, &found->second->inUse);
  }
  sqlite3_stmt* stmt = nullptr;
  const unsigned flags = found == cache_.end() ? SQLITE_PREPARE_PERSISTENT : 0;
  if (db_ == nullptr ||
      sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr) != SQLITE_OK) {
    ReportFailure(sql);
    return Statement(this, nullptr, true, nullptr);
  }
  if (found != cache_.end()) return Statement(this, stmt, true, nullptr);  // the cached one is busy
  auto cached = std::make_unique<Cached>();
  cached->stmt = stmt;
  cached->inUse = true;
  bool* inUse = &cached->inUse;
  cache_.emplace(std::string(sql), std::move(cached));
  return Statement(this, stmt, false, inUse);
}

bool Database::Execute(std::string_view sql) {
  if (db_ == nullptr || (depth_ > 0 && !BeforeWrite())) return false;
  if (!Exec(std::string(sql).c_str())) {
    ReportFailure(sql);
    if (depth_ > 0) scopeFailed_ = true;
    return false;
  }
  return true;
}

bool Database::Transaction(const std::function<bool()>& body) {
  StoreTransaction transaction(this);
  if (!body()) transaction.Abandon();
  return transaction.Commit();
}

bool Database::BeforeWrite() {
  if (db_ == nullptr) return false;
  if (depth_ == 0) return true;
  if (scopeFailed_) return false;
  if (begun_) return true;
  if (!Exec("BEGIN IMMEDIATE")) {
    scopeFailed_ = true;
    WriteFailed("BEGIN IMMEDIATE");
    return false;
  }
  begun_ = true;
  return true;
}

bool Database::CloseScope() {
  if (depth_ == 0) return false;
  if (--depth_ > 0) return !scopeFailed_;
  bool kept = !scopeFailed_;
  if (begun_) {
    if (kept && !Exec("COMMIT")) {
      kept = false;
      WriteFailed("COMMIT");
    }
    // A failed statement may already have ended the transaction (SQLite does so on some errors).
    if (!kept && sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
  }
  begun_ = false;
  scopeFailed_ = false;
  return kept;
}

int Database::Changes() const { return db_ != nullptr ? sqlite3_changes(db_) : 0; }

void Database::ReportFailure(std::string_view what) {
  std::string message = std::string(what) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "no database");
  if (message == lastFailure_) return;
  lastFailure_ = message;
  Log::Line("save database " + path_.string() + ": " + message);
}

bool Database::IsKeepingProgress() const { return persistent_ && !writeFailed_; }

void Database::WriteFailed(std::string_view what) {
  if (depth_ > 0) scopeFailed_ = true;
  // Told once: after the first, the player already sees that progress is not being kept.
  if (writeFailed_) return;
  if (!persistent_) {
    ReportFailure(what);
    return;
  }
  writeFailed_ = true;
  lastFailure_ = std::string(what) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "no database");
  Log::Line("save database " + path_.string() + ": " + lastFailure_ + "; progress of this run is not being kept");
}

void Database::Detached(const std::string& reason) {
  if (writeFailed_) return;
  writeFailed_ = true;
  Log::Line("save database " + path_.string() + ": " + reason +
            "; the file keeps what was saved before, and progress of this run is not being kept");
}

}  // namespace dy
