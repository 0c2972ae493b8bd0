#include "ads/AdMobManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/AdsFixture.h"
#include "platform/ads/AdCard.h"

namespace dy {
namespace {

using testing::AdsWorld;
using testing::kAdFrame;

class AdMobManagerTest : public AdsWorld {
 protected:
  nlohmann::json NetworkState() {
    nlohmann::json out;
    network->Dump(out);
    return out;
  }
  // Runs until the rewarded ad's card has earned its reward, then closes it.
  void WatchRewarded() {
    ASSERT_TRUE(RunUntil(
        [&] { return network->GetCard() != nullptr && network->GetCard()->GetComponent<AdCard>()->IsEarned(); }));
    ASSERT_TRUE(network->CloseCard());
  }
};

// A start without network: both loads fail, no retry is ever scheduled, the facade reports no
// ad, and in the no-ad mode a rewarded request is granted at once.
TEST_F(AdMobManagerTest, AStartWithoutNetwork) {
  UseNetwork();
  app.device->SetReachability(Device::Reachability::NotReachable);
  MakeFacade(true, true);
  LoadScene("Main");
  Run(1.0f);
  EXPECT_EQ(NetworkState()["loadsFailed"], 2);
  EXPECT_FALSE(adMob->IsRetrying());
  Run(12.0f);
  EXPECT_EQ(adMob->RewardedLoads(), 1);
  EXPECT_EQ(adMob->InterstitialLoads(), 1);
  EXPECT_FALSE(facade->RewardIsLoaded());
  EXPECT_FALSE(facade->InterstitialAdIsLoad());
  heard.clear();
  facade->ShowRewardedAd(ShowAdType::Drift);
  EXPECT_EQ(heard.back(), "1 finish Drift");
}

// A failed rewarded load with the network there: a new load 5 s of game time later, and after a
// second failure another 5 s later. The wait runs on game time: half as long in real time at
// double speed, not at all while the game stands still. A failed interstitial load is left.
TEST_F(AdMobManagerTest, AFailedRewardedLoadIsRetriedFiveSecondsOfGameTimeLater) {
  struct Case {
    float scale;
    float realWait;
  };
  for (const Case c : {Case{1.0f, 5.0f}, Case{2.0f, 2.5f}}) {
    SCOPED_TRACE(c.scale);
    UseNetwork().GetSettings().fill = false;
    MakeFacade();
    LoadScene("Main");
    app.time.SetTimeScale(c.scale);
    ASSERT_TRUE(RunUntil([&] { return adMob->IsRetrying(); }, 2.0f));
    for (int attempt = 2; attempt <= 3; ++attempt) {
      Run(c.realWait - 0.1f);
      EXPECT_EQ(adMob->RewardedLoads(), attempt - 1);
      Run(0.2f);
      EXPECT_EQ(adMob->RewardedLoads(), attempt);
      ASSERT_TRUE(RunUntil([&] { return adMob->IsRetrying(); }, 1.0f)) << "the new load failed too";
    }
    EXPECT_EQ(adMob->InterstitialLoads(), 1);
    app.scenes.Clear();
    facade = nullptr;
  }
}

TEST_F(AdMobManagerTest, TheRetryWaitStandsStillWithTheGame) {
  UseNetwork().GetSettings().fill = false;
  MakeFacade();
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return adMob->IsRetrying(); }, 2.0f));
  app.time.SetTimeScale(0.0f);
  Run(12.0f);
  EXPECT_EQ(adMob->RewardedLoads(), 1);
  app.time.SetTimeScale(1.0f);
  network->GetSettings().fill = true;
  Run(5.1f);
  EXPECT_EQ(adMob->RewardedLoads(), 2);
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }, 1.0f));
  EXPECT_FALSE(adMob->IsRetrying());
}

// After a rewarded ad closes the facade has reported the reward before the next ad starts
// loading; after any close the next ad of that kind loads.
TEST_F(AdMobManagerTest, TheRewardIsReportedBeforeTheNextAdLoads) {
  UseNetwork();
  MakeFacade();
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
  int loadsWhenReported = -1;
  Node& probe = app.scenes.GetActiveScene().CreateNode("Probe");
  auto& owner = probe.AddComponent<testing::HandlerOwner>();
  facade->OnRewardAdFinish.Add(owner, [&](ShowAdType) { loadsWhenReported = adMob->RewardedLoads(); });
  facade->ShowRewardedAd(ShowAdType::Mission);
  WatchRewarded();
  Frames(1);
  EXPECT_EQ(loadsWhenReported, 1);
  EXPECT_EQ(adMob->RewardedLoads(), 2);
  EXPECT_FALSE(adMob->rewardedAd->IsLoaded()) << "the next one is on its way";
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
}

