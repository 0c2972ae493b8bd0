/*
 * Runs one offer bubble through its life: Init slides the content in, the end of that slide starts
 * the countdown, and a timeout or EventExit plays the same slide backwards. When the slide is back
 * at its start, EventEnd returns the node to the pool. isStartEvent is true only while the bubble
 * stands waiting, and it gates the countdown in Update. The tween and button callbacks hold a Ref
 * to the controller and check it before use.
 */
#include "rewards/EventController.h"

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "rewards/RandomEvents.h"
#include "rewards/RewardsPorts.h"

namespace dy {

void EventController::OnCloned(const CloneMap& /*map*/) {
  // The handle is replaced, not killed, because a copied one would stand for the source's tween.
  // With made_ false, the next Init looks up its own nodes and builds its own slide.
  slide_ = Tween();
  made_ = false;
  content = Ref<RectTransform>();
  checkBtn = Ref<Button>();
  parentRandomEvents = Ref<RandomEvents>();
}

void EventController::Init(RandomEventType type, RandomEvents& parent) {
  Node& node = GetNode();
  node.SetAsLastSibling();
  curEventType = type;
  if (!made_) {
    made_ = true;
    // The parent is taken at the first offer only; later calls reuse it.
    parentRandomEvents = Ref<RandomEvents>(&parent);
    Node* contentNode = node.Find("Content");
    content =
        contentNode != nullptr ? Ref<RectTransform>(contentNode->GetComponent<RectTransform>()) : Ref<RectTransform>();
    checkBtn = contentNode != nullptr ? Ref<Button>(contentNode->GetComponent<Button>()) : Ref<Button>();
    App* app = GetApp();
    if (RectTransform* rect = content.Get(); rect != nullptr && app != nullptr && app->tweens) {
      const Ref<RectTransform> ref = content;
      const Ref<EventController> self(this);
      slide_ = app->tweens
                   ->To<float>(
                       *contentNode, [ref] { return ref ? ref->GetAnchoredPosition().x : 0.0f; },
                       [ref](float x) {
                         // The y is read afresh at each step, so the slide changes x alone.
                         if (RectTransform* r = ref.Get()) r->SetAnchoredPosition({x, r->GetAnchoredPosition().y});
                       },
                       0.0f, kSlideSeconds)
                   .SetAutoKill(false)
                   .Pause()
                   .OnComplete([self] {
                     if (EventController* e = self.Get()) e->isStartEvent = true;
                   })
                   .OnRewind([self] {
                     if (EventController* e = self.Get()) e->EventEnd();
                   });
    }
    if (Button* button = checkBtn.Get()) {
      const Ref<EventController> self(this);
      button->onClick.AddListener([self] {
        if (EventController* e = self.Get()) e->OpenEventDetail();
      });
    }
  }
  // The wait starts from zero once the slide has arrived, so the 0.3 s of sliding in does not
  // count towards the 30 s.
  curCountdown = 0.0f;
  isStartEvent = false;
  slide_.PlayForward();
  Node* icon = node.Find("Content/Bg/Icon");
  if (auto* image = icon != nullptr ? icon->GetComponent<Image>() : nullptr) {
    // Any type other than DoubleReward uses picture 0. If the picture is absent, the icon keeps
    // the sprite it has.
    const size_t index = type == RandomEventType::DoubleReward ? 1 : 0;
    if (index < eventImages.size() && eventImages[index]) image->SetSprite(eventImages[index]);
  }
}

void EventController::Update() {
  if (!isStartEvent) return;
  const App* app = GetApp();
  if (app == nullptr) return;
  curCountdown += app->time.GetDeltaTime();
  if (curCountdown < ExistCountdown) return;
  curCountdown = 0.0f;
  // Cleared at once so that the timeout fires a single time while the bubble is still sliding out.
  isStartEvent = false;
  slide_.PlayBackwards();
  ResetEvent();
}

// Starts the slide out early. Unlike the timeout in Update, it leaves the parent's open flag
// alone; clearing that is a separate call to ResetEvent.
void EventController::EventExit() {
  // A bubble that has already left (timed out while its page stayed open) has nothing to undo.
  if (!GetNode().IsActiveSelf()) return;
  isStartEvent = false;
  slide_.PlayBackwards();
}

void EventController::ResetEvent() {
  RandomEvents* parent = parentRandomEvents.Get();
  if (parent == nullptr) return;
  switch (curEventType) {
    case RandomEventType::DoubleTime:
      parent->IsOpenDoubleTimeEvent = false;
      break;
    case RandomEventType::DoubleReward:
      parent->IsOpenDoubleRewardEvent = false;
      break;
    case RandomEventType::Money:
      parent->IsOpenMoneyEvent = false;
      break;
    case RandomEventType::Diamond:
      parent->IsOpenDiamondEvent = false;
      break;
  }
}

void EventController::OpenEventDetail() {
  RandomEvents* parent = parentRandomEvents.Get();
  if (parent == nullptr) return;
  // The parent is given this bubble before the page is asked to open. The countdown keeps running
  // meanwhile.
  parent->SetEventDetailInfo(*this);
  PortOf<RewardsMenuPort>(GetNode()).OpenEventDetail();
}

// Called from the slide's OnRewind, so the node goes back to the pool only after it has slid out.
void EventController::EventEnd() {
  isStartEvent = false;
  Node& node = GetNode();
  ObjectPool::Instance().UnSpawn(&node);
  node.SetAsLastSibling();
}

// The slide does not kill itself on completion, so it has to be ended here.
void EventController::OnDestroy() { slide_.Kill(); }

void EventController::Dump(nlohmann::json& out) const {
  out["curEventType"] = static_cast<int>(curEventType);
  out["isStartEvent"] = isStartEvent;
  out["curCountdown"] = curCountdown;
  const RectTransform* rect = content.Get();
  out["contentX"] = rect != nullptr ? rect->GetAnchoredPosition().x : 0.0f;
}

}  // namespace dy
