/*
 * Drives the ad objects of the app's service. A full-screen load destroys the old ad, creates a
 * new one, hooks its handlers and only then starts loading. A notification travels from the ad's
 * handler through the main-thread queue to a Handle method, which passes it to the facade; a close
 * or a timed retry leads back to a new load. The ad pointers are the shared state: a queued step
 * runs only if its ad is still one of them. Loads without a service and shows without an ad do
 * nothing.
 */
#include "ads/AdMobManager.h"

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/routine/Routines.h"
#include "util/Utils.h"

namespace dy {
namespace {

// A missing ad is written as JSON null, which tells it from one still loading, whose "loaded" is
// false.
nlohmann::json AdState(const std::shared_ptr<FullScreenAd>& ad) {
  if (!ad) return nullptr;
  return {{"adUnit", ad->GetAdUnitId()}, {"loaded", ad->IsLoaded()}};
}

}  // namespace

AdService* AdMobManager::Service() const {
  App* app = GetApp();
  return app != nullptr ? app->ads.get() : nullptr;
}

AdsManager* AdMobManager::Facade() const { return ads.Get(); }

// Compares addresses with the ads held now, so one check serves the three kinds. Null is refused
// first, since it would otherwise match an empty slot.
bool AdMobManager::IsCurrent(const void* ad) const {
  return ad != nullptr && (ad == rewardedAd.get() || ad == interstitialAd.get() || ad == bannerView.get());
}

template <class Ad>
std::function<void()> AdMobManager::OnMainThread(const std::shared_ptr<Ad>& origin, void (AdMobManager::*step)()) {
  // The service must exist here; the load methods check it before they hook a handler. The queue
  // is kept by address, so it has to outlive the ads holding such handlers.
  MainThreadQueue* queue = &Service()->GetMainThreadQueue();
  const Ref<AdMobManager> self(this);
  // Weak: the ad holds this handler, and must not keep itself alive through it.
  const std::weak_ptr<Ad> weak = origin;
  // The outer handler only posts. Looking at the adapter and the ad waits until the step runs on
  // the main thread, because either may be gone or replaced by then.
  return [queue, self, weak, step] {
    queue->Post([self, weak, step] {
      AdMobManager* adapter = self.Get();
      // Held until the step returns: a close step puts a new ad in the slot, which could otherwise
      // free the old one during its own notification.
      const std::shared_ptr<Ad> ad = weak.lock();
      // A replaced ad's late word is not the current ad's.
      if (adapter == nullptr || ad == nullptr || !adapter->IsCurrent(ad.get())) return;
      (adapter->*step)();
    });
  };
}

// ---- Called by the facade ----------------------------------------------------------------------

void AdMobManager::Init() {
  AdService* service = Service();
  if (service == nullptr) return;
  // The completion captures the queue and not the adapter, so it does not need the adapter to be
  // there still.
  MainThreadQueue* queue = &service->GetMainThreadQueue();
  // Nothing waits for the set-up: its completion is a step that does nothing.
  service->Initialize([queue] { queue->Post([] {}); });
  RequestAndLoadRewardedAd();
  RequestAndLoadInterstitialAd();
}

void AdMobManager::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdMobManager::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void AdMobManager::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdMobManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdMobManager::RequestAndLoadRewardedAd() {
  AdService* service = Service();
  if (service == nullptr) return;
  const AdsManager* facade = Facade();
  // Without a facade the release unit is used; a facade with adIsRelease false gets the test unit.
  const std::string& unit = rewardedUnits.Pick(facade == nullptr || facade->adIsRelease);
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd = service->CreateRewardedAd(unit);
  // The handlers are bound to the new ad, so the slot is filled first, and they are in place
  // before Load, so an early answer is not missed.
  rewardedAd->onAdLoaded = OnMainThread(rewardedAd, &AdMobManager::HandleLoaded);
  rewardedAd->onAdFailedToLoad = OnMainThread(rewardedAd, &AdMobManager::HandleFailedToLoad);
  rewardedAd->onAdOpening = OnMainThread(rewardedAd, &AdMobManager::HandleOpen);
  rewardedAd->onUserEarnedReward = OnMainThread(rewardedAd, &AdMobManager::HandleShowResult);
  rewardedAd->onAdClosed = OnMainThread(rewardedAd, &AdMobManager::HandleRewardedAdClosed);
  ++rewardedLoads_;
  rewardedAd->Load(service->BuildRequest());
}

void AdMobManager::RequestAndLoadInterstitialAd() {
  AdService* service = Service();
  if (service == nullptr) return;
  const AdsManager* facade = Facade();
  const std::string& unit = interstitialUnits.Pick(facade == nullptr || facade->adIsRelease);
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = service->CreateInterstitialAd(unit);
  // A failed interstitial load is left as it is: the next close of one loads again.
  interstitialAd->onAdOpening = OnMainThread(interstitialAd, &AdMobManager::HandleInterstitialAdOpen);
  interstitialAd->onAdClosed = OnMainThread(interstitialAd, &AdMobManager::HandleInterstitialAdClosed);
  ++interstitialLoads_;
  interstitialAd->Load(service->BuildRequest());
}

void AdMobManager::RequestBannerAd() {
  AdService* service = Service();
  if (service == nullptr) return;
  if (bannerView) bannerView->Destroy();
  // The banner has one unit whatever adIsRelease says, and its loads are not counted.
  bannerView = service->CreateBannerView(bannerTestUnit, AdSize::FullWidthAdaptive, AdPosition::Bottom);
  bannerView->onAdLoaded = OnMainThread(bannerView, &AdMobManager::HandleBannerAdLoad);
  bannerView->Load(service->BuildRequest());
}

bool AdMobManager::IsRetrying() const {
  const App* app = GetApp();
  // The handle stays set after a retry has ended, so the routines are asked whether it still runs.
  return app != nullptr && app->routines && retry_ && app->routines->IsRunning(retry_);
}

// ---- The service's notifications, on the main thread -------------------------------------------

void AdMobManager::HandleLoaded() {
  if (AdsManager* facade = Facade()) facade->HandleLoaded();
}

void AdMobManager::HandleFailedToLoad() {
  App* app = GetApp();
  const bool reachable = app != nullptr && app->device && Utils::IsNetworkReachability(app->device->GetReachability());
  // Only the retry depends on the network; the facade hears of the failure either way and can turn
  // the buttons off.
  if (reachable && app->routines) retry_ = app->routines->Start(*this, RewardIsLoad());
  if (AdsManager* facade = Facade()) facade->HandleFailedToLoad();
}

void AdMobManager::HandleOpen() {
  if (AdsManager* facade = Facade()) facade->HandleOpen();
}

void AdMobManager::HandleShowResult() {
  if (AdsManager* facade = Facade()) facade->HandleShowResult();
}

void AdMobManager::HandleRewardedAdClosed() {
  // The reward is reported before the next ad starts loading.
  if (AdsManager* facade = Facade()) facade->HandleRewardedAdClosed();
  RequestAndLoadRewardedAd();
}

void AdMobManager::HandleInterstitialAdOpen() {
  if (AdsManager* facade = Facade()) facade->HandleInterstitialAdOpen();
}

void AdMobManager::HandleInterstitialAdClosed() {
  if (AdsManager* facade = Facade()) facade->HandleInterstitialAdClosed();
  RequestAndLoadInterstitialAd();
}

void AdMobManager::HandleBannerAdLoad() {
  if (AdsManager* facade = Facade()) facade->HandleBannerAdLoad();
}

// Counts game time frame by frame: it stands still while the game's clock does (behind an ad),
// and runs twice as fast at double speed.
Routine AdMobManager::RewardIsLoad() {
  float counted = 0.0f;
  while (counted < kRetrySeconds) {
    const App* app = GetApp();
    const float frame = app != nullptr ? app->time.GetDeltaTime() : 0.0f;
    // With frames of 0.1 s this takes about 50 passes to reach 5 s. A frame of 0, with the clock
    // stopped or no app, adds nothing, so the loop goes on waiting.
    counted += frame;
    co_await WaitForSeconds{frame};
  }
  RequestAndLoadRewardedAd();
}

void AdMobManager::Dump(nlohmann::json& out) const {
  out["rewardedAd"] = AdState(rewardedAd);
  out["interstitialAd"] = AdState(interstitialAd);
  out["bannerView"] = bannerView
                          ? nlohmann::json{{"adUnit", bannerView->GetAdUnitId()}, {"loaded", bannerView->IsLoaded()}}
                          : nlohmann::json(nullptr);
  out["rewardedLoads"] = rewardedLoads_;
  out["interstitialLoads"] = interstitialLoads_;
  out["retrying"] = IsRetrying();
}

}  // namespace dy
