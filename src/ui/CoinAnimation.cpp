/*
 * Pays a reward into the player's balance and shows it as a rising text, then icons flying to the
 * wallet. A reward that waits for its text passes through Rise, Land and Fly, and meanwhile sits
 * in the menu's in-flight list; whoever takes it from there pays it, so the end of the rise and a
 * closing menu cannot both pay. In a flight the balance changes at the start, the shown totals
 * when the first icon arrives. Tween callbacks keep handles, not pointers, as the menu or a node
 * may be gone when they run.
 */
#include "ui/CoinAnimation.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "core/SaveAction.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "ui/MenuManager.h"
#include "ui/SettingsManager.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr float kRiseHeight = 100.0f;
constexpr float kRiseDuration = 1.0f;
constexpr int kIconCount = 8;
constexpr float kBurstDuration = 0.25f;
constexpr float kFlightDelay = 0.25f;
// Icon i leaves 0.25 + 0.05 * i seconds after its burst. Counted from the start of the burst, the
// first arrives at 0.25 + 0.25 + 0.4 = 0.9 s and the last, i = 7, at 1.25 s.
constexpr float kFlightStagger = 0.05f;
constexpr float kFlightDuration = 0.4f;

struct RewardKind {
  size_t index;  // into assetTemplates and assetIcons
  const char* textPool;
  const char* iconPool;
};

// Both menu lists must hold money at 0 and diamonds at 1. Any type other than Diamond is treated
// as money.
RewardKind KindOf(AssetType type) {
  if (type == AssetType::Diamond) return {1, "AddDiamond", "DiamondIcon"};
  return {0, "AddMoney", "CoinIcon"};
}

// A list too short gives null, which the callers take as nothing to show, not as a reason to
// withhold the reward.
const Node* At(const std::vector<const Node*>& list, size_t index) {
  return index < list.size() ? list[index] : nullptr;
}

int RandomSign(Random& random) { return random.Range(0, 2) == 0 ? 1 : -1; }

Tweens& TweensOf(const MenuManager& menu) {
  App& app = menu.RequireApp();
  if (!app.tweens) throw std::logic_error("MenuManager needs the app's tweens");
  return *app.tweens;
}

}  // namespace

// The list and the text's completion callback share the reward, so the callback can still read its
// paid flag after the list has let it go.
std::shared_ptr<PendingReward> RewardsInFlight::Add(PendingReward reward) {
  auto kept = std::make_shared<PendingReward>(std::move(reward));
  waiting_.push_back(kept);
  return kept;
}

// The reward is found by address, so it must be the object Add returned. It is marked before the
// caller pays, so a payment that leads back here finds it taken.
bool RewardsInFlight::Take(PendingReward& reward) {
  if (reward.paid) return false;
  reward.paid = true;
  std::erase_if(waiting_, [&](const auto& r) { return r.get() == &reward; });
  return true;
}

std::vector<std::shared_ptr<PendingReward>> RewardsInFlight::TakeAll() {
  std::vector<std::shared_ptr<PendingReward>> taken;
  // The list is emptied before any payment runs, so an onPaid that adds a reward cannot disturb
  // the caller's loop.
  taken.swap(waiting_);
  for (const auto& r : taken) r->paid = true;
  return taken;
}

Tweens& CoinAnimation::GetTweens() const { return TweensOf(menu_); }

// `source` matters only for money. PayMoney is handed the raw amount, while the diamonds' amount
// is put through PaidAmount here.
void CoinAnimation::Pay(AssetType type, int addNum, MoneySource source) {
  if (type == AssetType::Diamond) {
    LocalData::HandleDiamond(menu_.PaidAmount(addNum));
  } else {
    menu_.PayMoney(addNum, source);
  }
}

void CoinAnimation::Rise(glm::vec2 showPos, AssetType assetType, int addNum, bool isMoveCoin, Node* parent,
                         std::function<void()> callback, MoneySource source) {
  const RewardKind kind = KindOf(assetType);
  // The exchange leaves `callback` empty, so nothing further down can run it a second time.
  if (!isMoveCoin) PayNow(assetType, addNum, source, std::exchange(callback, nullptr));
  Node* under = parent != nullptr ? parent : menu_.moneyAnimParent.Get();
  const Node* model = At(menu_.assetTemplates, kind.index);
  if (under == nullptr || model == nullptr) {
    // Nothing to show it with; the reward itself must still arrive.
    Log::Line("MenuManager: no reward text to show, paid without it");
    if (isMoveCoin) {
      // Only the rise is skipped: the icons have their own template and may still fly.
      const SaveAction payment(menu_.GetApp());
      menu_.CoinMoveAnim(showPos, assetType, addNum, under, source);
      if (callback) callback();
    }
    return;
  }
  Node& text = ObjectPool::Instance().UiSpawn(kind.textPool, *model, {showPos, 0.0f}, under);
  if (Node* label = text.Find("Text")) {
    if (auto* t = label->GetComponent<Text>()) {
      // The doubling is not worked out in the label: the plain amount is shown with " x2" after
      // it.
      t->SetText("+" + Utils::CoinUnit(std::to_string(addNum)) + (menu_.IsDoubleReward() ? " x2" : ""));
    }
  }
  std::shared_ptr<PendingReward> pending;
  // For a reward paid above, `pending` stays null and the end of the rise only returns the text to
  // its pool.
  if (isMoveCoin) pending = menu_.rewardsInFlight_.Add({assetType, addNum, source, std::move(callback)});
  const Ref<MenuManager> self(&menu_);
  const NodeHandle handle = text.GetHandle();
  // The parent may vanish during the rise; Fly then gets null and falls back to moneyAnimParent.
  const NodeHandle parentHandle = under->GetHandle();
  GetTweens()
      .LocalMoveY(text, kRiseHeight, kRiseDuration)
      .SetRelative()
      .OnComplete([self, handle, parentHandle, showPos, pending] {
        // The payment happens here, so the double-reward flag is read as the text finishes rising.
        MenuManager* m = self.Get();
        if (pending && m != nullptr) CoinAnimation(*m).Land(*pending, showPos, parentHandle.Get());
        ObjectPool::Instance().UnSpawn(handle.Get());
      });
}

