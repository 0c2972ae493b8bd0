#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ShowAdType.h"
#include "core/Singleton.h"
#include "platform/calendar/DateTime.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "rewards/SignInContent.h"
#include "rewards/SignInReward.h"

namespace dy {

struct Sprite;

// The two start-of-play rewards: the seven-day sign-in calendar (one claim per UTC day, counted
// cumulatively, a new cycle after the seventh) and the earnings for the time the game was closed
// (whole minutes, at most 60). While the scene runs, the present UTC instant is stored every
// second of game time; at the next start the gap is what the station earned meanwhile.
class SignInManager : public Behaviour<SignInManager, Singleton<SignInManager>> {
 public:
  static constexpr int kDays = 7;
  static constexpr int kOfflineCapMinutes = 60;
  static constexpr int kOfflineThresholdMinutes = 3;
  static constexpr float kOfflineRate = 0.35f;
  static constexpr float kStoreStep = 1.0f;
  static constexpr float kGlowTurnSeconds = 3.0f;
  static constexpr float kGlowFadeSeconds = 0.4f;
  static constexpr float kCloseDelay = 0.5f;

  // ---- Authored --------------------------------------------------------------------------------
  SignInContent signInData;  // the default record, when nothing is stored
  std::vector<SignInReward> sevenDayRewards;
  std::shared_ptr<const Sprite> normalActiveBg;
  std::shared_ptr<const Sprite> day7ActiveBg;
  NodeHandle list;  // the day slots; child i is day i + 1
  const Node* lightTemplate = nullptr;
  NodeHandle offlineRevenue;  // the offline revenue page

  // ---- State -----------------------------------------------------------------------------------
  bool isOpenSignIn = false;
  NodeHandle rewardLight;
  std::string currentTime;
  float tempTime = 0.0f;
  int offlineMinutes = 0;
  int offlineReward = 0;
  bool isReveice = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "SignInManager"; }
  void Dump(nlohmann::json& out) const override;

  // Opens the sign-in page when today's claim is open; safe to call at any time, any number of
  // times.
  void ShowSignIn();
  void RefreshAdBtn(bool isLoaded);
  void RewardAdFinish(ShowAdType adType);

  void InitData();
  void InitItem();
  void InitRewardLight();
  void ShowOfflineRevenue();
  void GetOfflineTime();
  void CloseOfflineRevenue(bool isDouble);
  void ReceiveReward();

  // The load check of the stored calendar: a count outside 0 to 7 or a date that does not read is a
  // fault; the mended record keeps the claims it can and leaves today's claim open.
  static void CheckRecord(const SignInContent& defaults, SignInContent& record, std::vector<std::string>& problems);

  // Money for `minutes` offline at `baseIncome` and `multiplier` (a float product cut to whole
  // coins, as the offer shows it).
  static int OfflineRewardOf(float multiplier, int baseIncome, int minutes);
  // Whole minutes from `from` to `to`, capped at the offline cap; negative spans stay negative.
  static int OfflineMinutesOf(DateTime from, DateTime to);

 private:
  DateTime Now() const;
  Node* Slot(int index) const;
  int BaseIncome() const;
  bool claimedToday_ = false;
  bool subscribed_ = false;
  Tween glowTurn_;
};

}  // namespace dy
