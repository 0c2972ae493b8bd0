#include "platform/store/RecordStore.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/store/Database.h"

namespace dy {
namespace {

constexpr std::string_view kUpsert = "INSERT OR REPLACE INTO records(key, body) VALUES(?1, ?2)";
constexpr std::string_view kSelect = "SELECT body FROM records WHERE key = ?1";
constexpr std::string_view kHas = "SELECT 1 FROM records WHERE key = ?1";
constexpr std::string_view kKeys = "SELECT key FROM records ORDER BY key";
constexpr std::string_view kList = "SELECT key, body FROM records ORDER BY key";

std::optional<nlohmann::json> Parse(const Statement& row, int column, std::string& problem) {
  if (row.ColumnType(column) != Statement::Type::Text) {
    problem = "not a JSON text";
    return std::nullopt;
  }
  // Parsing a huge text would take memory and time out of all proportion before any check runs.
  if (row.ColumnSize(column) > RecordStore::kMaxRecordBytes) {
    problem = "a text of " + std::to_string(row.ColumnSize(column)) + " bytes, far more than a record holds";
    return std::nullopt;
  }
  nlohmann::json parsed = nlohmann::json::parse(row.ColumnBytes(column), nullptr, false);
  if (parsed.is_discarded()) {
    problem = "the JSON text is cut off or malformed";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

RecordStore::RecordStore(std::shared_ptr<Database> db) : db_(std::move(db)) {}

bool RecordStore::Save(std::string_view key, const nlohmann::json& record) {
  std::string body;
  try {
    body = record.dump();
  } catch (const nlohmann::json::exception& e) {
    // Only text that is not UTF-8 gets here; a record that cannot be written back is not stored.
    Log::Line("record \"" + Printable(key) + "\" was not saved: " + e.what());
    return false;
  }
  return SaveText(key, body);
}

bool RecordStore::SaveText(std::string_view key, std::string_view jsonText) {
  Statement upsert = db_->Prepare(kUpsert);
  upsert.Bind(1, key).BindView(2, jsonText);
  return upsert.Run();
}

std::optional<nlohmann::json> RecordStore::Load(std::string_view key) {
  std::string problem;
  {
    Statement select = db_->Prepare(kSelect);
    select.Bind(1, key);
    if (!select.Step()) return std::nullopt;
    auto parsed = Parse(select, 0, problem);
    if (parsed) return parsed;
  }
  SetAside(key, problem);
  return std::nullopt;
}

bool RecordStore::Has(std::string_view key) {
  Statement has = db_->Prepare(kHas);
  has.Bind(1, key);
  return has.Step();
}

bool RecordStore::SetAside(std::string_view key, std::string_view reason) {
  const bool moved = MoveAside(*db_, StoreTable::Records, key, reason);
  // A record that could not be moved is met again at every read; say so only the first time.
  if (!moved && !unmoved_.emplace(key).second) return moved;
  Log::Line("record \"" + Printable(key) + "\" could not be read (" + std::string(reason) + "); " +
            (moved ? "kept it aside; " : "") + "defaults stand in for what could not be read");
  return moved;
}

std::vector<std::string> RecordStore::Keys() {
  std::vector<std::string> out;
  Statement keys = db_->Prepare(kKeys);
  while (keys.Step()) out.push_back(Printable(keys.ColumnBytes(0)));
  return out;
}

std::vector<RecordStore::Entry> RecordStore::Entries() {
  std::vector<Entry> out;
  Statement list = db_->Prepare(kList);
  while (list.Step()) {
    Entry entry;
    entry.key = Printable(list.ColumnBytes(0));
    std::string problem;
    entry.record = Parse(list, 1, problem);
    if (!entry.record) {
      entry.unreadable = list.ColumnSize(1) > RecordStore::kMaxRecordBytes ? problem : Printable(list.ColumnBytes(1));
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<SetAsideEntry> RecordStore::SetAsideEntries() { return ListSetAside(*db_, StoreTable::Records); }

}  // namespace dy
