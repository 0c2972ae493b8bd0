/*
 * Pays the daily sign-in reward and the earnings for time away. Awake loads the calendar, marks
 * the claimed slots and arms the button of the open one; Start then reads the last stored instant,
 * which Update afterwards overwrites about once a second. An offline gap long enough opens the
 * offline page first, and the sign-in page follows once that is paid; a shorter gap goes straight
 * to sign-in. Both payouts run through RewardsAction and the menu port's CoinMoveAnim.
 * signInData.cumulativeNum is the count of claims and also the index of the next slot.
 */
#include "rewards/SignInManager.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "core/Data.h"
#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/calendar/Calendar.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/RewardsPorts.h"
#include "rewards/RewardsSave.h"
#include "station/BuildingsManager.h"
#include "util/Utils.h"

namespace dy {
namespace {

void Show(Node* node, const char* path, bool shown) {
  if (node == nullptr) return;
  if (Node* child = node->Find(path)) child->SetActive(shown);
}

Button* ButtonAt(Node* node, const char* path) {
  Node* child = node != nullptr ? node->Find(path) : nullptr;
  return child != nullptr ? child->GetComponent<Button>() : nullptr;
}

}  // namespace

DateTime SignInManager::Now() const {
  const App* app = GetApp();
  // Without a calendar this is a default DateTime, so callers need no check of their own.
  return app != nullptr && app->calendar ? app->calendar->UtcNow() : DateTime();
}

// Out-of-range indexes give null. That matters after the seventh claim, when the count is 7 and no
// eighth slot exists.
Node* SignInManager::Slot(int index) const {
  Node* slots = list.Get();
  return slots != nullptr && index >= 0 && index < slots->GetChildCount() ? slots->GetChild(index) : nullptr;
}

int SignInManager::BaseIncome() const {
  const BuildingsManager* station = BuildingsManager::Instance();
  // Without a station the income is 0, which makes the offline reward 0 as well.
  return station != nullptr ? station->BuildData().baseIncome : 0;
}

void SignInManager::Awake() {
  Singleton::Awake();
  // A component that is not the singleton's instance stops here, before it loads the record or
  // subscribes to ads.
  if (!IsInstance()) return;
  InitData();
  InitItem();
  subscribed_ = AdsManager::Subscribe(*this);
}

void SignInManager::OnDestroy() {
  if (subscribed_) AdsManager::Unsubscribe(*this);
  // The glow turns in an endless loop, so it must be killed by hand.
  glowTurn_.Kill();
  Singleton::OnDestroy();
}

void SignInManager::CheckRecord(const SignInContent& /*defaults*/, SignInContent& r,
                                std::vector<std::string>& problems) {
  // A count out of range, such as 9, makes the date meaningless too: both are reset, and the cycle
  // starts again at the first slot with today's claim open.
  if (r.cumulativeNum < 0 || r.cumulativeNum > kDays) {
    problems.push_back("cumulativeNum " + std::to_string(r.cumulativeNum) + " is outside 0 to 7");
    r.cumulativeNum = 0;
    r.signInTime.clear();
  }
  // An empty date is valid and means no claim is on record. A date that does not parse is cleared
  // alone, and the count stays.
  if (!r.signInTime.empty() && !DateTime::ParseExact(r.signInTime, DateTime::kDatePattern)) {
    problems.push_back("signInTime \"" + r.signInTime + "\" is not a date in the pattern yyyyMMdd");
    r.signInTime.clear();
  }
}

void SignInManager::InitData() {
  App* app = GetApp();
  PreferenceStore* prefs = app != nullptr ? app->prefs.get() : nullptr;
  const DateTime today = Now();
  // The key's presence tells a first run from a returning player; signInData still holds the
  // authored default at this point and also serves as the fallback for loading.
  const bool stored = prefs != nullptr && prefs->HasKey(Data::SignInTime);
  SignInContent record = signInData;
  std::optional<DateTime> last;
  if (stored) {
    // A record out of range is set aside as it stood and mended: the claims it holds within the
    // cycle stay, and an unreadable date leaves today's claim open.
    record = LoadPrefRecord(*prefs, Data::SignInTime, signInData, CheckRecord);
    last = DateTime::ParseExact(record.signInTime, DateTime::kDatePattern);
  }
  signInData = record;
  if (!stored) {
    if (Image* bg = Slot(0) != nullptr ? Slot(0)->GetComponent<Image>() : nullptr) bg->SetSprite(normalActiveBg);
    InitRewardLight();
    isOpenSignIn = true;
  } else {
    // A record without a readable date counts as not claimed today.
    claimedToday_ = last.has_value() && Utils::IsOneDay(*last, today);
    if (!claimedToday_) {
      // The cycle wraps only on a later day. On the day of the seventh claim the count stays 7, so
      // all seven slots keep their mark.
      if (signInData.cumulativeNum >= kDays) signInData.cumulativeNum = 0;
      isOpenSignIn = true;
      InitRewardLight();
    }
    // The next slot is highlighted even if today's claim is already made: with 3 claims that is
    // slot 3, the fourth day. At 7 there is normally no slot to light.
    Node* slot = Slot(signInData.cumulativeNum);
    if (Image* bg = slot != nullptr ? slot->GetComponent<Image>() : nullptr) {
      // Index 6, the seventh day, has a background of its own.
      bg->SetSprite(signInData.cumulativeNum >= kDays - 1 ? day7ActiveBg : normalActiveBg);
    }
    for (int i = 0; i < signInData.cumulativeNum && i < kDays; ++i) Show(Slot(i), "Done", true);
  }
  if (isOpenSignIn) {
    if (Button* button = ButtonAt(Slot(signInData.cumulativeNum), "SignIn")) {
      // Clearing first leaves exactly one handler, so one press makes one claim.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this] { ReceiveReward(); });
    }
  }
}

void SignInManager::InitItem() {
  // The loop follows the reward list; rewards beyond the last slot find no node and are skipped.
  for (int i = 0; i < static_cast<int>(sevenDayRewards.size()); ++i) {
    Node* text = Slot(i) != nullptr ? Slot(i)->Find("Reward/Text") : nullptr;
    if (auto* t = text != nullptr ? text->GetComponent<Text>() : nullptr) {
      t->SetText(std::to_string(sevenDayRewards[static_cast<size_t>(i)].rewardNum));
    }
  }
}

// Puts the glow into the slot at the current count, so InitData calls it only after the record is
// loaded and any wrap is done.
void SignInManager::InitRewardLight() {
  Node* slot = Slot(signInData.cumulativeNum);
  Scene* scene = GetNode().GetScene();
  if (slot == nullptr || lightTemplate == nullptr || scene == nullptr) return;
  Node& light = scene->Instantiate(*lightTemplate, slot, false);
  light.SetLocalPosition({0.0f, 0.0f, 0.0f});
  if (auto* rect = light.GetComponent<RectTransform>()) rect->SetAnchoredPosition({0.0f, 0.0f});
  // The glow becomes the slot's first child, ahead of the slot's own content.
  light.SetAsFirstSibling();
  rewardLight = light.GetHandle();
  App* app = GetApp();
  if (app == nullptr || !app->tweens) return;
  const NodeHandle handle = light.GetHandle();
  // One full turn every 3 s. Linear easing keeps the speed even across the restart, and -360
  // degrees looks the same as the start, so the loop shows no jump. The lambdas hold a handle,
  // which turns null if the light is destroyed.
  glowTurn_ = app->tweens
                  ->To<float>(
                      handle, [handle] { return handle ? handle->GetLocalEulerAngles().z : 0.0f; },
                      [handle](float z) {
                        if (Node* n = handle.Get()) n->SetLocalEulerAngles({0.0f, 0.0f, z});
                      },
                      -360.0f, kGlowTurnSeconds)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Restart);
}

