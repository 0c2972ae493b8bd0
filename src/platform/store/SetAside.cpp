/*
 * Moves a value that cannot be used out of its table into set_aside, and lists what was moved
 * there. Both functions take their SQL from SqlFor, which picks the statements for one table.
 * MoveAside first checks that the key exists, then copies and deletes within one StoreTransaction.
 */
#include "platform/store/SetAside.h"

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

// SQLite cannot bind a table name as a parameter, so each table has its own texts. The value
// column is `value` in prefs but `body` in records.
TableSql SqlFor(StoreTable table) {
  if (table == StoreTable::Prefs) {
    return {"SELECT 1 FROM prefs WHERE key = ?1",
            "INSERT INTO set_aside(store, key, value, reason) SELECT 'prefs', key, value, ?2 FROM prefs WHERE key = ?1",
            "DELETE FROM prefs WHERE key = ?1",
            "SELECT key, value, reason FROM set_aside WHERE store = 'prefs' ORDER BY id"};
  }
  return {
      "SELECT 1 FROM records WHERE key = ?1",
      "INSERT INTO set_aside(store, key, value, reason) SELECT 'records', key, body, ?2 FROM records WHERE key = ?1",
      "DELETE FROM records WHERE key = ?1",
      "SELECT key, value, reason FROM set_aside WHERE store = 'records' ORDER BY id"};
}

}  // namespace

bool MoveAside(Database& db, StoreTable table, std::string_view key, std::string_view reason) {
  const TableSql sql = SqlFor(table);
  {
    // The block ends this read before the transaction opens.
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
  // A failed copy skips the delete, and abandoning drops whatever was done.
  if (!copy.Run() || !remove.Run()) transaction.Abandon();
  return transaction.Commit();
}

std::vector<SetAsideEntry> ListSetAside(Database& db, StoreTable table) {
  std::vector<SetAsideEntry> out;
  Statement list = db.Prepare(SqlFor(table).list);
  while (list.Step()) {
    std::string value;
    // SQLite types each value, not just the column, so numbers are written out as text: the
    // integer 42 becomes "42".
    switch (list.ColumnType(1)) {
      case Statement::Type::Integer:
        value = std::to_string(list.ColumnInt(1));
        break;
      case Statement::Type::Real:
        value = std::to_string(list.ColumnReal(1));
        break;
      case Statement::Type::Null:
        value = "NULL";
        break;
      default:
        value = Printable(list.ColumnBytes(1));
        break;
    }
    out.push_back({Printable(list.ColumnBytes(0)), std::move(value), Printable(list.ColumnBytes(2))});
  }
  return out;
}

}  // namespace dy
