#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdsSettings.h"
#include "platform/ads/AdService.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class AdsManager;

// The one part of the game that talks to the advertising service (the app's `ads`): it sets the
// service up, keeps one rewarded and one interstitial ad loading ahead of need, shows them when
// the facade asks, and hands every notification of the service to the main thread before it
// tells the facade. After every close it loads the next ad of that kind; after a failed rewarded
// load it tries again 5 s of game time later when the device reports a network at the moment of
// the failure. Ad units are picked by the facade's `adIsRelease` at every load.
class AdMobManager : public Behaviour<AdMobManager> {
 public:
  static constexpr float kRetrySeconds = 5.0f;

  // ---- Authored --------------------------------------------------------------------------------
  Ref<AdsManager> ads;
  AdUnitIds rewardedUnits;
  AdUnitIds interstitialUnits;
  std::string bannerTestUnit;

  // ---- State -----------------------------------------------------------------------------------
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardedAd> rewardedAd;

  std::string TypeName() const override { return "AdMobManager"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  // ---- Called by the facade --------------------------------------------------------------------
  // Once per run: sets the service up and starts both loads without waiting for it.
  void Init();
  void ShowRewardedAd();
  void ShowInterstitialAd();
  void ShowBanner();
  void HideBanner();

  void RequestAndLoadRewardedAd();
  void RequestAndLoadInterstitialAd();
  // Nothing in the game asks for a banner; kept so that one can be had.
  void RequestBannerAd();

  // Loads issued so far, and retries waiting.
  int RewardedLoads() const { return rewardedLoads_; }
  int InterstitialLoads() const { return interstitialLoads_; }
  bool IsRetrying() const;

 private:
  AdService* Service() const;
  AdsManager* Facade() const;
  bool IsCurrent(const void* ad) const;
  // A notification handler for `origin`'s service: it hands `step` to the main thread, where it
  // runs while this adapter exists and `origin` is still the ad it holds.
  template <class Ad>
  std::function<void()> OnMainThread(const std::shared_ptr<Ad>& origin, void (AdMobManager::*step)());

  void HandleLoaded();
  void HandleFailedToLoad();
  void HandleOpen();
  void HandleShowResult();
  void HandleRewardedAdClosed();
  void HandleInterstitialAdOpen();
  void HandleInterstitialAdClosed();
  void HandleBannerAdLoad();
  Routine RewardIsLoad();

  int rewardedLoads_ = 0;
  int interstitialLoads_ = 0;
  RoutineHandle retry_;
};

}  // namespace dy