void SignInManager::ShowSignIn() {
  if (isOpenSignIn) PortOf<RewardsMenuPort>(GetNode()).OpenSignInPage();
}

void SignInManager::ReceiveReward() {
  // A slot is claimed once a day: the handler goes with the claim.
  if (!isOpenSignIn || claimedToday_ || signInData.cumulativeNum >= kDays) return;
  // This must come before the count goes up, while the count still points at the slot that was
  // pressed.
  if (Button* button = ButtonAt(Slot(signInData.cumulativeNum), "SignIn")) button->onClick.RemoveAllListeners();
  claimedToday_ = true;
  isOpenSignIn = false;
  PortOf<SoundPort>(GetNode()).GetSignInSound();
  App* app = GetApp();
  // The count, the date and the money are written as one action, so a claim cannot be stored
  // without its payment or paid without being stored.
  RewardsAction(app, [&] {
    signInData.cumulativeNum += 1;
    signInData.signInTime = Now().Format(DateTime::kDatePattern);
    if (app != nullptr && app->prefs) SavePrefRecord(*app->prefs, Data::SignInTime, signInData);
    // The count has already gone up, so the claimed day is one below it: the third claim leaves 3
    // and pays entry 2. A day beyond the reward list is recorded but pays nothing.
    const size_t day = static_cast<size_t>(signInData.cumulativeNum - 1);
    // Diamond days are recorded and marked done; they pay nothing.
    if (day < sevenDayRewards.size() && sevenDayRewards[day].type == SignInType::Money) {
      PortOf<RewardsMenuPort>(GetNode()).CoinMoveAnim(sevenDayRewards[day].rewardNum, MoneySource::SignIn);
    }
  });
  if (Node* light = rewardLight.Get()) {
    if (auto* image = light->GetComponent<Image>(); image != nullptr && app != nullptr && app->tweens) {
      const Ref<Image> ref(image);
      // Fades the glow out where it is; the node itself stays in the slot.
      app->tweens->To<float>(
          *light, [ref] { return ref ? ref->color.a : 0.0f; },
          [ref](float a) {
            if (Image* i = ref.Get()) i->color.a = a;
          },
          0.0f, kGlowFadeSeconds);
    }
  }
  Show(Slot(signInData.cumulativeNum - 1), "Done", true);
  // The page stays for half a second so the mark can be seen; without tweens it closes at once.
  if (app != nullptr && app->tweens) {
    const Ref<SignInManager> self(this);
    app->tweens->DelayedCall(kCloseDelay, [self] {
      if (SignInManager* m = self.Get()) PortOf<RewardsMenuPort>(m->GetNode()).CloseSignInPage();
    });
  } else {
    PortOf<RewardsMenuPort>(GetNode()).CloseSignInPage();
  }
}

