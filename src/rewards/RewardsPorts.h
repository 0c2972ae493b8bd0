#pragma once

#include "core/LocalData.h"

namespace dy {

// What the timed rewards need of the menus above them: the pages they open and close, the coin
// animation that pays their rewards and the double-reward flag. Unbound, pages stay as they are
// and a reward is paid straight into the wallet, so nothing is lost.
class RewardsMenuPort {
 public:
  virtual ~RewardsMenuPort() = default;
  virtual void OpenMissionDetail() {}
  virtual void OpenSignInPage() {}
  virtual void CloseSignInPage() {}
  virtual void OpenOfflineRevenuePage() {}
  virtual void CloseOfflineRevenuePage() {}
  virtual void OpenEventDetail() {}
  virtual void CloseEventDetail() {}
  // Pays `amount` money from `source` from the screen centre (doubled while the double-reward event runs).
  virtual void CoinMoveAnim(int amount, MoneySource source) { LocalData::HandleMoney(amount, source); }
  virtual bool IsDoubleReward() { return false; }
  virtual void SetIsDoubleReward(bool /*value*/) {}
};

}  // namespace dy
