/*
 * Ties one Database scope to an object's lifetime, with open_ ensuring that it is closed only
 * once.
 */
#include "platform/store/StoreTransaction.h"

#include "platform/store/Database.h"

namespace dy {

StoreTransaction::StoreTransaction(Database* db) : db_(db), open_(db != nullptr) {
  if (open_) db_->OpenScope();
}

StoreTransaction::~StoreTransaction() { Commit(); }

void StoreTransaction::Abandon() {
  // Leaves open_ set, because Commit must still close the scope.
  if (open_) db_->AbandonScope();
}

bool StoreTransaction::Commit() {
  if (!open_) return true;
  open_ = false;
  return db_->CloseScope();
}

}  // namespace dy
