#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ShowAdType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "rewards/RandomEventType.h"

namespace dy {

class Button;
class EventController;
struct Sprite;

// The timed offers of the main scene: a double-reward offer every 45 s and a double-speed offer
// every 60 s of real time once the tutorial is over, each timer standing still while its offer
// is on screen or its effect runs. Watching an ad accepts an offer: double speed runs the game
// clock at 2 for 120 s, double reward doubles the coin animations' rewards for 600 s, each with
// a countdown badge. Money and diamond offers are never made.
class RandomEvents : public Behaviour<RandomEvents> {
 public:
  static constexpr float kDoubleTimeInterval = 60.0f;
  static constexpr float kDoubleRewardInterval = 45.0f;
  static constexpr int DoubleTimeDuration = 120;
  static constexpr int DoubleRewardDuration = 600;
  static constexpr float kEffectDelay = 1.0f;
  static constexpr int kDoubleSpeed = 2;

  // ---- Authored --------------------------------------------------------------------------------
  const Node* itemTemplate = nullptr;
  NodeHandle createParent;
  const Node* createCountdownTemplate = nullptr;
  NodeHandle createCountdownParent;
  std::vector<std::shared_ptr<const Sprite>> createCountdownIcons;  // [0] double speed, [1] double reward
  Ref<Button> eventAdBtn;
  NodeHandle eventDetail;
  std::vector<std::shared_ptr<const Sprite>> eventImages;   // [0] double speed, [1] double reward
  std::vector<std::shared_ptr<const Sprite>> rewardImages;  // [0] double speed, [1] double reward

  // ---- State -----------------------------------------------------------------------------------
  Ref<EventController> curEvent;
  bool isReceive = false;
  float curDoubleTimeTime = 0.0f;
  float curDoubleRewardTime = 0.0f;
  bool IsOpenDoubleTimeEvent = false;
  bool IsOpenDoubleRewardEvent = false;
  bool IsOpenMoneyEvent = false;
  bool IsOpenDiamondEvent = false;

  EventController* CurEvent() const { return curEvent.Get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "RandomEvents"; }
  void Dump(nlohmann::json& out) const override;

  void RefreshAdBtn(bool isLoaded);
  void RewardAdFinish(ShowAdType adType);
  void SetEventDetailInfo(EventController& targetEvent);
  void OpenAdToGetRewarded();
  void CloseRandomEvent(bool isReset);
  void DoubleTimeEvent();
  void DoubleRewardEvent();

 private:
  struct Effect {
    NodeHandle badge;
    int remaining = 0;
    double startedAt = 0.0;  // real time of the run's start
    bool running = false;
    int duration = 0;
  };
  void CreateEvent(RandomEventType type);
  // The badge and the timers of an accepted offer; `kind` 0 double speed, 1 double reward.
  void StartEffect(int kind, int duration);
  void StepEffect(int kind);
  void EndEffect(int kind);
  Effect effects_[2];
  std::vector<Tween> delays_;
  bool subscribed_ = false;
};

}  // namespace dy
