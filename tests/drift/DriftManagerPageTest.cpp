#include <gtest/gtest.h>

#include "drift/DriftManagerFixture.h"
#include "platform/tween/Tweens.h"

namespace dy::testing {
namespace {

class DriftManagerPageTest : public DriftWorld {
 protected:
  // Opens the page with a reward of 105 and runs real time until the open animation is over.
  DriftManager& OpenPage() {
    DriftManager& m = MakeField(-1, 7);
    LocalData::multiplier = 1.5f;
    m.OpenMaterialTankPage();
    RunFor(0.5f + kFrame);
    return m;
  }
  bool NoThanksClickable() const { return noThanksBtn->interactable && noThanksGroup->interactable; }
};

// The decline button fades in 1.5 s after the page has opened and is clickable 1.9 s after it;
// a double-speed event halves that in real time, as the fade runs on game time.
TEST_F(DriftManagerPageTest, NoThanksBecomesClickableOnGameTimeAfterTheOpen) {
  OpenPage();
  EXPECT_TRUE(page->GetComponent<dy::Canvas>()->IsEnabled());
  EXPECT_NEAR(page->Find("Content")->GetLocalScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(page->Find("Bg")->GetComponent<Image>()->color.a, 0.5f, 1e-4f);
  RunFor(1.8f);
  EXPECT_FALSE(NoThanksClickable());
  EXPECT_GT(noThanksGroup->alpha, 0.5f) << "fading in";
  RunFor(0.15f);
  EXPECT_TRUE(NoThanksClickable());
  EXPECT_FLOAT_EQ(noThanksGroup->alpha, 1.0f);
}

TEST_F(DriftManagerPageTest, ClosingEarlyCancelsTheFadeAndLeavesNoThanksHidden) {
  DriftManager& m = OpenPage();
  RunFor(1.7f);
  ASSERT_GT(noThanksGroup->alpha, 0.0f);
  m.CloseMaterialTankPage();
  RunFor(0.6f);
  EXPECT_FALSE(page->GetComponent<dy::Canvas>()->IsEnabled());
  EXPECT_FLOAT_EQ(noThanksGroup->alpha, 0.0f);
  EXPECT_FALSE(NoThanksClickable());
  EXPECT_FALSE(app.tweens->IsTweening("NotAd"));
  RunFor(3.0f);
  EXPECT_FALSE(NoThanksClickable()) << "the killed fade never completes";
  // Closing pays nothing; a second opening plays the same animation again.
  EXPECT_TRUE(coinAnims.empty());
  m.OpenMaterialTankPage();
  RunFor(0.5f + kFrame + 1.95f);
  EXPECT_TRUE(NoThanksClickable());
  EXPECT_EQ(CheckSoundsPlayed(), 3);
}

// Only a rewarded ad watched for the tank pays it, as the facade's event reports it: 105 through
// the reward animation, one MaterialTank mission when its coins pay, and the page closes.
TEST_F(DriftManagerPageTest, OnlyTheDriftPurposePaysTheTankReward) {
  OpenPage();
  for (ShowAdType other :
       {ShowAdType::OfflineRevenue, ShowAdType::Mission, ShowAdType::TimeTravel, ShowAdType::DoubleReward}) {
    ports.RaiseRewardAdFinish(other);
    EXPECT_TRUE(coinAnims.empty()) << ShowAdTypeName(other);
  }
  ports.RaiseRewardAdFinish(ShowAdType::Drift);
  EXPECT_EQ(coinAnims, std::vector<int>{105});
  EXPECT_TRUE(missions.empty()) << "the mission counts with the money, not before";
  PayCoins();
  ASSERT_EQ(missions.size(), 1u);
  EXPECT_EQ(missions[0].first, MissionType::MaterialTank);
  EXPECT_EQ(missions[0].second, 1);
  RunFor(0.6f);
  EXPECT_FALSE(page->GetComponent<dy::Canvas>()->IsEnabled());
}

// The reward button asks the facade for a Drift ad and pays nothing itself: the reward comes only
// when the facade reports the ad watched (or granted by its no-ad mode).
TEST_F(DriftManagerPageTest, TheRewardButtonAsksTheFacadeAndWaitsForItsWord) {
  ports.rewardIsLoaded = [] { return true; };
  OpenPage();
  std::vector<ShowAdType> asked;
  ports.showRewardedAd = [&](ShowAdType type) { asked.push_back(type); };
  rewardBtn->OnClick();
  EXPECT_EQ(asked, std::vector<ShowAdType>{ShowAdType::Drift});
  RunFor(1.0f);
  EXPECT_TRUE(coinAnims.empty()) << "nothing until the ad is watched";
  EXPECT_TRUE(page->GetComponent<dy::Canvas>()->IsEnabled()) << "the page stays";
  // Without the reward animation the money is paid straight into the wallet.
  ports.getCoinAnim = nullptr;
  const int before = LocalData::money;
  ports.RaiseRewardAdFinish(ShowAdType::Drift);
  EXPECT_EQ(LocalData::money, before + 105);
}

// The field listens to the facade's two events from its start and stops when it is destroyed.
TEST_F(DriftManagerPageTest, TheFieldListensToTheFacadeWhileItLives) {
  ports.rewardIsLoaded = [] { return true; };
  ports.isNotAd = [] { return false; };
  DriftManager& m = MakeField();
  EXPECT_TRUE(rewardBtn->interactable) << "an ad was ready at the start";
  ASSERT_EQ(ports.refreshAdBtn.size(), 1u);
  ASSERT_EQ(ports.rewardAdFinish.size(), 1u);
  EXPECT_EQ(ports.refreshAdBtn[0].first, &m);
  ports.RaiseRefreshAdBtn(false);
  EXPECT_FALSE(rewardBtn->interactable);
  EXPECT_TRUE(rewardBtn->GetNode().FindChild("AdLoad")->IsActiveSelf());
  Destroy(&m.GetNode());
  app.Tick(kFrame);
  EXPECT_TRUE(ports.refreshAdBtn.empty());
  EXPECT_TRUE(ports.rewardAdFinish.empty());
}

// The reward button is usable when an ad is ready or the no-ad mode is on; the waiting indicator
// shows otherwise. With no facade at all nothing is ever ready and the button waits.
TEST_F(DriftManagerPageTest, RefreshAdBtn) {
  DriftManager& m = MakeField();
  EXPECT_FALSE(rewardBtn->interactable);
  EXPECT_TRUE(rewardBtn->GetNode().FindChild("AdLoad")->IsActiveSelf());
  struct Case {
    bool isLoaded;
    bool isNotAd;
    bool usable;
  };
  for (const Case& c :
       {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.isLoaded << c.isNotAd);
    ports.isNotAd = [&] { return c.isNotAd; };
    m.RefreshAdBtn(c.isLoaded);
    EXPECT_EQ(rewardBtn->interactable, c.usable);
    EXPECT_EQ(rewardBtn->GetNode().FindChild("AdLoad")->IsActiveSelf(), !c.usable);
  }
}

}  // namespace
}  // namespace dy::testing
