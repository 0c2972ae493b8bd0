#pragma once

#include <string>

#include "ads/AdEvent.h"
#include "core/ShowAdType.h"
#include "core/Singleton.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class AdMobManager;
class SoundPort;

// The one place the game asks for an ad. Features request a rewarded ad for a purpose and learn
// the outcome from the two events; the facade pauses the game while an ad covers the screen
// (time scale 0, music stopped) and restores it after, and clears the drift counter that paces
// interstitials when one opens. It survives every scene load (the scene that brings it marks it
// so); a copy a later scene brings removes itself. Its adapter does the loading and showing and
// reports back through the notification operations.
class AdsManager : public Behaviour<AdsManager, Singleton<AdsManager>> {
 public:
  // Only the main scene's features listen to the ad buttons' event.
  static constexpr const char* kMainScene = "Main";
  // After a rewarded ad the game runs at speed 1 this long (game time) before the wanted speed.
  static constexpr float kResumeSeconds = 0.1f;

  // ---- Authored --------------------------------------------------------------------------------
  Ref<AdMobManager> adMob;
  // Settings: release ad units (else the test ones); the no-ad mode.
  bool adIsRelease = true;
  bool isNotAd = true;

  // ---- State -----------------------------------------------------------------------------------
  ShowAdType rewardAdType = ShowAdType::OfflineRevenue;
  bool rewardIsLoaded = false;
  bool bannerIsLoaded = false;
  bool isFinish = false;

  // Whether a rewarded ad is ready now; the purpose of a watched (or granted) rewarded ad.
  AdEvent<bool> OnRefreshAdBtn;
  AdEvent<ShowAdType> OnRewardAdFinish;

  bool RewardIsLoaded() const { return rewardIsLoaded; }
  bool BannerIsLoaded() const { return bannerIsLoaded; }

  // ---- Lifecycle -------------------------------------------------------------------------------
  void Awake() override;
  // Sets the adapter up: once per run, as the facade is made once per run.
  void Start() override;
  std::string TypeName() const override { return "AdsManager"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  // ---- For features ----------------------------------------------------------------------------
  // Shows the rewarded ad when one is ready; without one, the no-ad mode grants the reward before
  // this returns; otherwise nothing happens.
  void ShowRewardedAd(ShowAdType type);
  // A feature's two handlers, added together: `refresh` is told at once whether a rewarded ad is
  // ready. Without a facade it is told false and nothing is added (false is returned).
  template <class Feature>
  static bool Subscribe(Feature& feature) {
    AdsManager* ads = Instance();
    if (ads == nullptr) {
      feature.RefreshAdBtn(false);
      return false;
    }
    feature.RefreshAdBtn(ads->RewardIsLoaded());
    ads->OnRefreshAdBtn.Add(feature, [&feature](bool loaded) { feature.RefreshAdBtn(loaded); });
    ads->OnRewardAdFinish.Add(feature, [&feature](ShowAdType type) { feature.RewardAdFinish(type); });
    return true;
  }
  // Removes both of `owner`'s handlers, when the facade is still there.
  static void Unsubscribe(const Component& owner) {
    if (AdsManager* ads = Instance()) {
      ads->OnRefreshAdBtn.Remove(owner);
      ads->OnRewardAdFinish.Remove(owner);
    }
  }
  // OnRefreshAdBtn(rewardIsLoaded), only while the main scene is the active one.
  void ShowAdBtn();
  bool CheckInterstitialAd() const;
  bool InterstitialAdIsLoad() const;
  void ShowInterstitialAd();
  void ShowBanner();
  void HideBanner();

  // ---- Notifications, from the adapter on the main thread ----------------------------------------
  void HandleLoaded();
  void HandleFailedToLoad();
  void HandleOpen();
  void HandleShowResult();
  void HandleRewardedAdClosed();
  void HandleInterstitialAdOpen();
  void HandleInterstitialAdClosed();
  void HandleBannerAdLoad();

 private:
  void SetTimeScale(float scale);
  // The wanted speed (LocalData.curGameTimeScale) after kResumeSeconds of game time.
  void ResumeLater();
  Routine Resume();
  // The sounds of the scene being played; the surviving facade belongs to none.
  SoundPort& Sound() const;

  RoutineHandle resume_;
};

}  // namespace dy
