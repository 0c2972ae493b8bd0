#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "core/AssetType.h"
#include "core/MoneySource.h"

namespace dy {

class MenuManager;
class Node;
class Tweens;

// How a reward reaches the wallet on screen: a floating "+amount" text that rises, then eight
// coins (or diamonds) that burst out and fly to the wallet display. The menu makes one for each
// step, so it reads the menu's reward templates, wallet display and double-reward flag as they
// stand at that step; each reward is paid exactly once, by the menu's PaidAmount.
class CoinAnimation {
 public:
  explicit CoinAnimation(MenuManager& menu) : menu_(menu) {}

  // The text at `showPos` under `parent` (the menu's moneyAnimParent when null), rising for 1 s.
  // With isMoveCoin the amount is paid, and the icons fly, when it has risen; without, it is
  // paid at once. `callback` runs when the text is gone. `source` tells the balance ledger where the
  // money comes from.
  void Rise(glm::vec2 showPos, AssetType assetType, int addNum, bool isMoveCoin, Node* parent,
            std::function<void()> callback, MoneySource source);
  // Pays at once and sends the icons from `showPos` to the wallet display.
  void Fly(glm::vec2 showPos, AssetType type, int addNum, Node* parent, MoneySource source);

 private:
  Tweens& GetTweens() const;

  MenuManager& menu_;
};

}  // namespace dy
