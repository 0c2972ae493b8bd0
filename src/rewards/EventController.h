#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "rewards/RandomEventType.h"

namespace dy {

class Button;
class RandomEvents;
class RectTransform;
struct Sprite;

// The bubble of a timed offer: it slides in, stays 30 s of game time unless acted on, opens the
// offer's page when tapped, and slides out back into the pool. One node serves many offers: its
// slide and its tap handler are made once, at its first offer.
class EventController : public Behaviour<EventController> {
 public:
  static constexpr float ExistCountdown = 30.0f;
  static constexpr float kSlideSeconds = 0.3f;

  // ---- Authored --------------------------------------------------------------------------------
  std::vector<std::shared_ptr<const Sprite>> eventImages;  // [0] double speed, [1] double reward

  // ---- State -----------------------------------------------------------------------------------
  RandomEventType curEventType = RandomEventType::DoubleTime;
  Ref<RectTransform> content;
  Ref<Button> checkBtn;
  Ref<RandomEvents> parentRandomEvents;
  bool isStartEvent = false;
  float curCountdown = 0.0f;

  RandomEventType CurEventType() const { return curEventType; }

  void Init(RandomEventType type, RandomEvents& parent);
  void EventExit();
  void ResetEvent();
  void OpenEventDetail();
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "EventController"; }
  void Dump(nlohmann::json& out) const override;
  // A copy starts with no slide and no handler of its own.
  void OnCloned(const CloneMap& map) override;

 private:
  void EventEnd();
  Tween slide_;
  bool made_ = false;
};

}  // namespace dy
