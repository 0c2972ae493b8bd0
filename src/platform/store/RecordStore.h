#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/SetAside.h"

namespace dy {

class Database;

// Whole records as JSON under string keys, kept in the save database. A save replaces what was
// under the key and is committed before it returns, or with the StoreTransaction it is made in.
//
// A stored text that is cut off, is not JSON or is far larger than any record the game writes is
// moved aside with the reason, logged once, and the record counts as absent, so the reader falls
// back to its default.
class RecordStore {
 public:
  struct Entry {
    std::string key;
    // The record, or nothing when its text does not parse.
    std::optional<nlohmann::json> record;
    // The stored text when it does not parse (printable).
    std::string unreadable;
  };

  // The largest record text read; a station of 40 buildings takes about 37 KB.
  static constexpr std::int64_t kMaxRecordBytes = 1024 * 1024;

  explicit RecordStore(std::shared_ptr<Database> db);
  Database& GetDatabase() const { return *db_; }

  bool Save(std::string_view key, const nlohmann::json& record);
  // Saves text that is already a record's JSON (as RecordWriter writes it), without parsing it.
  bool SaveText(std::string_view key, std::string_view jsonText);
  std::optional<nlohmann::json> Load(std::string_view key);
  bool Has(std::string_view key);

  // For readers that find a record they cannot use: moves it aside and logs.
  bool SetAside(std::string_view key, std::string_view reason);

  // Every key in key order (the state dump). Listing never moves anything aside.
  std::vector<std::string> Keys();
  std::vector<Entry> Entries();
  std::vector<SetAsideEntry> SetAsideEntries();

 private:
  std::shared_ptr<Database> db_;
  std::set<std::string, std::less<>> unmoved_;  // keys whose record could not be moved aside
};

}  // namespace dy
