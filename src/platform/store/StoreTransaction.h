#pragma once

namespace dy {

class Database;

// One action's writes to the save, kept together or not at all. While one is open, every write
// of the preference and record stores on that database joins it; they are committed when the
// outermost open transaction ends (its Commit or its end of scope). Transactions nest: an inner
// one only adds its writes to the outer one. If any write inside fails, or one of them is
// abandoned, nothing of the outermost transaction is kept, and the writes after the failure are
// not made.
//
// The app opens one around every frame, so each player action, which runs within one frame, is
// one commit; code that can also run outside a frame (or wants the grouping said in the code)
// opens its own around the action.
class StoreTransaction {
 public:
  // Null: there is no save, and the transaction does nothing.
  explicit StoreTransaction(Database* db);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // Nothing of the outermost transaction is to be kept.
  void Abandon();
  // Ends this transaction now. True when its writes are kept: committed (the outermost), or
  // still on their way with the outer one (a nested one).
  bool Commit();

 private:
  Database* db_;
  bool open_;
};

}  // namespace dy
