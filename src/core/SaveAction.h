#pragma once

#include "platform/app/App.h"
#include "platform/store/StoreTransaction.h"

namespace dy {

// One player action's writes to the save (a purchase's money, station record and fleet record; a
// sail; a payout with its mission progress): kept together or not at all. Open one at the start
// of the code that carries out the action; actions nest, and only the outermost one commits.
// Within a frame the app's own transaction holds them anyway; this one also holds where no frame
// runs (a direct call, a test) and says in the code what belongs together.
class SaveAction {
 public:
  explicit SaveAction(const App* app) : transaction_(app != nullptr ? app->database.get() : nullptr) {}
  // Nothing of the action (nor of the outermost transaction it is part of) is to be kept.
  void Abandon() { transaction_.Abandon(); }

 private:
  StoreTransaction transaction_;
};

}  // namespace dy
