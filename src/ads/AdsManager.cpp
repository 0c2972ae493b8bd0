/*
 * Keeps the game's side of an ad: whether a rewarded ad is ready, what it was asked for, and the
 * clock and music around it. A request stores its purpose and goes to the adapter; the adapter's
 * notifications then move the flags, stop the clock on opening and restore it on closing. A reward
 * takes two steps, since HandleShowResult only sets isFinish and the close that follows raises
 * OnRewardAdFinish.
 */
#include "ads/AdsManager.h"

#include <nlohmann/json.hpp>

#include "ads/AdMobManager.h"
#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/routine/Routines.h"

namespace dy {

void AdsManager::Awake() { Singleton<AdsManager>::Awake(); }

void AdsManager::Start() {
  // Only the facade in use sets its adapter up, so a copy brought by a later scene starts no loads
  // of its own.
  if (!IsInstance()) return;
  if (AdMobManager* adapter = adMob.Get()) adapter->Init();
}

// ---- For features ------------------------------------------------------------------------------

void AdsManager::ShowRewardedAd(ShowAdType type) {
  rewardAdType = type;
  if (rewardIsLoaded) {
    if (AdMobManager* adapter = adMob.Get()) adapter->ShowRewardedAd();
    // Lowered at once and not when the ad opens, so a second press does not reach the adapter with
    // the same ad.
    rewardIsLoaded = false;
    ShowAdBtn();
    return;
  }
  if (isNotAd) {
    // The grant takes the path of a watched ad: the reward event is raised with the type stored
    // above, and the clock and music are restored too.
    isFinish = true;
    HandleRewardedAdClosed();
  }
  // Otherwise the request is forgotten: the feature's button is not usable in this state.
}

void AdsManager::ShowAdBtn() {
  App* app = GetApp();
  if (app == nullptr) return;
  if (app->scenes.GetActiveScene().GetName() != kMainScene) return;
  OnRefreshAdBtn.Raise(rewardIsLoaded);
}

bool AdsManager::CheckInterstitialAd() const {
  const AdMobManager* adapter = adMob.Get();
  // True even while the ad is still loading; InterstitialAdIsLoad tells whether it can be shown.
  return adapter != nullptr && adapter->interstitialAd != nullptr;
}

bool AdsManager::InterstitialAdIsLoad() const {
  const AdMobManager* adapter = adMob.Get();
  return adapter != nullptr && adapter->interstitialAd != nullptr && adapter->interstitialAd->IsLoaded();
}

void AdsManager::ShowInterstitialAd() {
  if (AdMobManager* adapter = adMob.Get()) adapter->ShowInterstitialAd();
}

void AdsManager::ShowBanner() {
  if (AdMobManager* adapter = adMob.Get()) adapter->ShowBanner();
}

void AdsManager::HideBanner() {
  if (AdMobManager* adapter = adMob.Get()) adapter->HideBanner();
}

// ---- Notifications -----------------------------------------------------------------------------

void AdsManager::HandleLoaded() {
  rewardIsLoaded = true;
  ShowAdBtn();
}

void AdsManager::HandleFailedToLoad() {
  rewardIsLoaded = false;
  ShowAdBtn();
}

void AdsManager::HandleOpen() {
  SetTimeScale(0.0f);
  Sound().StopBackground();
  rewardIsLoaded = false;
  ShowAdBtn();
}

void AdsManager::HandleShowResult() { isFinish = true; }

void AdsManager::HandleRewardedAdClosed() {
  // Speed 1 first, even during double speed; the wanted speed a moment later.
  SetTimeScale(1.0f);
  ResumeLater();
  Sound().GetBackground();
  // An ad closed before its reward was earned leaves isFinish false, so no event is raised.
  // Clearing it afterwards keeps one reward from counting for the next ad.
  if (isFinish) {
    OnRewardAdFinish.Raise(rewardAdType);
    isFinish = false;
  }
}

void AdsManager::HandleInterstitialAdOpen() {
  SetTimeScale(0.0f);
  LocalData::driftCount = 0;
  Sound().StopBackground();
}

void AdsManager::HandleInterstitialAdClosed() {
  // The wanted speed comes back at once here, with no spell at speed 1: at a wanted speed of 2 the
  // clock goes from 0 to 2, and the later resume sets 2 again.
  SetTimeScale(static_cast<float>(LocalData::curGameTimeScale));
  ResumeLater();
  Sound().GetBackground();
}

void AdsManager::HandleBannerAdLoad() { bannerIsLoaded = true; }

// ---- Clock and sound ---------------------------------------------------------------------------

void AdsManager::SetTimeScale(float scale) {
  if (App* app = GetApp()) app->time.SetTimeScale(scale);
}

void AdsManager::ResumeLater() {
  App* app = GetApp();
  if (app == nullptr) return;
  // When the routine cannot be used, the wanted speed is set now, so the clock is not left at 1.
  if (!app->routines || !GetNode().IsActiveInHierarchy()) {
    SetTimeScale(static_cast<float>(LocalData::curGameTimeScale));
    return;
  }
  resume_ = app->routines->Start(*this, Resume());
}

Routine AdsManager::Resume() {
  co_await WaitForSeconds{kResumeSeconds};
  // Read after the wait, so a speed chosen during it is the one that applies.
  SetTimeScale(static_cast<float>(LocalData::curGameTimeScale));
}

SoundPort& AdsManager::Sound() const {
  if (App* app = GetApp()) {
    // Looked up at each call, because the active scene changes under the facade. The fallback
    // gives callers a valid reference when no port is bound.
    if (SoundPort* bound = app->scenes.GetActiveScene().GetPorts().Find<SoundPort>()) return *bound;
  }
  static SoundPort fallback;
  return fallback;
}

void AdsManager::Dump(nlohmann::json& out) const {
  out["rewardAdType"] = ShowAdTypeName(rewardAdType);
  out["rewardIsLoaded"] = rewardIsLoaded;
  out["bannerIsLoaded"] = bannerIsLoaded;
  out["adIsRelease"] = adIsRelease;
  out["isNotAd"] = isNotAd;
  out["isFinish"] = isFinish;
  const App* app = GetApp();
  out["resuming"] = app != nullptr && app->routines && resume_ && app->routines->IsRunning(resume_);
  out["refreshAdBtnHandlers"] = OnRefreshAdBtn.Count();
  out["rewardAdFinishHandlers"] = OnRewardAdFinish.Count();
}

}  // namespace dy
