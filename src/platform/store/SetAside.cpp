#include "platform/store/SetAside.h"

#include <cstdint>
#include <cstdio>

#include "platform/store/Database.h"
#include "platform/store/StoreTransaction.h"

namespace dy {
namespace {

struct TableSql {
  std::string_view has;
  std::string_view copy;
  std::string_view remove;
  std::string_view list;
};

TableSql SqlFor(StoreTable table) {
  if (table == StoreTable::Prefs) {
    return {"SELECT 1 FROM prefs WHERE key = ?1",
            "INSERT INTO set_aside(store, key, value, reason) SELECT 'prefs', key, value, ?2 FROM prefs WHERE key = ?1",
            "DELETE FROM prefs WHERE key = ?1",
            "SELECT key, value, reason FROM set_aside WHERE store = 'prefs' ORDER BY id"};
  }
  return {"SELECT 1 FROM records WHERE key = ?1",
          "INSERT INTO set_aside(store, key, value, reason) SELECT 'records', key, body, ?2 FROM records WHERE key = ?1",
          "DELETE FROM records WHERE key = ?1",
          "SELECT key, value, reason FROM set_aside WHERE store = 'records' ORDER BY id"};
}

}  // namespace

bool MoveAside(Database& db, StoreTable table, std::string_view key, std::string_view reason) {
  const TableSql sql = SqlFor(table);
  {
    Statement has = db.Prepare(sql.has);
    has.Bind(1, key);
    if (!has.Step()) return false;
  }
  // Copy and removal are one change: a kill between them must not lose the value or keep it twice.
  StoreTransaction transaction(&db);
  Statement copy = db.Prepare(sql.copy);
  copy.Bind(1, key).Bind(2, reason);
  Statement remove = db.Prepare(sql.remove);
  remove.Bind(1, key);
  if (!copy.Run() || !remove.Run()) transaction.Abandon();
  return transaction.Commit();
}

std::vector<SetAsideEntry> ListSetAside(Database& db, StoreTable table) {
  std::vector<SetAsideEntry> out;
  Statement list = db.Prepare(SqlFor(table).list);
  while (list.Step()) {
    std::string value;
    switch (list.ColumnType(1)) {
      case Statement::Type::Integer: value = std::to_string(list.ColumnInt(1)); break;
      case Statement::Type::Real: value = std::to_string(list.ColumnReal(1)); break;
      case Statement::Type::Null: value = "NULL"; break;
      default: value = Printable(list.ColumnBytes(1)); break;
    }
    out.push_back({Printable(list.ColumnBytes(0)), std::move(value), Printable(list.ColumnBytes(2))});
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
    const std::uint32_t least = extra == 1 ? 0x80u : extra == 2 ? 0x800u : 0x10000u;
    if (code < least || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu) return false;
    i += extra + 1;
  }
  return true;
}

std::string Printable(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(b));
      out += hex;
    }
  }
  return out;
}

}  // namespace dy