void SignInManager::Start() {
  App* app = GetApp();
  PreferenceStore* prefs = app != nullptr ? app->prefs.get() : nullptr;
  // The stored instant has to be read here, before Update replaces it. On a first run the present
  // is stored instead, so the gap comes out as zero.
  if (prefs != nullptr && prefs->HasKey(Data::CurrentTime)) {
    currentTime = prefs->GetString(Data::CurrentTime);
  } else {
    currentTime = Now().Format(DateTime::kDateTimePattern);
    if (prefs != nullptr) prefs->SetString(Data::CurrentTime, currentTime);
  }
  if (LocalData::gameInit) ShowOfflineRevenue();
}

int SignInManager::OfflineMinutesOf(DateTime from, DateTime to) {
  const TimeSpan span = to - from;
  // Seconds are dropped: 4 min 59 s counts as 4. A gap of 2 h 5 min gives 125 and is cut to 60.
  // The cap is applied before narrowing to int, so a gap of many years cannot overflow.
  const std::int64_t minutes = span.Days() * 1440 + span.Hours() * 60 + span.Minutes();
  return minutes >= kOfflineCapMinutes ? kOfflineCapMinutes : static_cast<int>(minutes);
}

int SignInManager::OfflineRewardOf(float multiplier, int baseIncome, int minutes) {
  // For example, multiplier 1, income 15 and 3 minutes give 15 * 0.35 * 3 = 15.75, paid as 15.
  const float product = multiplier * static_cast<float>(baseIncome) * kOfflineRate * static_cast<float>(minutes);
  // Written as a negation so that NaN is caught along with zero and the negative product of a
  // clock set back.
  if (!(product > 0.0f)) return 0;
  // As a float the int maximum rounds up to 2147483648, so `>=` stops every product whose
  // conversion would not fit.
  if (product >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(product));
}

void SignInManager::GetOfflineTime() {
  const auto then = DateTime::ParseExact(currentTime, DateTime::kDateTimePattern);
  if (!then) {
    // An unreadable instant earns nothing: there is no telling how long the game was closed.
    App* app = GetApp();
    if (app != nullptr && app->prefs && app->prefs->HasKey(Data::CurrentTime)) {
      app->prefs->SetAside(Data::CurrentTime, "not an instant in the pattern yyyy/MM/dd HH:mm:ss");
    }
    offlineMinutes = 0;
  } else {
    offlineMinutes = OfflineMinutesOf(*then, Now());
  }
  // Multiplier and income are taken as they stand now, not as they were when the game was closed.
  offlineReward = OfflineRewardOf(LocalData::multiplier, BaseIncome(), offlineMinutes);
  Node* page = offlineRevenue.Get();
  Node* text = page != nullptr ? page->Find("Content/Reward/Text") : nullptr;
  if (auto* t = text != nullptr ? text->GetComponent<Text>() : nullptr) {
    t->SetText("+" + Utils::CoinUnit(std::to_string(offlineReward)));
  }
}

