/*
 * Connects the scene to the ad facade and builds that facade when there is none yet. BuildAds puts
 * a FacadeAds port on the scene, gives a local ad network the game's promotions, then either sets
 * up an AdsManager with its AdMob adapter or adds a bare copy. The port stores no pointer: its
 * methods ask AdsManager::Instance() on each call.
 */
#include "scenes/MainSceneAds.h"

#include <filesystem>
#include <memory>

#include "ads/AdMobManager.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "core/GamePorts.h"
#include "platform/ads/AdSettingsFile.h"
#include "platform/app/App.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/ui/SpriteArt.h"
#include "scenes/ModelIcons.h"

namespace dy {
namespace {

// The features' way to the facade, looked up when called: the facade lives on after this scene.
class FacadeAds : public AdPort {
 public:
  // With no facade the answer is false, so callers see no reward ad as ready.
  bool RewardIsLoaded() override {
    const AdsManager* ads = AdsManager::Instance();
    return ads != nullptr && ads->RewardIsLoaded();
  }
  bool IsNotAd() override {
    const AdsManager* ads = AdsManager::Instance();
    return ads != nullptr && ads->isNotAd;
  }
  // A request made without a facade is dropped silently.
  void ShowRewardedAd(ShowAdType type) override {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd(type);
  }
  // The handler is registered on the facade, which outlives the scene, with the owner as the key
  // for removing it. A call made while no facade exists registers nothing and is not repeated
  // later.
  void AddRefreshAdBtn(Component& owner, std::function<void(bool)> handler) override {
    if (AdsManager* ads = AdsManager::Instance()) ads->OnRefreshAdBtn.Add(owner, std::move(handler));
  }
  void RemoveRefreshAdBtn(const Component& owner) override {
    if (AdsManager* ads = AdsManager::Instance()) ads->OnRefreshAdBtn.Remove(owner);
  }
  void AddRewardAdFinish(Component& owner, std::function<void(ShowAdType)> handler) override {
    if (AdsManager* ads = AdsManager::Instance()) ads->OnRewardAdFinish.Add(owner, std::move(handler));
  }
  void RemoveRewardAdFinish(const Component& owner) override {
    if (AdsManager* ads = AdsManager::Instance()) ads->OnRewardAdFinish.Remove(owner);
  }
  bool CheckInterstitialAd() override {
    const AdsManager* ads = AdsManager::Instance();
    return ads != nullptr && ads->CheckInterstitialAd();
  }
  bool InterstitialAdIsLoad() override {
    const AdsManager* ads = AdsManager::Instance();
    return ads != nullptr && ads->InterstitialAdIsLoad();
  }
  void ShowInterstitialAd() override {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd();
  }
  bool BannerIsLoaded() override {
    const AdsManager* ads = AdsManager::Instance();
    return ads != nullptr && ads->BannerIsLoaded();
  }
};

// The player's own settings file sits beside the save.
std::filesystem::path PlayerSettingsFile(const App* app) {
  // The path is empty without an app or a database. A save at saves/game.db gives the saves folder
  // plus kAdSettingsFileName.
  if (app == nullptr || !app->database) return {};
  return app->database->GetPath().parent_path() / kAdSettingsFileName;
}

// The node is off while the facade and adapter are linked to each other and given their settings,
// so neither wakes half configured. The adapter sits on a child node, so switching the parent
// holds back both.
void MakeFacade(Scene& scene, App* app) {
  const AdsSettings settings = AdsSettings::FromJson(ReadAdSettings(AdsSettings::GameFile(), PlayerSettingsFile(app)));
  Node& node = scene.CreateNode("AdsManager");
  node.SetActive(false);
  auto& ads = node.AddComponent<AdsManager>();
  auto& adapter = node.CreateChild("AdMob").AddComponent<AdMobManager>();
  ads.adMob = &adapter;
  ads.adIsRelease = settings.adIsRelease;
  ads.isNotAd = settings.isNotAd;
  adapter.ads = &ads;
  adapter.rewardedUnits = settings.rewarded;
  adapter.interstitialUnits = settings.interstitial;
  adapter.bannerTestUnit = settings.bannerTest;
  // Survives from now on: during the boot scene's background load it starts at once, so the
  // first ads load while "Loading" is still showing.
  if (SceneManager* manager = scene.GetManager()) manager->MarkSurvive(node);
  node.SetActive(true);
}

}  // namespace

std::vector<AdPromotion> GamePromotions() {
  return {
      {SpaceshipIconName(SpaceshipType::BigFlyingSaucer), "ad_promo_fleet", "ad_promo_fleet_body", Rgb(0x6FD3FF)},
      {BuildIconName(BuildName::SpaceStationCore), "ad_promo_station", "ad_promo_station_body", Rgb(0xC18BFF)},
      {"IconDoubleSpeed", "ad_promo_speed", "ad_promo_speed_body", Rgb(0xFFD95A)},
      {"IconDoubleReward", "ad_promo_reward", "ad_promo_reward_body", Rgb(0xFF8AD0)},
  };
}

void BuildAds(Scene& scene) {
  // Adopted for every scene, even before the facade exists, which works because the port looks it
  // up late.
  scene.GetPorts().Adopt<AdPort>(std::make_unique<FacadeAds>());
  App* app = scene.GetApp();
  // The cast gives null for a missing network or one of another kind, so the promotions reach a
  // local network alone.
  if (auto* local = app != nullptr ? dynamic_cast<LocalAdNetwork*>(app->ads.get()) : nullptr) {
    local->SetPromotions(GamePromotions());
  }
  // With a facade already there, MakeFacade is skipped and the ad settings are not read again.
  if (AdsManager::Instance() == nullptr) {
    MakeFacade(scene, app);
    return;
  }
  // The copy every later "Main" brings; it removes itself when the scene wakes.
  scene.CreateNode("AdsManager").AddComponent<AdsManager>();
}

}  // namespace dy
