#include "platform/store/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace dy {
namespace {

// The tables of the save file. The preference store keeps an integer or a text per key (SQLite's
// own storage class tells which); the record store keeps a record's JSON text per key; values that
// could not be read are moved to set_aside with the reason, so nothing the player had is deleted.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY NOT NULL, body) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS set_aside(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " store TEXT NOT NULL, key TEXT NOT NULL, value, reason TEXT NOT NULL);";

// A file whose tables clash with ours (someone else's database) fails here.
constexpr std::string_view kSchemaProbes[] = {
    "SELECT key, value FROM prefs LIMIT 0",
    "SELECT key, body FROM records LIMIT 0",
    "SELECT id, store, key, value, reason FROM set_aside LIMIT 0",
};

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
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found &&
         !ec;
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
  if (stmt_ != nullptr && sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                              SQLITE_UTF8) != SQLITE_OK) {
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
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    db_->ReportSuccess();
    return false;
  }
  failed_ = true;
  db_->ReportFailure(sqlite3_sql(stmt_));
  return false;
}

bool Statement::Run() {
  while (Step()) {
  }
  return !failed_;
}

Statement::Type Statement::ColumnType(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
  }
}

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
        Log::Line("save database " + path_.string() + " could not be read (" + problem +
                  "); kept it as " + setAside_.string() + " and started a fresh one");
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
  const int rc = sqlite3_open_v2(path_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
  if (rc != SQLITE_OK) {
    problem = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  if (!Prime(problem)) return false;
  persistent_ = true;
  return true;
}

bool Database::OpenMemory() {
  persistent_ = false;
  std::string ignored;
  return sqlite3_open(":memory:", &db_) == SQLITE_OK && Prime(ignored);
}

bool Database::Prime(std::string& problem) {
  auto fail = [&] {
    problem = sqlite3_errmsg(db_);
    return false;
  };
  sqlite3_extended_result_codes(db_, 1);
  // The first read of the header: a file that is not a database fails here.
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  // With the write-ahead journal, NORMAL keeps every committed write across a crash of the
  // process; only a power cut can cost the last commits, and never the file's consistency.
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  {
    // A damaged file can open and still fail later; check it once, while nothing depends on it.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail();
    const int rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    if (rc != SQLITE_ROW) verdict = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (verdict != "ok") {
      problem = "damaged: " + verdict;
      return false;
    }
  }
  if (sqlite3_exec(db_, std::string(kSchema).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  for (std::string_view probe : kSchemaProbes) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, probe.data(), static_cast<int>(probe.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
      problem = std::string("not a save database: ") + sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void Database::Close() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached->stmt);
  cache_.clear();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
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
  if (db_ == nullptr) return false;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    ReportFailure(sql);
    return false;
  }
  return true;
}

bool Database::Transaction(const std::function<bool()>& body) {
  if (db_ == nullptr) return false;
  if (sqlite3_get_autocommit(db_) == 0) return body();  // already inside one
  if (!Execute("BEGIN IMMEDIATE")) return false;
  if (body() && Execute("COMMIT")) return true;
  if (sqlite3_get_autocommit(db_) == 0) Execute("ROLLBACK");
  return false;
}

int Database::Changes() const { return db_ != nullptr ? sqlite3_changes(db_) : 0; }

void Database::ReportFailure(std::string_view what) {
  std::string message = std::string(what) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "no database");
  if (message == lastFailure_) return;
  lastFailure_ = message;
  Log::Line("save database " + path_.string() + ": " + message);
}

}  // namespace dy
