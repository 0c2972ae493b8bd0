#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "platform/ads/AdCard.h"

namespace dy {
namespace {

using testing::AdsWorld;
using testing::kAdFrame;
using Heard = std::vector<std::string>;

class AdsManagerTest : public AdsWorld {};

// No ad ready, the no-ad mode on: the reward is reported before ShowRewardedAd returns; the game
// then runs at speed 1 for 0.1 s of game time, even at double speed, and at the wanted speed
// after; the music is asked to play again.
TEST_F(AdsManagerTest, TheNoAdModeGrantsTheRewardAtOnceThenSpeedOneForAMoment) {
  MakeFacade(true, true);
  LoadScene("Main");
  LocalData::curGameTimeScale = 2;
  app.time.SetTimeScale(2.0f);
  heard.clear();
  facade->ShowRewardedAd(ShowAdType::Mission);
  EXPECT_EQ(heard, (Heard{"1 finish Mission"}));
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(sound.resumed, 1);
  EXPECT_FALSE(facade->isFinish);
  Frames(3);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f) << "0.05 s of game time in";
  Frames(6);
  EXPECT_FLOAT_EQ(TimeScale(), 2.0f) << "0.15 s of game time in";
}

// Every purpose reaches the features as it was asked for; each feature takes its own.
TEST_F(AdsManagerTest, EveryPurposeIsReportedAsRequested) {
  MakeFacade(true, true);
  LoadScene("Main");
  heard.clear();
  for (ShowAdType type : {ShowAdType::OfflineRevenue, ShowAdType::Mission, ShowAdType::TimeTravel,
                          ShowAdType::DoubleReward, ShowAdType::Drift}) {
    facade->ShowRewardedAd(type);
    EXPECT_EQ(heard.back(), std::string("1 finish ") + ShowAdTypeName(type));
    EXPECT_EQ(facade->rewardAdType, type);
  }
  EXPECT_EQ(heard.size(), 5u);
}

// Nothing ready and the no-ad mode off: the request is forgotten, nothing is reported, nothing
// about the clock or the music changes.
TEST_F(AdsManagerTest, WithoutAnAdOrTheNoAdModeARequestDoesNothing) {
  MakeFacade(true, false);
  LoadScene("Main");
  heard.clear();
  app.time.SetTimeScale(2.0f);
  facade->ShowRewardedAd(ShowAdType::Drift);
  Frames(10);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(TimeScale(), 2.0f);
  EXPECT_EQ(sound.resumed + sound.stopped, 0);
  EXPECT_EQ(facade->rewardAdType, ShowAdType::Drift) << "the purpose is still remembered";
}

// Each notification of the service, straight to the facade.
TEST_F(AdsManagerTest, EveryNotificationHasItsEffect) {
  MakeFacade(true, false);
  LoadScene("Main");
  struct Case {
    const char* name;
    void (*notify)(AdsManager&);
    bool loadedBefore;
    bool loadedAfter;
    float scaleAfter;
    int stops;
    const char* raised;  // on OnRefreshAdBtn, or "" for none
    bool clearsCount;
    bool finishes;
  };
  const Case cases[] = {
      {"loaded", [](AdsManager& a) { a.HandleLoaded(); }, false, true, 1.0f, 0, "1 refresh 1", false, false},
      {"failed", [](AdsManager& a) { a.HandleFailedToLoad(); }, true, false, 1.0f, 0, "1 refresh 0", false, false},
      {"open", [](AdsManager& a) { a.HandleOpen(); }, true, false, 0.0f, 1, "1 refresh 0", false, false},
      {"reward earned", [](AdsManager& a) { a.HandleShowResult(); }, true, true, 1.0f, 0, "", false, true},
      {"interstitial open", [](AdsManager& a) { a.HandleInterstitialAdOpen(); }, true, true, 0.0f, 1, "", true, false},
      {"banner", [](AdsManager& a) { a.HandleBannerAdLoad(); }, false, false, 1.0f, 0, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    sound.stopped = 0;
    app.time.SetTimeScale(1.0f);
    LocalData::driftCount = 11;
    facade->rewardIsLoaded = c.loadedBefore;
    facade->isFinish = false;
    c.notify(*facade);
    EXPECT_EQ(facade->RewardIsLoaded(), c.loadedAfter);
    EXPECT_FLOAT_EQ(TimeScale(), c.scaleAfter);
    EXPECT_EQ(sound.stopped, c.stops);
    EXPECT_EQ(heard, std::string(c.raised).empty() ? Heard{} : Heard{c.raised});
    EXPECT_EQ(LocalData::driftCount, c.clearsCount ? 0 : 11);
    EXPECT_EQ(facade->isFinish, c.finishes);
  }
  EXPECT_TRUE(facade->BannerIsLoaded());
}

// The ad buttons' event is raised only while the main scene is the active one; the features of
// a main scene that opens later start from RewardIsLoaded, which a load during the boot scene
// already set.
TEST_F(AdsManagerTest, TheButtonsEventOnlyWhileTheMainSceneIsActive) {
  UseNetwork();
  LoadScene("Loading");
  MakeFacade();
  Node& watcher = app.scenes.GetActiveScene().CreateNode("Watcher");
  app.scenes.MarkSurvive(watcher);
  auto& listener = watcher.AddComponent<testing::AdListener>();
  listener.heard = &heard;
  Frames(1);
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
  facade->ShowAdBtn();
  EXPECT_TRUE(heard.empty()) << "nothing raised while \"Loading\" is active";

  LoadScene("Main");
  EXPECT_TRUE(Listener()->startedWith);
  facade->ShowAdBtn();
  EXPECT_EQ(heard, (Heard{"0 refresh 1", "1 refresh 1"}));
}

// A feature of a previous level's main scene never hears a thing after the sail, whether or not
// it removed its handlers: those it forgot die with it.
TEST_F(AdsManagerTest, APreviousLevelsFeatureIsNeverCalled) {
  for (const bool removes : {true, false}) {
    SCOPED_TRACE(removes ? "removes its handlers" : "forgets to");
    listenersRemove = removes;
    heard.clear();
    if (facade == nullptr) MakeFacade(true, true);
    LoadScene("Main");
    const int level = mainScenes;
    LoadScene("Loading");
    LoadScene("Main");
    EXPECT_EQ(facade->OnRefreshAdBtn.Count(), 1u);
    EXPECT_EQ(facade->OnRewardAdFinish.Count(), 1u);
    heard.clear();
    facade->HandleLoaded();
    facade->ShowRewardedAd(ShowAdType::Drift);
    const std::string now = std::to_string(level + 1);
    EXPECT_EQ(heard, (Heard{now + " refresh 1", now + " refresh 0"}));
    facade->rewardIsLoaded = false;
    facade->ShowRewardedAd(ShowAdType::Mission);
    EXPECT_EQ(heard.back(), now + " finish Mission");
    LoadScene("Loading");
  }
}

// A handler that removes another while the event is raised keeps it from being called.
TEST_F(AdsManagerTest, AHandlerRemovedDuringARaiseIsNotCalled) {
  MakeFacade(true, true);
  LoadScene("Main");
  Node& other = app.scenes.GetActiveScene().CreateNode("Other");
  auto& second = other.AddComponent<testing::HandlerOwner>();
  auto& first = *Listener();
  int secondCalls = 0;
  facade->OnRewardAdFinish.Remove(first);
  facade->OnRewardAdFinish.Add(first, [&](ShowAdType) { facade->OnRewardAdFinish.Remove(second); });
  facade->OnRewardAdFinish.Add(second, [&](ShowAdType) { ++secondCalls; });
  facade->ShowRewardedAd(ShowAdType::Drift);
  EXPECT_EQ(secondCalls, 0);
}

// The facade outlives every scene; a copy that a scene brings removes itself, and the adapter is
// set up once for the whole run.
TEST_F(AdsManagerTest, TheFacadeSurvivesSceneLoadsAndSetsTheAdapterUpOnce) {
  UseNetwork();
  copyFacade = true;
  AdsManager& ads = MakeFacade();
  for (int i = 0; i < 3; ++i) {
    LoadScene("Main");
    EXPECT_EQ(AdsManager::Instance(), &ads);
    EXPECT_EQ(app.scenes.GetActiveScene().Find("AdsManager"), nullptr) << "the copy is gone";
    LoadScene("Loading");
  }
  Run(1.0f);
  EXPECT_EQ(adMob->RewardedLoads(), 1);
  EXPECT_EQ(adMob->InterstitialLoads(), 1);
  EXPECT_TRUE(ads.RewardIsLoaded());
}

// Two requests before the ad closes: the purpose reported is the last one asked for.
TEST_F(AdsManagerTest, TheLastRequestedPurposeIsReported) {
  UseNetwork();
  MakeFacade(true, false);
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
  heard.clear();
  facade->ShowRewardedAd(ShowAdType::Mission);
  facade->ShowRewardedAd(ShowAdType::TimeTravel);
  ASSERT_TRUE(RunUntil(
      [&] { return network->GetCard() != nullptr && network->GetCard()->GetComponent<AdCard>()->IsEarned(); }));
  ASSERT_TRUE(network->CloseCard());
  Frames(1);
  EXPECT_EQ(heard, (Heard{"1 refresh 0", "1 refresh 0", "1 finish TimeTravel"}));
}

// A rewarded ad watched to the end during double speed: the game stands still while it covers
// the screen, the music stops; once closed the reward is reported, the game runs at speed 1 for
// 0.1 s of game time, then at speed 2 again.
TEST_F(AdsManagerTest, ARewardedAdPausesTheGameAndResumesAtSpeedOneFirst) {
  UseNetwork();
  MakeFacade();
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
  LocalData::curGameTimeScale = 2;
  app.time.SetTimeScale(2.0f);
  heard.clear();
  facade->ShowRewardedAd(ShowAdType::Drift);
  Frames(1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(sound.stopped, 1);
  const double gameTime = app.time.GetTime();
  Run(3.2f);
  EXPECT_DOUBLE_EQ(app.time.GetTime(), gameTime) << "the game's clock stood still";
  EXPECT_TRUE(facade->isFinish);
  EXPECT_TRUE(heard.size() == 2u && heard.back() == "1 refresh 0") << "nothing reported before the close";
  ASSERT_TRUE(network->CloseCard());
  Frames(1);
  EXPECT_EQ(heard.back(), "1 finish Drift");
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(sound.resumed, 1);
  Frames(3);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  Frames(6);
  EXPECT_FLOAT_EQ(TimeScale(), 2.0f);
}

// Closed before the reward was earned: the game resumes, and nothing is reported.
TEST_F(AdsManagerTest, ARewardedAdClosedEarlyReportsNothing) {
  UseNetwork();
  MakeFacade();
  LoadScene("Main");
  ASSERT_TRUE(RunUntil([&] { return facade->RewardIsLoaded(); }));
  heard.clear();
  facade->ShowRewardedAd(ShowAdType::Drift);
  Run(1.0f);
  ASSERT_TRUE(network->CloseCard());
  Run(0.5f);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  for (const std::string& h : heard) EXPECT_EQ(h.find("finish"), std::string::npos) << h;
  EXPECT_FALSE(facade->isFinish);
}

// An interstitial: it pauses the game and clears the drift counter as it opens; closed, the game
// runs at the wanted speed at once.
TEST_F(AdsManagerTest, AnInterstitialClearsTheCounterAndResumesAtTheWantedSpeedAtOnce) {
  UseNetwork();
  MakeFacade();
  LoadScene("Main");
  EXPECT_FALSE(facade->InterstitialAdIsLoad()) << "still loading";
  EXPECT_TRUE(facade->CheckInterstitialAd()) << "but there is one";
  ASSERT_TRUE(RunUntil([&] { return facade->InterstitialAdIsLoad(); }));
  LocalData::driftCount = 12;
  LocalData::curGameTimeScale = 2;
  app.time.SetTimeScale(2.0f);
  facade->ShowInterstitialAd();
  Frames(1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(LocalData::driftCount, 0);
  EXPECT_EQ(sound.stopped, 1);
  Run(2.1f);
  ASSERT_TRUE(network->CloseCard());
  Frames(1);
  EXPECT_FLOAT_EQ(TimeScale(), 2.0f);
  EXPECT_EQ(sound.resumed, 1);
  Frames(9);
  EXPECT_FLOAT_EQ(TimeScale(), 2.0f);
  EXPECT_EQ(adMob->InterstitialLoads(), 2) << "the next one loads";
}

// No banner is ever asked for: the banner calls find nothing. One asked for by hand loads.
TEST_F(AdsManagerTest, NoBannerUnlessOneIsRequested) {
  UseNetwork();
  MakeFacade();
  LoadScene("Main");
  Run(1.0f);
  facade->ShowBanner();
  facade->HideBanner();
  EXPECT_EQ(adMob->bannerView, nullptr);
  EXPECT_FALSE(facade->BannerIsLoaded());
  adMob->RequestBannerAd();
  ASSERT_TRUE(RunUntil([&] { return facade->BannerIsLoaded(); }));
  facade->ShowBanner();
  EXPECT_TRUE(adMob->bannerView->IsShown());
  EXPECT_EQ(adMob->bannerView->GetAdUnitId(), "banner-test");
}

// Without an adapter (or a service) there is no interstitial to check or show.
TEST_F(AdsManagerTest, WithoutAServiceThereIsNoInterstitial) {
  MakeFacade();
  LoadScene("Main");
  EXPECT_FALSE(facade->CheckInterstitialAd());
  EXPECT_FALSE(facade->InterstitialAdIsLoad());
  facade->ShowInterstitialAd();
  Frames(2);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

}  // namespace
}  // namespace dy