// adIsRelease picks the ad units at every load: a change while the game runs shows at the next
// load of each kind, not before.
TEST_F(AdMobManagerTest, AChangeOfAdIsReleaseCountsFromTheNextLoadOfEachKind) {
  UseNetwork();
  MakeFacade(true, true);
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded() && facade->InterstitialAdIsLoad(); }));
  EXPECT_EQ(adMob->rewardedAd->GetAdUnitId(), "rewarded-release");
  EXPECT_EQ(adMob->interstitialAd->GetAdUnitId(), "interstitial-release");

  facade->adIsRelease = false;
  Run(1.0f);
  EXPECT_EQ(adMob->rewardedAd->GetAdUnitId(), "rewarded-release");
  facade->ShowRewardedAd(ShowAdType::Drift);
  WatchRewarded();
  Frames(1);
  EXPECT_EQ(adMob->rewardedAd->GetAdUnitId(), "rewarded-test");
  EXPECT_EQ(adMob->interstitialAd->GetAdUnitId(), "interstitial-release");

  facade->ShowInterstitialAd();
  Run(2.1f);
  ASSERT_TRUE(network->CloseCard());
  Frames(1);
  EXPECT_EQ(adMob->interstitialAd->GetAdUnitId(), "interstitial-test");
}

// An ad service that notifies from a thread of its own, driven by the test.
class ThreadedService : public AdService {
 public:
  class Ad : public RewardedAd {
   public:
    explicit Ad(std::string unit) : unit_(std::move(unit)) {}
    const std::string& GetAdUnitId() const override { return unit_; }
    void Load(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {}
    void Destroy() override {}
    std::atomic<bool> loaded{false};
    int loads = 0;

   private:
    std::string unit_;
  };
  class Interstitial : public InterstitialAd {
   public:
    const std::string& GetAdUnitId() const override { return unit_; }
    void Load(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}

   private:
    std::string unit_;
  };

  void Initialize(std::function<void()> done) override { initialized = std::move(done); }
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) override {
    rewarded.push_back(std::make_shared<Ad>(unit));
    return rewarded.back();
  }
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string&) override {
    return std::make_shared<Interstitial>();
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override { return nullptr; }

  // Raises the notification on another thread and waits for that thread to end.
  static void FromAnotherThread(const std::function<void()>& notify) {
    std::thread service([notify] { notify(); });
    service.join();
  }

  std::function<void()> initialized;
  std::vector<std::shared_ptr<Ad>> rewarded;
};

// Notifications raised on the service's own thread reach the facade only in the frame's step on
// the main thread; a replaced ad's late notifications are not the current ad's and are dropped.
TEST_F(AdMobManagerTest, NotificationsAreHandedToTheMainThread) {
  auto service = std::make_shared<ThreadedService>();
  app.ads = service;
  MakeFacade(true, false);
  LoadScene("Main");
  ASSERT_EQ(service->rewarded.size(), 1u);
  ASSERT_TRUE(service->initialized);
  ThreadedService::FromAnotherThread(service->initialized);
  EXPECT_EQ(service->GetMainThreadQueue().PendingCount(), 1u) << "the set-up's completion, a step that does nothing";

  auto first = service->rewarded[0];
  first->loaded = true;
  ThreadedService::FromAnotherThread(first->onAdLoaded);
  EXPECT_FALSE(facade->RewardIsLoaded()) << "not on the service's thread";
  Frames(1);
  EXPECT_TRUE(facade->RewardIsLoaded());
  EXPECT_EQ(service->GetMainThreadQueue().PendingCount(), 0u);

  // The service's network is there: a failure brings a new ad 5 s later.
  ThreadedService::FromAnotherThread(first->onAdFailedToLoad);
  Frames(1);
  EXPECT_FALSE(facade->RewardIsLoaded());
  Run(5.1f);
  ASSERT_EQ(service->rewarded.size(), 2u);
  ThreadedService::FromAnotherThread(first->onAdLoaded);
  Frames(1);
  EXPECT_FALSE(facade->RewardIsLoaded()) << "the old ad's word";
  ThreadedService::FromAnotherThread(service->rewarded[1]->onAdLoaded);
  Frames(1);
  EXPECT_TRUE(facade->RewardIsLoaded());
}

// The adapter holds the ads weakly in their own handlers: a replaced ad is freed.
TEST_F(AdMobManagerTest, AReplacedAdIsLetGo) {
  UseNetwork().GetSettings().fill = false;
  MakeFacade();
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return adMob->IsRetrying(); }, 2.0f));
  const std::weak_ptr<RewardedAd> first = adMob->rewardedAd;
  Run(5.2f);
  EXPECT_EQ(adMob->RewardedLoads(), 2);
  EXPECT_TRUE(first.expired());
}

}  // namespace
}  // namespace dy
