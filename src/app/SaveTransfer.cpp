#include "app/SaveTransfer.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/store/DataDir.h"
#include "platform/store/Database.h"

namespace dy {
namespace {

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) { return p.string() + suffix; }

void RemoveSidecars(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* sidecar : kSidecars) std::filesystem::remove(WithSuffix(file, sidecar), ec);
}

}  // namespace

bool CopySave(Database& db, const std::filesystem::path& to, std::string& error) {
  std::error_code ec;
  std::filesystem::remove(to, ec);
  // The path is bound, never written into the statement.
  Statement copy = db.Prepare("VACUUM INTO ?1");
  if (!copy.IsValid() || !copy.Bind(1, to.string()).Run()) {
    error = "the save could not be copied to " + to.string() + ": " + sqlite3_errmsg(db.GetHandle());
    return false;
  }
  return true;
}

bool ExportSave(const std::filesystem::path& dataDir, const std::filesystem::path& to, std::string& error) {
  const std::filesystem::path save = SaveFilePath(dataDir);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(save, ec)) {
    error = "there is no save in " + dataDir.string();
    return false;
  }
  Database db(save);
  if (!db.GetSetAsidePath().empty() || !db.IsPersistent()) {
    error =
        "the save in " + dataDir.string() + " could not be read (set aside as " + db.GetSetAsidePath().string() + ")";
    return false;
  }
  return CopySave(db, to, error);
}

bool ImportSave(const std::filesystem::path& dataDir, const std::filesystem::path& from, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) {
    error = "no save file " + from.string();
    return false;
  }
  // SQLite would take an empty file as a new database: as a save it would be an empty one.
  if (std::filesystem::file_size(from, ec) == 0) {
    error = from.string() + " is empty, not a readable save; the current save is kept";
    return false;
  }
  std::filesystem::create_directories(dataDir, ec);
  // The file is checked as a copy beside the save, so a refused one leaves both as they were.
  const std::filesystem::path save = SaveFilePath(dataDir);
  const std::filesystem::path candidate = WithSuffix(save, ".importing");
  RemoveSidecars(candidate);
  if (!std::filesystem::copy_file(from, candidate, std::filesystem::copy_options::overwrite_existing, ec)) {
    error = "cannot copy " + from.string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path refused;
  bool readable = false;
  {
    Database check(candidate);
    refused = check.GetSetAsidePath();
    readable = refused.empty() && check.IsPersistent();
    if (readable) {
      // Everything in one file, so the move below takes all of it.
      check.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
  }
  if (!readable) {
    // Only copies are removed: the player's file stays where it was.
    for (const std::filesystem::path& copy : {refused, candidate}) {
      if (copy.empty()) continue;
      std::filesystem::remove(copy, ec);
      RemoveSidecars(copy);
    }
    error = from.string() + " is not a readable save; the current save is kept";
    return false;
  }
  RemoveSidecars(candidate);
  if (std::filesystem::exists(save, ec)) {
    const std::filesystem::path kept = WithSuffix(save, ".before-import");
    std::filesystem::rename(save, kept, ec);
    if (ec) {
      error = "cannot keep the current save aside: " + ec.message();
      return false;
    }
  }
  RemoveSidecars(save);
  std::filesystem::rename(candidate, save, ec);
  if (ec) {
    error = "cannot put the imported save in place: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace dy
