/*
 * Keeps two offers coming round and runs the effect of an accepted one. Update first steps the
 * running effects, then advances the timer of each kind whose IsOpen flag is clear; a full timer
 * sets the flag and spawns a bubble. SetEventDetailInfo makes a bubble the current offer, which
 * OpenAdToGetRewarded and CloseRandomEvent then act on. A finished ad arrives in RewardAdFinish
 * and leads to StartEffect, and EndEffect clears the flag so the timer can run again. Kind 0 is
 * double speed and 1 double reward, in effects_ as in the sprite lists.
 */
#include "rewards/RandomEvents.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/EventController.h"
#include "rewards/RewardsPorts.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr const char* kBubblePool = "RandomEvent";
constexpr const char* kCountdownPool = "EventCountdown";

// Null comes back for a null node, a missing path or a missing component alike, so callers do the
// whole lookup in one `if` and skip absent parts of the layout.
template <class T>
T* At(Node* under, const char* path) {
  Node* node = under != nullptr ? under->Find(path) : nullptr;
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// An index past the end gives a null sprite, so a list authored too short is never read out of
// bounds.
std::shared_ptr<const Sprite> Pick(const std::vector<std::shared_ptr<const Sprite>>& list, size_t index) {
  return index < list.size() ? list[index] : nullptr;
}

// The parent's shown children top to bottom in their order, each its own height below the last.
void Stack(Node* parent) {
  if (parent == nullptr) return;
  float y = 0.0f;
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    Node* child = parent->GetChild(i);
    // Hidden children, and those without a RectTransform, take up no height. With shown heights 80
    // and 60 the children sit at 0 and -80, and a third would go to -140.
    auto* rect = child != nullptr && child->IsActiveSelf() ? child->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) continue;
    // This runs every frame, so the position is written only when it changes.
    if (rect->GetAnchoredPosition() != glm::vec2(0.0f, -y)) rect->SetAnchoredPosition({0.0f, -y});
    y += rect->GetSizeDelta().y;
  }
}

}  // namespace

void RandomEvents::Start() { subscribed_ = AdsManager::Subscribe(*this); }

void RandomEvents::OnDestroy() {
  // Only a subscription that Start really obtained is given back.
  if (subscribed_) AdsManager::Unsubscribe(*this);
  for (Tween& t : delays_) t.Kill();
}

void RandomEvents::Update() {
  const App* app = GetApp();
  if (app == nullptr) return;
  // Effects are stepped before the timers: one that ends here clears its flag, and its timer
  // already gains this frame's time. They also run while gameInit is false, which holds back only
  // the timers below.
  for (int kind = 0; kind < 2; ++kind) StepEffect(kind);
  Stack(createParent.Get());
  Stack(createCountdownParent.Get());
  if (!LocalData::gameInit) return;
  // Unscaled time keeps the intervals in real seconds, so double speed does not bring the next
  // offer sooner.
  const float dt = app->time.GetUnscaledDeltaTime();
  if (!IsOpenDoubleTimeEvent) {
    curDoubleTimeTime += dt;
    if (curDoubleTimeTime >= kDoubleTimeInterval) {
      // The timer restarts from zero and drops any overshoot; the flag then keeps it still until
      // something clears the flag.
      curDoubleTimeTime = 0.0f;
      IsOpenDoubleTimeEvent = true;
      CreateEvent(RandomEventType::DoubleTime);
    }
  }
  if (!IsOpenDoubleRewardEvent) {
    curDoubleRewardTime += dt;
    if (curDoubleRewardTime >= kDoubleRewardInterval) {
      curDoubleRewardTime = 0.0f;
      IsOpenDoubleRewardEvent = true;
      CreateEvent(RandomEventType::DoubleReward);
    }
  }
}

void RandomEvents::CreateEvent(RandomEventType type) {
  if (itemTemplate == nullptr) return;
  Node& bubble = ObjectPool::Instance().Spawn(kBubblePool, *itemTemplate, createParent.Get());
  bubble.SetLocalScale({1.0f, 1.0f, 1.0f});
  auto* controller = bubble.GetComponent<EventController>();
  // A bubble that already carries a controller keeps it along with its images. Init runs in either
  // case, because the type can differ from one use to the next.
  if (controller == nullptr) {
    controller = &bubble.AddComponent<EventController>();
    controller->eventImages = eventImages;
  }
  controller->Init(type, *this);
}

void RandomEvents::RefreshAdBtn(bool isLoaded) {
  const AdsManager* ads = AdsManager::Instance();
  // With isNotAd set the button works without a loaded ad; the "AdLoad" node shows exactly when
  // the button is unusable.
  const bool usable = isLoaded || (ads != nullptr && ads->isNotAd);
  if (Button* button = eventAdBtn.Get()) {
    button->interactable = usable;
    button->RefreshLook();
    if (Node* load = button->GetNode().Find("AdLoad")) load->SetActive(!usable);
  }
}

