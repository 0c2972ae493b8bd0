#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/AssetType.h"
#include "core/MoneySource.h"

namespace dy {

class MenuManager;
class Node;
class Tweens;

// A reward whose text is still rising: paid when it has risen, with `onPaid` in the same save
// action.
struct PendingReward {
  AssetType type = AssetType::Money;
  int addNum = 0;
  MoneySource source = MoneySource::Other;
  std::function<void()> onPaid;
  bool paid = false;
};

// The menu's rewards still rising. A scene change kills the rising text without its callback, so
// the menu pays what is left here when it goes: each reward is taken, and paid, exactly once. A
// copy of the menu starts with none, as the rewards are the original's to pay.
class RewardsInFlight {
 public:
  RewardsInFlight() = default;
  RewardsInFlight(const RewardsInFlight& /*other*/) {}
  RewardsInFlight& operator=(const RewardsInFlight& /*other*/) { return *this; }

  std::shared_ptr<PendingReward> Add(PendingReward reward);
  // True the first time for a reward not yet taken; the caller then pays it.
  bool Take(PendingReward& reward);
  std::vector<std::shared_ptr<PendingReward>> TakeAll();

 private:
  std::vector<std::shared_ptr<PendingReward>> waiting_;
};

// How a reward reaches the wallet on screen: a floating "+amount" text that rises, then eight
// coins (or diamonds) that burst out and fly to the wallet display. The menu makes one for each
// step, so it reads the menu's reward templates, wallet display and double-reward flag as they
// stand at that step; each reward is paid exactly once, by the menu's PaidAmount.
class CoinAnimation {
 public:
  explicit CoinAnimation(MenuManager& menu) : menu_(menu) {}

  // The text at `showPos` under `parent` (the menu's moneyAnimParent when null), rising for 1 s.
  // With isMoveCoin the amount is paid, and the icons fly, when it has risen; without, it is
  // paid at once. `callback` runs with the payment, in its save action. `source` tells the
  // balance ledger where the money comes from.
  void Rise(glm::vec2 showPos, AssetType assetType, int addNum, bool isMoveCoin, Node* parent,
            std::function<void()> callback, MoneySource source);
  // Pays at once and sends the icons from `showPos` to the wallet display.
  void Fly(glm::vec2 showPos, AssetType type, int addNum, Node* parent, MoneySource source);
  // Pays every reward still rising, without its icons: the menu is going.
  void PayInFlight();

 private:
  Tweens& GetTweens() const;
  void Pay(AssetType type, int addNum, MoneySource source);
  // Pays without icons, with `onPaid` in the same save action.
  void PayNow(AssetType type, int addNum, MoneySource source, const std::function<void()>& onPaid);
  // The end of a rise: pays the reward, unless the menu paid it already, and sends its icons.
  void Land(PendingReward& reward, glm::vec2 showPos, Node* parent);

  MenuManager& menu_;
};

}  // namespace dy
