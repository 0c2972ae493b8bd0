#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdCard.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The network in an app of its own, with every notification written down as it is raised.
class LocalAdNetworkTest : public ::testing::Test {
 protected:
  LocalAdNetworkTest() {
    app.screenSize = {540, 960};
    app.ui = std::make_shared<UiSystem>();
    // The engine paints no sprites of its own: the ones the cards and the promotions name stand in.
    for (const char* name : {"Panel", "RoundRect", "Glow", "ButtonGreen", "IconShip", "IconBuild"}) {
      app.ui->GetSprites().Add(Sprite{name, nullptr, glm::vec4(0.0f), 1.0f});
    }
    app.input = std::make_shared<Input>();
    app.device = std::make_shared<Device>();
    LocalAdSettings settings;
    settings.loadLatency = 0.5f;
    settings.rewardedSeconds = 3.0f;
    settings.interstitialCloseSeconds = 2.0f;
    settings.testAdUnits = {"test-unit"};
    network = std::make_shared<LocalAdNetwork>(app.scenes, app.ui, app.device, settings);
    app.ads = network;
  }

  template <class Ad>
  std::shared_ptr<Ad> Watch(std::shared_ptr<Ad> ad, const std::string& name) {
    ad->onAdLoaded = [this, name] { events.push_back(name + " loaded"); };
    ad->onAdFailedToLoad = [this, name] { events.push_back(name + " failed"); };
    ad->onAdOpening = [this, name] { events.push_back(name + " opening"); };
    ad->onAdClosed = [this, name] { events.push_back(name + " closed"); };
    if constexpr (std::is_same_v<Ad, RewardedAd>)
      ad->onUserEarnedReward = [this, name] { events.push_back(name + " earned"); };
    return ad;
  }
  std::shared_ptr<RewardedAd> Rewarded(const std::string& unit = "unit") {
    return Watch(network->CreateRewardedAd(unit), "rewarded");
  }
  std::shared_ptr<InterstitialAd> Interstitial(const std::string& unit = "unit") {
    return Watch(network->CreateInterstitialAd(unit), "interstitial");
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) app.Tick(kFrame);
  }
  template <class Ad>
  void Loaded(const std::shared_ptr<Ad>& ad) {
    ad->Load(network->BuildRequest());
    Run(0.6f);
    ASSERT_TRUE(ad->IsLoaded());
    events.clear();
  }
  Node* Card() { return app.scenes.GetPersistentScene().Find("AdCard"); }
  AdCard* CardView() {
    Node* card = network->GetCard();
    return card != nullptr ? card->GetComponent<AdCard>() : nullptr;
  }
  std::string TimerTerm() {
    Node* timer = Card() != nullptr ? Card()->Find("Timer") : nullptr;
    return timer != nullptr ? timer->GetComponent<LocalizedText>()->GetTerm() : "";
  }
  glm::vec2 ScreenCentre(const Node& node) {
    app.ui->UpdateLayout(app.scenes, app.screenSize);
    const auto corners = node.GetComponent<RectTransform>()->GetWorldCorners();
    return glm::vec2((corners[0] + corners[2]) * 0.5f);
  }
  void Tap(glm::vec2 at) {
    app.input->InjectPress(at);
    app.Tick(kFrame);
    app.input->InjectRelease(at);
    app.Tick(kFrame);
  }

  App app;
  std::shared_ptr<LocalAdNetwork> network;
  std::vector<std::string> events;
};

// A load ends after its latency of real time, never inside the call that started it, even with
// no latency at all; the game's clock standing still does not hold it up.
TEST_F(LocalAdNetworkTest, ALoadEndsAfterItsLatencyAndNotInsideTheCall) {
  app.time.SetTimeScale(0.0f);
  auto ad = Rewarded();
  ad->Load(network->BuildRequest());
  EXPECT_TRUE(events.empty());
  Run(0.45f);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ad->IsLoaded());
  Run(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded loaded"}));
  EXPECT_TRUE(ad->IsLoaded());

  network->GetSettings().loadLatency = 0.0f;
  auto next = Interstitial();
  next->Load(network->BuildRequest());
  EXPECT_EQ(events.size(), 1u) << "not inside Load";
  app.Tick(kFrame);
  EXPECT_EQ(events.back(), "interstitial loaded");
}