// The reverse of the mapping in OpenAdToGetRewarded: TimeTravel stands for double speed. Other ad
// types pass through without effect.
void RandomEvents::RewardAdFinish(ShowAdType adType) {
  if (adType == ShowAdType::DoubleReward) DoubleRewardEvent();
  if (adType == ShowAdType::TimeTravel) DoubleTimeEvent();
}

void RandomEvents::SetEventDetailInfo(EventController& targetEvent) {
  curEvent = Ref<EventController>(&targetEvent);
  // Rearms acceptance: each offer shown here can be accepted once.
  isReceive = false;
  const bool reward = targetEvent.CurEventType() == RandomEventType::DoubleReward;
  const size_t index = reward ? 1 : 0;
  Node* page = eventDetail.Get();
  // A LocalizedText is given the term itself. A plain Text gets the string looked up once, or the
  // bare term when there is no localization.
  if (auto* describe = At<LocalizedText>(page, "Content/Describe")) {
    describe->SetTerm(reward ? "event_describe_doubleTheReward" : "event_describe_timeAcceleration");
  } else if (auto* text = At<Text>(page, "Content/Describe")) {
    const App* app = GetApp();
    const char* term = reward ? "event_describe_doubleTheReward" : "event_describe_timeAcceleration";
    text->SetText(app != nullptr && app->i18n ? app->i18n->Get(term) : term);
  }
  if (auto* image = At<Image>(page, "Content/Icon/Image")) image->SetSprite(Pick(eventImages, index));
  if (auto* icon = At<Image>(page, "Content/Reward/Icon")) icon->SetSprite(Pick(rewardImages, index));
  if (auto* text = At<Text>(page, "Content/Reward/Text")) text->SetText("X2");
}

// The ad type carries the kind of offer, and RewardAdFinish picks the effect from that type alone.
// Without a current offer or an ads manager nothing is shown.
void RandomEvents::OpenAdToGetRewarded() {
  const EventController* event = curEvent.Get();
  AdsManager* ads = AdsManager::Instance();
  if (event == nullptr || ads == nullptr) return;
  if (event->CurEventType() == RandomEventType::DoubleReward) ads->ShowRewardedAd(ShowAdType::DoubleReward);
  if (event->CurEventType() == RandomEventType::DoubleTime) ads->ShowRewardedAd(ShowAdType::TimeTravel);
}

// The page closes even if the offer is already gone. Accepting an offer passes false, which skips
// ResetEvent.
void RandomEvents::CloseRandomEvent(bool isReset) {
  PortOf<RewardsMenuPort>(GetNode()).CloseEventDetail();
  EventController* event = curEvent.Get();
  if (event == nullptr) return;
  event->EventExit();
  if (isReset) event->ResetEvent();
}

// isReceive makes a repeated ad reward for the same offer harmless: the second call returns before
// a second badge or delay is made.
void RandomEvents::DoubleTimeEvent() {
  if (isReceive) return;
  isReceive = true;
  StartEffect(0, DoubleTimeDuration);
  CloseRandomEvent(false);
}

void RandomEvents::DoubleRewardEvent() {
  // The guard is shared with DoubleTimeEvent, so one acceptance blocks both kinds until
  // SetEventDetailInfo shows an offer again.
  if (isReceive) return;
  isReceive = true;
  StartEffect(1, DoubleRewardDuration);
  CloseRandomEvent(false);
}