void CoinAnimation::Land(PendingReward& reward, glm::vec2 showPos, Node* parent) {
  // False means PayInFlight came first; neither icons nor onPaid may follow.
  if (!menu_.rewardsInFlight_.Take(reward)) return;
  // The step is part of the payment: what the caller counts with the income commits with it.
  const SaveAction payment(menu_.GetApp());
  // Fly pays before it returns, so onPaid sees a balance that includes this income.
  Fly(showPos, reward.type, reward.addNum, parent, reward.source);
  if (reward.onPaid) reward.onPaid();
}

void CoinAnimation::PayInFlight() {
  // TakeAll marks the whole batch before the first payment, so a text that finishes rising later
  // has nothing left to land.
  for (const auto& reward : menu_.rewardsInFlight_.TakeAll())
    PayNow(reward->type, reward->addNum, reward->source, reward->onPaid);
}

void CoinAnimation::PayNow(AssetType type, int addNum, MoneySource source, const std::function<void()>& onPaid) {
  // What the caller counts with the income commits with it.
  const SaveAction payment(menu_.GetApp());
  Pay(type, addNum, source);
  menu_.SetMoneyText();
  if (onPaid) onPaid();
}

void CoinAnimation::Fly(glm::vec2 showPos, AssetType type, int addNum, Node* parent, MoneySource source) {
  const RewardKind kind = KindOf(type);
  const bool money = type != AssetType::Diamond;
  // Paid before any early return or tween: from here on the icons are only for show, and losing
  // them loses no money.
  Pay(type, addNum, source);
  PortOf<SoundPort>(menu_.GetNode()).GetLotRewardSound();
  Node* under = parent != nullptr ? parent : menu_.moneyAnimParent.Get();
  const Node* model = At(menu_.assetIcons, kind.index);
  if (under == nullptr || model == nullptr) {
    Log::Line("MenuManager: no reward icons to fly, paid without them");
    menu_.SetMoneyText();
    menu_.SetDiamondText();
    return;
  }
  Tweens& tweens = GetTweens();
  Random& random = menu_.RequireApp().random;
  const Ref<MenuManager> self(&menu_);
  for (int i = 0; i < kIconCount; ++i) {
    Node& icon = ObjectPool::Instance().UiSpawn(kind.iconPool, *model, {showPos, 0.0f}, under);
    icon.SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(random.Range(-30, 30))});
    // Drawn in this order: the distance and side on x, then on y.
    const int a = random.Range(30, 80);
    const int sx = RandomSign(random);
    const int b = random.Range(30, 80);
    const int sy = RandomSign(random);
    // The four draws are separate statements because C++ does not fix the order in which these
    // arguments are evaluated. With a = 50, sx = -1, b = 40 and sy = 1 the icon bursts by (-50,
    // 40).
    const glm::vec3 burst(static_cast<float>(a * sx), static_cast<float>(b * sy), 0.0f);
    const NodeHandle handle = icon.GetHandle();
    tweens.LocalMove(icon, burst, kBurstDuration).SetRelative().OnComplete([self, handle, i, money] {
      MenuManager* m = self.Get();
      Node* node = handle.Get();
      if (m == nullptr || node == nullptr) return;
      // The wallet's place as it is now, not where it was when the reward began.
      const glm::vec3 target = m->assets ? m->assets->GetPosition() : node->GetPosition();
      TweensOf(*m)
          .Move(*node, target, kFlightDuration)
          .SetDelay(kFlightDelay + kFlightStagger * static_cast<float>(i))
          .OnComplete([self, handle, i, money] {
            MenuManager* arrived = self.Get();
            // Icon 0 has the shortest delay, so the totals change at the first arrival while the
            // other seven are still flying.
            if (i == 0 && arrived != nullptr) {
              arrived->SetMoneyText();
              arrived->SetDiamondText();
              // The first coin home is felt as well as heard.
              if (money) SettingsManager::Vibrate(arrived->GetApp());
            }
            ObjectPool::Instance().UnSpawn(handle.Get());
            // Every other icon sounds: 0, 2, 4 and 6, which arrive 0.1 s apart.
            if (i % 2 == 0 && money && arrived != nullptr) PortOf<SoundPort>(arrived->GetNode()).PlayMoneySound();
          });
    });
  }
}

}  // namespace dy