void SignInManager::ShowOfflineRevenue() {
  GetOfflineTime();
  // Two minutes lead straight to the sign-in page, three open the offline page. Negative gaps also
  // fall under the threshold.
  if (offlineMinutes < kOfflineThresholdMinutes) {
    ShowSignIn();
    return;
  }
  PortOf<RewardsMenuPort>(GetNode()).OpenOfflineRevenuePage();
  Node* page = offlineRevenue.Get();
  if (Button* receive = ButtonAt(page, "Content/Receive")) {
    // Both buttons are cleared before they are bound, so calling this again does not stack
    // handlers. The plain button pays once the amount; the ad pays double through RewardAdFinish.
    receive->onClick.RemoveAllListeners();
    receive->onClick.AddListener([this] { CloseOfflineRevenue(false); });
  }
  if (Button* ad = ButtonAt(page, "Content/AdBtn")) {
    ad->onClick.RemoveAllListeners();
    ad->onClick.AddListener([] {
      if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd(ShowAdType::OfflineRevenue);
    });
  }
}

void SignInManager::CloseOfflineRevenue(bool isDouble) {
  if (isReveice) return;
  // Only an offer on the page can be paid: an offline-revenue reward with none shown pays nothing.
  if (offlineMinutes < kOfflineThresholdMinutes) return;
  // Set before paying, so pressing the button and finishing an ad cannot both pay. Nothing in this
  // class clears it, which allows one offline payout per instance.
  isReveice = true;
  PortOf<RewardsMenuPort>(GetNode()).CloseOfflineRevenuePage();
  // Doubling is done in 64 bits: 2000000000 becomes 4000000000, which an int cannot hold, and is
  // then cut to 2147483647.
  const std::int64_t amount = static_cast<std::int64_t>(offlineReward) * (isDouble ? 2 : 1);
  const int paid =
      amount > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(amount);
  RewardsAction(GetApp(), [&] { PortOf<RewardsMenuPort>(GetNode()).CoinMoveAnim(paid, MoneySource::Offline); });
  App* app = GetApp();
  if (app != nullptr && app->tweens) {
    const Ref<SignInManager> self(this);
    // The sign-in page waits until the offline page has had half a second to close; ShowSignIn
    // does nothing if today's claim is made.
    app->tweens->DelayedCall(kCloseDelay, [self] {
      if (SignInManager* m = self.Get()) m->ShowSignIn();
    });
  } else {
    ShowSignIn();
  }
}

void SignInManager::RefreshAdBtn(bool isLoaded) {
  const AdsManager* ads = AdsManager::Instance();
  // The button is usable with a loaded ad or with isNotAd set, and the loading mark shows the
  // opposite.
  const bool usable = isLoaded || (ads != nullptr && ads->isNotAd);
  Node* page = offlineRevenue.Get();
  if (Button* ad = ButtonAt(page, "Content/AdBtn")) {
    ad->interactable = usable;
    ad->RefreshLook();
  }
  Show(page, "Content/AdBtn/AdLoad", !usable);
}

void SignInManager::RewardAdFinish(ShowAdType adType) {
  // Only the offline-revenue ad matters here, and it always means the doubled payout.
  if (adType == ShowAdType::OfflineRevenue) CloseOfflineRevenue(true);
}

void SignInManager::Update() {
  App* app = GetApp();
  if (app == nullptr) return;
  tempTime += app->time.GetDeltaTime();
  if (tempTime < kStoreStep) return;
  tempTime = 0.0f;
  // From the first store on, currentTime is no longer the instant of the last session, so a later
  // GetOfflineTime measures only from the latest store.
  currentTime = Now().Format(DateTime::kDateTimePattern);
  if (app->prefs) app->prefs->SetString(Data::CurrentTime, currentTime);
}

void SignInManager::Dump(nlohmann::json& out) const {
  out["signInData"] = signInData;
  out["isOpenSignIn"] = isOpenSignIn;
  out["currentTime"] = currentTime;
  out["offlineMinutes"] = offlineMinutes;
  out["offlineReward"] = offlineReward;
  out["isReveice"] = isReveice;
  nlohmann::json done = nlohmann::json::array();
  // The marks are read from the slot nodes rather than from the count, always seven entries, with
  // a missing slot reported as false.
  for (int i = 0; i < kDays; ++i) {
    const Node* slot = Slot(i);
    const Node* mark = slot != nullptr ? slot->Find("Done") : nullptr;
    done.push_back(mark != nullptr && mark->IsActiveSelf());
  }
  out["slotsDone"] = done;
  const Node* light = rewardLight.Get();
  const Node* parent = light != nullptr ? light->GetParent() : nullptr;
  out["glowSlot"] = parent != nullptr ? parent->GetName() : "";
}

}  // namespace dy