// Shows the badge at once with the full time, then lets the effect and its countdown begin
// kEffectDelay later through two separate delayed calls.
void RandomEvents::StartEffect(int kind, int duration) {
  Effect& effect = effects_[kind];
  if (createCountdownTemplate != nullptr) {
    Node& badge = ObjectPool::Instance().Spawn(kCountdownPool, *createCountdownTemplate, createCountdownParent.Get());
    badge.SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* text = At<Text>(&badge, "Countdown"))
      text->SetText(Utils::FormatMinutesTime(static_cast<float>(duration)));
    if (auto* bg = At<Image>(&badge, "Content/Bg")) bg->SetFillAmount(1.0f);
    if (auto* icon = At<Image>(&badge, "Content/Icon"))
      icon->SetSprite(Pick(createCountdownIcons, static_cast<size_t>(kind)));
    effect.badge = badge.GetHandle();
  }
  effect.duration = duration;
  effect.remaining = duration;
  // StepEffect ignores the effect until the second delayed call sets this, so the badge holds its
  // full time during the delay.
  effect.running = false;
  App* app = GetApp();
  if (app == nullptr || !app->tweens) return;
  // The calls hold a Ref rather than `this`, so one that fires after the component is gone finds
  // null and returns.
  const Ref<RandomEvents> self(this);
  // The effect itself follows the game clock, its countdown the real one.
  delays_.push_back(app->tweens->DelayedCall(kEffectDelay, [self, kind] {
    RandomEvents* events = self.Get();
    if (events == nullptr) return;
    if (kind == 0) {
      LocalData::SetGameTimeScale(kDoubleSpeed);
    } else {
      PortOf<RewardsMenuPort>(events->GetNode()).SetIsDoubleReward(true);
    }
  }));
  delays_.push_back(app->tweens
                        ->DelayedCall(kEffectDelay,
                                      [self, kind] {
                                        RandomEvents* events = self.Get();
                                        if (events == nullptr || events->GetApp() == nullptr) return;
                                        Effect& e = events->effects_[kind];
                                        e.running = true;
                                        e.startedAt = events->GetApp()->time.GetUnscaledTime();
                                        // Stepping right after this reset shows duration - 1,
                                        // which differs from `remaining`, so the badge text is
                                        // rewritten without waiting for the next Update.
                                        e.remaining = e.duration;
                                        events->StepEffect(kind);
                                      })
                        .SetUpdate(true));
  // Finished calls are dropped here, which keeps the list from growing with every accepted offer.
  std::erase_if(delays_, [](const Tween& t) { return !t.IsActive(); });
}

void RandomEvents::StepEffect(int kind) {
  Effect& effect = effects_[kind];
  const App* app = GetApp();
  if (!effect.running || app == nullptr) return;
  // Elapsed time is measured from the start instant rather than summed per frame, so a long frame
  // or a stall adds no drift.
  const double elapsed = app->time.GetUnscaledTime() - effect.startedAt;
  if (elapsed >= effect.duration) {
    EndEffect(kind);
    return;
  }
  // One less at the run's first update, then one less each real second.
  const int shown = std::max(0, effect.duration - 1 - static_cast<int>(std::floor(elapsed)));
  Node* badge = effect.badge.Get();
  // The text changes only with the whole second. For a 120 s run, 0.4 s elapsed gives 120 - 1 - 0
  // = 119 and 119.5 s gives 0.
  if (shown != effect.remaining) {
    effect.remaining = shown;
    if (auto* text = At<Text>(badge, "Countdown")) text->SetText(Utils::FormatMinutesTime(static_cast<float>(shown)));
  }
  // The fill shrinks smoothly at every step, unlike the text: 30 s into 120 s leaves 0.75.
  if (auto* bg = At<Image>(badge, "Content/Bg"))
    bg->SetFillAmount(1.0f - static_cast<float>(elapsed / effect.duration));
}

// Undoes the effect and clears the IsOpen flag, which is what lets Update count towards the next
// offer; a new double-speed offer thus comes a full 60 s after the effect ends.
void RandomEvents::EndEffect(int kind) {
  Effect& effect = effects_[kind];
  effect.running = false;
  effect.remaining = 0;
  if (kind == 0) {
    LocalData::SetGameTimeScale(1);
    IsOpenDoubleTimeEvent = false;
  } else {
    PortOf<RewardsMenuPort>(GetNode()).SetIsDoubleReward(false);
    IsOpenDoubleRewardEvent = false;
  }
  ObjectPool::Instance().UnSpawn(effect.badge.Get());
  // The handle is cleared because the pool may hand the same node to the next effect, and this one
  // must no longer write to it.
  effect.badge = NodeHandle();
}

void RandomEvents::Dump(nlohmann::json& out) const {
  out["curDoubleTimeTime"] = curDoubleTimeTime;
  out["curDoubleRewardTime"] = curDoubleRewardTime;
  out["IsOpenDoubleTimeEvent"] = IsOpenDoubleTimeEvent;
  out["IsOpenDoubleRewardEvent"] = IsOpenDoubleRewardEvent;
  out["isReceive"] = isReceive;
  nlohmann::json effects = nlohmann::json::array();
  for (const Effect& e : effects_) {
    const Node* badge = e.badge.Get();
    // The badge text is read from the node itself, so the dump shows what is on screen beside the
    // counted `remaining`; without a badge it is empty.
    const Node* label = badge != nullptr ? badge->Find("Countdown") : nullptr;
    const Text* text = label != nullptr ? label->GetComponent<Text>() : nullptr;
    effects.push_back(
        {{"running", e.running}, {"remaining", e.remaining}, {"badge", text != nullptr ? text->GetText() : ""}});
  }
  out["effects"] = effects;
}

}  // namespace dy
