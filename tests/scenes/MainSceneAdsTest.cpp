#include "scenes/MainSceneAds.h"

#include <gtest/gtest.h>

#include "ads/AdMobManager.h"
#include "ads/AdsManager.h"
#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/ads/AdCard.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/routine/Routines.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Owner : public Behaviour<Owner> {
 public:
  bool WantsUpdate() const override { return false; }
};

// "Main" as far as its ads go: the facade the scene brings, over the local ad network, and the
// scene's ad port, which the features below the facade call.
class MainSceneAdsTest : public ::testing::Test {
 protected:
  MainSceneAdsTest() {
    LocalData::Reset();
    app.routines = std::make_shared<Routines>(&app.time);
    app.device = std::make_shared<Device>();
    LocalAdSettings settings;
    settings.loadLatency = 0.2f;
    settings.interstitialCloseSeconds = 1.0f;
    network = std::make_shared<LocalAdNetwork>(app.scenes, nullptr, app.device, settings);
    app.ads = network;
    app.scenes.Register("Main", {BuildAds, [](Scene& scene) { scene.CreateNode("Feature").AddComponent<Owner>(); }});
    app.scenes.Register("Loading", {});
  }
  ~MainSceneAdsTest() override {
    app.scenes.Clear();
    LocalData::Reset();
  }
  void Load(const char* name) {
    app.scenes.LoadScene(name);
    Run(kFrame * 2);
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) app.Tick(kFrame);
  }
  Node& Feature() { return *app.scenes.GetActiveScene().Find("Feature"); }
  AdPort& Port() { return PortOf<AdPort>(Feature()); }

  App app;
  std::shared_ptr<LocalAdNetwork> network;
};

// The facade the first "Main" brings survives, configured from the game's settings file; every
// later "Main" reaches the same one through its port, and the copy it brings is gone.
TEST_F(MainSceneAdsTest, TheSceneBringsTheFacadeOnceAndItsPortReachesIt) {
  Load("Main");
  AdsManager* facade = AdsManager::Instance();
  ASSERT_NE(facade, nullptr);
  EXPECT_EQ(facade->GetNode().GetScene(), &app.scenes.GetPersistentScene());
  ASSERT_NE(facade->adMob.Get(), nullptr);
  EXPECT_EQ(facade->adMob->rewardedUnits.release, "driftyard/rewarded/main");
  Run(0.5f);
  EXPECT_TRUE(Port().RewardIsLoaded());
  EXPECT_TRUE(Port().IsNotAd()) << "the game's file";

  for (int level = 0; level < 2; ++level) {
    Load("Loading");
    Load("Main");
    EXPECT_EQ(AdsManager::Instance(), facade);
    EXPECT_EQ(app.scenes.GetActiveScene().Find("AdsManager"), nullptr);
    EXPECT_TRUE(Port().RewardIsLoaded());
  }
  EXPECT_EQ(facade->adMob->RewardedLoads(), 1);
}

// What a feature subscribes through the port is the facade's; what it removes goes.
TEST_F(MainSceneAdsTest, TheEventsThroughThePort) {
  Load("Main");
  Run(0.5f);
  std::vector<ShowAdType> finished;
  std::vector<bool> refreshed;
  Port().AddRewardAdFinish(*Feature().GetComponent<Owner>(), [&](ShowAdType type) { finished.push_back(type); });
  Port().AddRefreshAdBtn(*Feature().GetComponent<Owner>(), [&](bool loaded) { refreshed.push_back(loaded); });
  AdsManager* facade = AdsManager::Instance();
  facade->rewardIsLoaded = false;
  Port().ShowRewardedAd(ShowAdType::OfflineRevenue);
  EXPECT_EQ(finished, std::vector<ShowAdType>{ShowAdType::OfflineRevenue}) << "the no-ad mode grants at once";
  facade->HandleLoaded();
  EXPECT_EQ(refreshed, std::vector<bool>{true});
  Port().RemoveRewardAdFinish(*Feature().GetComponent<Owner>());
  Port().RemoveRefreshAdBtn(*Feature().GetComponent<Owner>());
  EXPECT_EQ(facade->OnRewardAdFinish.Count(), 0u);
  EXPECT_EQ(facade->OnRefreshAdBtn.Count(), 0u);
}

// A ship's interstitial through the port: none while loading, then one, which clears the drift
// counter as it opens and shows one of the game's promotions.
TEST_F(MainSceneAdsTest, TheInterstitialThroughThePort) {
  Load("Main");
  EXPECT_TRUE(Port().CheckInterstitialAd());
  EXPECT_FALSE(Port().InterstitialAdIsLoad());
  Run(0.5f);
  ASSERT_TRUE(Port().InterstitialAdIsLoad());
  LocalData::driftCount = 10;
  Port().ShowInterstitialAd();
  app.Tick(kFrame);
  EXPECT_EQ(LocalData::driftCount, 0);
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 0.0f);
  ASSERT_NE(network->GetCard(), nullptr);
  EXPECT_EQ(network->GetCard()->GetComponent<AdCard>()->GetSetup().promotion.sprite, GamePromotions()[0].sprite);
  EXPECT_FALSE(Port().BannerIsLoaded());
}

}  // namespace
}  // namespace dy
