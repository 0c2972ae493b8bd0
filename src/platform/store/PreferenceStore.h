#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/SetAside.h"

namespace dy {

class Database;

// Integers and texts under string keys, kept in the save database. A write is committed before it
// returns, or with the StoreTransaction it is made in.
//
// A read that finds a value of the other kind (a text where an integer is read), a value that is
// neither a 32-bit integer nor UTF-8 text, or a text longer than any the game writes, moves that
// value aside with the reason, logs one line, and gives the default: the game carries on, and the
// value is still there to look at.
class PreferenceStore {
 public:
  enum class Kind { Int, Text, Unreadable };
  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int intValue = 0;
    // The text of a Text entry; a description of the stored value of an Unreadable one.
    std::string text;
  };

  // The longest text a preference holds; the game's are small JSON records.
  static constexpr std::int64_t kMaxTextBytes = 64 * 1024;

  explicit PreferenceStore(std::shared_ptr<Database> db);
  Database& GetDatabase() const { return *db_; }

  int GetInt(std::string_view key, int defaultValue = 0);
  bool SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  bool DeleteKey(std::string_view key);
  // Removes every key; values set aside earlier stay kept.
  bool DeleteAll();

  // For readers of JSON texts that cannot parse what they got: moves the value aside and logs.
  bool SetAside(std::string_view key, std::string_view reason);

  // Every key in key order, with its kind and value (the state dump).
  std::vector<Entry> Entries();
  std::vector<SetAsideEntry> SetAsideEntries();

 private:
  Entry Read(std::string_view key, bool& found);

  std::shared_ptr<Database> db_;
  std::set<std::string, std::less<>> unmoved_;  // keys whose value could not be moved aside
};

}  // namespace dy
