#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Utf8.h"

namespace dy {

class Database;

// A stored value the game could not read, kept with the reason instead of being deleted.
struct SetAsideEntry {
  std::string key;
  // As stored when it is valid UTF-8 text, else a printable description of the bytes.
  std::string value;
  std::string reason;
};

// The two tables whose values can be set aside.
enum class StoreTable { Prefs, Records };

// Moves the value under `key` out of `table` in one transaction; false when there was none or the
// move failed (then the value stays where it was).
bool MoveAside(Database& db, StoreTable table, std::string_view key, std::string_view reason);
std::vector<SetAsideEntry> ListSetAside(Database& db, StoreTable table);

}  // namespace dy
