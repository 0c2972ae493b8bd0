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

// Only a rewarded ad watched for the tank pays it: 105 through the reward animation, one
// MaterialTank mission, and the page closes.
TEST_F(DriftManagerPageTest, OnlyTheDriftPurposePaysTheTankReward) {
  DriftManager& m = OpenPage();
  for (int adType : {0, 1, 2, 3}) {
    m.RewardAdFinish(adType);
    EXPECT_TRUE(coinAnims.empty()) << adType;
  }
  m.RewardAdFinish(DriftManager::kDriftAdType);
  EXPECT_EQ(coinAnims, std::vector<int>{105});
  ASSERT_EQ(missions.size(), 1u);
  EXPECT_EQ(missions[0].first, MissionType::MaterialTank);
  EXPECT_EQ(missions[0].second, 1);
  RunFor(0.6f);
  EXPECT_FALSE(page->GetComponent<dy::Canvas>()->IsEnabled());
}

// Without an ad facade the reward button grants the reward at once, as the no-ad mode does; with
// one, the button asks it for a Drift ad and pays only when the ad reports back.
TEST_F(DriftManagerPageTest, TheRewardButtonWithAndWithoutTheAdFacade) {
  DriftManager& m = OpenPage();
  rewardBtn->OnClick();
  EXPECT_EQ(coinAnims, std::vector<int>{105});

  std::vector<int> asked;
  ports.showRewardedAd = [&](int adType) {
    asked.push_back(adType);
    return true;
  };
  m.OpenMaterialTankPage();
  RunFor(0.6f);
  rewardBtn->OnClick();
  EXPECT_EQ(asked, std::vector<int>{DriftManager::kDriftAdType});
  EXPECT_EQ(coinAnims.size(), 1u) << "nothing until the ad is watched";
  // Without the reward animation the money is paid straight into the wallet.
  ports.getCoinAnim = nullptr;
  const int before = LocalData::money;
  m.RewardAdFinish(DriftManager::kDriftAdType);
  EXPECT_EQ(LocalData::money, before + 105);
}

// The reward button is usable when an ad is ready or the no-ad mode is on; the waiting indicator
// shows otherwise.
TEST_F(DriftManagerPageTest, RefreshAdBtn) {
  DriftManager& m = MakeField();
  // At the start, with no facade: nothing is ready, but the no-ad mode keeps the button usable.
  EXPECT_TRUE(rewardBtn->interactable);
  EXPECT_FALSE(rewardBtn->GetNode().FindChild("AdLoad")->IsActiveSelf());
  struct Case {
    bool isLoaded;
    bool isNotAd;
    bool usable;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.isLoaded << c.isNotAd);
    ports.isNotAd = [&] { return c.isNotAd; };
    m.RefreshAdBtn(c.isLoaded);
    EXPECT_EQ(rewardBtn->interactable, c.usable);
    EXPECT_EQ(rewardBtn->GetNode().FindChild("AdLoad")->IsActiveSelf(), !c.usable);
  }
}

}  // namespace
}  // namespace dy::testing