// A load is filled only with the network's fill on, a network the device can reach when the load
// ends, and an ad unit to fill.
TEST_F(LocalAdNetworkTest, WhatMakesALoadFail) {
  struct Case {
    const char* name;
    bool fill;
    Device::Reachability reachability;
    const char* unit;
    bool loaded;
  };
  const Case cases[] = {
      {"all there", true, Device::Reachability::ViaLocalAreaNetwork, "unit", true},
      {"carrier data", true, Device::Reachability::ViaCarrierDataNetwork, "unit", true},
      {"no fill", false, Device::Reachability::ViaLocalAreaNetwork, "unit", false},
      {"no network", true, Device::Reachability::NotReachable, "unit", false},
      {"no ad unit", true, Device::Reachability::ViaLocalAreaNetwork, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    network->GetSettings().fill = c.fill;
    auto ad = Rewarded(c.unit);
    ad->Load(network->BuildRequest());
    // What counts is the state when the load ends.
    app.device->SetReachability(c.reachability);
    Run(0.6f);
    EXPECT_EQ(ad->IsLoaded(), c.loaded);
    EXPECT_EQ(events, (std::vector<std::string>{c.loaded ? "rewarded loaded" : "rewarded failed"}));
    app.device->SetReachability(Device::Reachability::ViaLocalAreaNetwork);
  }
}

// A rewarded ad: nothing when not loaded; shown, its card covers the screen at once and its
// opening is told at the next step; the reward is earned once its length of real time has run,
// with the game's clock stopped, and told once; the card stays until closed, and its closing is
// told after. An ad is shown once.
TEST_F(LocalAdNetworkTest, ARewardedAdPlaysToItsRewardAndClosesWhenTold) {
  auto ad = Rewarded();
  ad->Show();
  EXPECT_EQ(Card(), nullptr);
  Loaded(ad);

  app.time.SetTimeScale(0.0f);
  ad->Show();
  ASSERT_NE(Card(), nullptr);
  EXPECT_TRUE(Card()->IsActiveInHierarchy());
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(TimerTerm(), "ad_reward_in");
  EXPECT_TRUE(Card()->Find("Close")->IsActiveSelf()) << "a rewarded ad can be left early";
  app.Tick(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded opening"}));

  Run(2.9f);
  EXPECT_FALSE(CardView()->IsEarned());
  Run(0.2f);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded opening", "rewarded earned"}));
  EXPECT_EQ(TimerTerm(), "ad_reward_earned");
  EXPECT_FLOAT_EQ(CardView()->Played(), 1.0f);
  EXPECT_FLOAT_EQ(Card()->Find("Progress/Fill")->GetComponent<RectTransform>()->GetSizeDelta().x,
                  Card()->Find("Progress")->GetComponent<RectTransform>()->GetSizeDelta().x)
      << "the bar is full";
  Run(5.0f);
  EXPECT_EQ(events.size(), 2u) << "earned once, and the card waits to be closed";

  ad->Show();
  EXPECT_EQ(network->GetCard(), Card()) << "no second card";
  EXPECT_TRUE(network->CloseCard());
  EXPECT_EQ(network->GetCard(), nullptr);
  EXPECT_EQ(events.size(), 2u);
  app.Tick(kFrame);
  EXPECT_EQ(events.back(), "rewarded closed");
  EXPECT_EQ(Card(), nullptr) << "gone at the end of the frame";
  ad->Show();
  EXPECT_EQ(network->GetCard(), nullptr);
}

TEST_F(LocalAdNetworkTest, ARewardedAdClosedEarlyEarnsNothing) {
  auto ad = Rewarded();
  Loaded(ad);
  ad->Show();
  Run(1.0f);
  EXPECT_TRUE(network->CloseCard());
  Run(5.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded opening", "rewarded closed"}));
}

// An interstitial hides its close button until its wait is over, and cannot be closed before.
TEST_F(LocalAdNetworkTest, AnInterstitialCanBeClosedOnlyAfterItsWait) {
  auto ad = Interstitial();
  Loaded(ad);
  ad->Show();
  Run(1.9f);
  EXPECT_FALSE(Card()->Find("Close")->IsActiveSelf());
  EXPECT_EQ(TimerTerm(), "ad_close_in");
  EXPECT_FALSE(network->CloseCard());
  Run(0.2f);
  EXPECT_TRUE(Card()->Find("Close")->IsActiveSelf());
  EXPECT_EQ(TimerTerm(), "ad_thanks");
  EXPECT_TRUE(network->CloseCard());
  app.Tick(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"interstitial opening", "interstitial closed"}));
}

// The card takes every touch: a button of the game under it is not pressed; its own close button
// is, through the UI like any button.
TEST_F(LocalAdNetworkTest, TheCardTakesTouchesAndClosesFromItsButton) {
  Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  Node& under = canvas.CreateChild("Under");
  auto& rect = under.AddComponent<RectTransform>();
  rect.Stretch();
  under.AddComponent<Image>();
  int pressed = 0;
  under.AddComponent<Button>().onClick.AddListener([&] { ++pressed; });

  auto ad = Rewarded();
  Loaded(ad);
  ad->Show();
  app.Tick(kFrame);
  Tap({270.0f, 480.0f});
  EXPECT_EQ(pressed, 0);
  EXPECT_NE(network->GetCard(), nullptr);
  Tap(ScreenCentre(*Card()->Find("Close")));
  EXPECT_EQ(network->GetCard(), nullptr);
  EXPECT_EQ(events.size(), 1u) << "told at the next step";
  app.Tick(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded opening", "rewarded closed"}));
  Tap({270.0f, 480.0f});
  EXPECT_EQ(pressed, 1) << "the game's button works again";
}

// Test ad units say so on their card; the promotions come in turn.
TEST_F(LocalAdNetworkTest, CardsShowThePromotionsInTurnAndMarkTestAds) {
  network->SetPromotions({{"IconShip", "promo_a", "promo_a_body"}, {"IconBuild", "promo_b", "promo_b_body"}});
  std::vector<std::string> sprites;
  std::vector<std::string> badges;
  for (const char* unit : {"unit", "test-unit", "unit"}) {
    auto ad = Interstitial(unit);
    Loaded(ad);
    ad->Show();
    Node* card = Card();
    ASSERT_NE(card, nullptr);
    sprites.push_back(card->Find("Panel/Picture")->GetComponent<Image>()->GetSpriteName());
    badges.push_back(card->Find("Badge/Text")->GetComponent<LocalizedText>()->GetTerm());
    EXPECT_EQ(card->Find("Panel/Headline")->GetComponent<LocalizedText>()->GetTerm(),
              sprites.size() == 2 ? "promo_b" : "promo_a");
    Run(2.1f);
    ASSERT_TRUE(network->CloseCard());
    app.Tick(kFrame);
  }
  EXPECT_EQ(sprites, (std::vector<std::string>{"IconShip", "IconBuild", "IconShip"}));
  EXPECT_EQ(badges, (std::vector<std::string>{"ad_badge", "ad_badge_test", "ad_badge"}));
}

// Letting an ad go forgets its load and takes its card off without a word.
TEST_F(LocalAdNetworkTest, ADestroyedAdTellsNothingMore) {
  auto loading = Rewarded();
  loading->Load(network->BuildRequest());
  loading->Destroy();
  Run(1.0f);
  EXPECT_TRUE(events.empty());

  auto shown = Rewarded();
  Loaded(shown);
  shown->Show();
  app.Tick(kFrame);
  shown->Destroy();
  EXPECT_EQ(network->GetCard(), nullptr);
  Run(4.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded opening"}));

  // An ad object dropped by its holder tells nothing either.
  auto dropped = Rewarded();
  dropped->Load(network->BuildRequest());
  dropped.reset();
  Run(1.0f);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LocalAdNetworkTest, ABannerLoadsShowsHidesAndGoes) {
  auto banner = network->CreateBannerView("unit", AdSize::FullWidthAdaptive, AdPosition::Bottom);
  banner->onAdLoaded = [this] { events.push_back("banner loaded"); };
  banner->Show();
  EXPECT_FALSE(banner->IsShown()) << "not loaded";
  banner->Load(network->BuildRequest());
  Run(0.6f);
  EXPECT_EQ(events, (std::vector<std::string>{"banner loaded"}));
  banner->Show();
  EXPECT_TRUE(banner->IsShown());
  EXPECT_NE(app.scenes.GetPersistentScene().Find("AdBanner/Strip"), nullptr);
  banner->Hide();
  EXPECT_FALSE(banner->IsShown());
  banner->Destroy();
  app.Tick(kFrame);
  EXPECT_EQ(app.scenes.GetPersistentScene().Find("AdBanner"), nullptr);
}

TEST_F(LocalAdNetworkTest, InitialisingTellsItsCompletionLater) {
  bool done = false;
  network->Initialize([&] { done = true; });
  EXPECT_FALSE(done);
  app.Tick(kFrame);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace dy
