#include "platform/store/PreferenceStore.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/log/Log.h"
#include "platform/store/Database.h"

namespace dy {
namespace {

constexpr std::string_view kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr std::string_view kUpsert = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
constexpr std::string_view kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr std::string_view kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr std::string_view kDeleteAll = "DELETE FROM prefs";
constexpr std::string_view kList = "SELECT key, value FROM prefs ORDER BY key";

constexpr size_t kShownChars = 80;

// Sorts one stored value into the kinds the store hands out.
PreferenceStore::Entry Classify(const Statement& row, int column) {
  PreferenceStore::Entry entry;
  switch (row.ColumnType(column)) {
    case Statement::Type::Integer: {
      const std::int64_t value = row.ColumnInt(column);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        entry.kind = PreferenceStore::Kind::Int;
        entry.intValue = static_cast<int>(value);
      } else {
        entry.kind = PreferenceStore::Kind::Unreadable;
        entry.text = "integer " + std::to_string(value) + " outside the 32-bit range";
      }
      break;
    }
    case Statement::Type::Text: {
      if (row.ColumnSize(column) > PreferenceStore::kMaxTextBytes) {
        entry.kind = PreferenceStore::Kind::Unreadable;
        entry.text = "a text of " + std::to_string(row.ColumnSize(column)) + " bytes, more than a preference holds";
        break;
      }
      std::string bytes = row.ColumnBytes(column);
      if (IsValidUtf8(bytes)) {
        entry.kind = PreferenceStore::Kind::Text;
        entry.text = std::move(bytes);
      } else {
        entry.kind = PreferenceStore::Kind::Unreadable;
        entry.text = "text that is not UTF-8: " + Printable(bytes);
      }
      break;
    }
    case Statement::Type::Real:
      entry.kind = PreferenceStore::Kind::Unreadable;
      entry.text = "real number " + std::to_string(row.ColumnReal(column));
      break;
    case Statement::Type::Blob:
      entry.kind = PreferenceStore::Kind::Unreadable;
      entry.text = row.ColumnSize(column) > PreferenceStore::kMaxTextBytes
                       ? std::to_string(row.ColumnSize(column)) + " bytes"
                       : "bytes " + Printable(row.ColumnBytes(column));
      break;
    case Statement::Type::Null:
      entry.kind = PreferenceStore::Kind::Unreadable;
      entry.text = "no value";
      break;
  }
  return entry;
}

std::string Shown(std::string_view text) {
  if (text.size() <= kShownChars) return std::string(text);
  return std::string(text.substr(0, kShownChars)) + "...";
}

}  // namespace

PreferenceStore::PreferenceStore(std::shared_ptr<Database> db) : db_(std::move(db)) {}

PreferenceStore::Entry PreferenceStore::Read(std::string_view key, bool& found) {
  Statement select = db_->Prepare(kSelect);
  select.Bind(1, key);
  found = select.Step();
  if (!found) return {};
  Entry entry = Classify(select, 0);
  entry.key = std::string(key);
  return entry;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  bool found = false;
  const Entry entry = Read(key, found);
  if (!found) return defaultValue;
  if (entry.kind == Kind::Int) return entry.intValue;
  SetAside(key, entry.kind == Kind::Text ? "a text where an integer is read: \"" + Shown(entry.text) + "\""
                                         : Shown(entry.text));
  return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  bool found = false;
  Entry entry = Read(key, found);
  if (!found) return std::string(defaultValue);
  if (entry.kind == Kind::Text) return std::move(entry.text);
  SetAside(key, entry.kind == Kind::Int ? "an integer where a text is read: " + std::to_string(entry.intValue)
                                        : Shown(entry.text));
  return std::string(defaultValue);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  Statement upsert = db_->Prepare(kUpsert);
  upsert.Bind(1, key).Bind(2, static_cast<std::int64_t>(value));
  return upsert.Run();
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Statement upsert = db_->Prepare(kUpsert);
  upsert.Bind(1, key).Bind(2, value);
  return upsert.Run();
}

bool PreferenceStore::HasKey(std::string_view key) {
  Statement has = db_->Prepare(kHas);
  has.Bind(1, key);
  return has.Step();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  Statement remove = db_->Prepare(kDelete);
  remove.Bind(1, key);
  return remove.Run();
}

bool PreferenceStore::DeleteAll() { return db_->Prepare(kDeleteAll).Run(); }

bool PreferenceStore::SetAside(std::string_view key, std::string_view reason) {
  const bool moved = MoveAside(*db_, StoreTable::Prefs, key, reason);
  // A value that could not be moved is met again at every read; say so only the first time.
  if (moved || unmoved_.emplace(key).second) {
    Log::Line("preference \"" + Printable(key) + "\" could not be read (" + std::string(reason) + "); " +
              (moved ? "kept it aside; " : "") + "defaults stand in for what could not be read");
  }
  return moved;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() {
  std::vector<Entry> out;
  Statement list = db_->Prepare(kList);
  while (list.Step()) {
    Entry entry = Classify(list, 1);
    entry.key = Printable(list.ColumnBytes(0));
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<SetAsideEntry> PreferenceStore::SetAsideEntries() { return ListSetAside(*db_, StoreTable::Prefs); }

}  // namespace dy
