#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "rewards/EventController.h"
#include "rewards/RandomEvents.h"
#include "rewards/RewardsFixture.h"

namespace dy {
namespace {

// The scheduler with a bare bubble template (a "Content" that slides in from x = 260 and its
// button) and the pool bound to the app's scenes; the tutorial is over.
class RandomEventsTest : public testing::RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    LocalData::gameInit = true;
    ObjectPool::Instance().Bind(&app.scenes);
    Node& content = bubble.CreateChild("Content");
    content.AddComponent<RectTransform>().SetAnchoredPosition({260.0f, 0.0f});
    content.AddComponent<Button>();
    bubble.AddComponent<RectTransform>();
    Scene& scene = app.scenes.GetActiveScene();
    parent = &scene.CreateNode("RandomEventsArea");
    parent->AddComponent<RectTransform>();
    Node& node = scene.CreateNode("RandomEvents");
    events = &node.AddComponent<RandomEvents>();
    events->itemTemplate = &bubble;
    events->createParent = parent->GetHandle();
  }
  void TearDown() override {
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(nullptr);
    RewardsFixture::TearDown();
  }
  EventController* Bubble(int i) {
    Node* node = i < parent->GetChildCount() ? parent->GetChild(i) : nullptr;
    return node != nullptr && node->IsActiveSelf() ? node->GetComponent<EventController>() : nullptr;
  }

  Node bubble{"EventBubble"};
  Node* parent = nullptr;
  RandomEvents* events = nullptr;
};

TEST_F(RandomEventsTest, NoOfferBeforeTheTutorialEnds) {
  LocalData::gameInit = false;
  Frames(200.0f, 0.5f);
  EXPECT_EQ(parent->GetChildCount(), 0);
  EXPECT_EQ(events->curDoubleRewardTime, 0.0f);
}

// The bubble's life is game time: at double speed it slides in in 0.15 s and leaves 15 s later
// (real time), clearing its offer so that the timer counts again.
TEST_F(RandomEventsTest, ABubbleTimesOutAfterThirtySecondsOfGameTimeFifteenRealAtDoubleSpeed) {
  Frames(45.0f);
  ASSERT_TRUE(events->IsOpenDoubleRewardEvent);
  ASSERT_NE(Bubble(0), nullptr);
  EXPECT_EQ(Bubble(0)->CurEventType(), RandomEventType::DoubleReward);
  app.time.SetTimeScale(2.0f);
  Frames(0.2f);
  EXPECT_TRUE(Bubble(0)->isStartEvent);
  EXPECT_EQ(Bubble(0)->content->GetAnchoredPosition().x, 0.0f);
  EventController* b = Bubble(0);
  Frames(14.8f);
  EXPECT_TRUE(events->IsOpenDoubleRewardEvent) << "29.6 s of game time in place";
  Frames(0.5f);
  EXPECT_FALSE(events->IsOpenDoubleRewardEvent);
  EXPECT_FALSE(b->GetNode().IsActiveSelf()) << "slid out and back in the pool";
}

// One node serves the next offer: it slides in again, shows the new kind, and a tap opens the
// page once.
TEST_F(RandomEventsTest, AReusedBubbleOpensItsPageOncePerTap) {
  int opens = 0;
  struct CountingMenu : testing::FakeMenu {
    int* opens;
    void OpenEventDetail() override { ++*opens; }
  } counting;
  counting.opens = &opens;
  app.scenes.GetActiveScene().GetPorts().Bind<RewardsMenuPort>(counting);
  Frames(45.0f);
  EventController* first = Bubble(0);
  ASSERT_NE(first, nullptr);
  Frames(0.5f);
  first->EventExit();
  first->ResetEvent();
  Frames(0.5f);
  ASSERT_EQ(Bubble(0), nullptr);
  Frames(15.0f);  // the double-speed offer takes the pooled node
  ASSERT_EQ(parent->GetChildCount(), 1);
  ASSERT_EQ(Bubble(0), first);
  EXPECT_EQ(first->CurEventType(), RandomEventType::DoubleTime);
  EXPECT_EQ(first->checkBtn->onClick.GetListenerCount(), 1);
  first->checkBtn->OnClick();
  first->checkBtn->OnClick();
  EXPECT_EQ(events->CurEvent(), first);
  EXPECT_EQ(opens, 2);
}

// Leaving during the slide-in reverses it at once; the bubble never counts and goes back to the
// pool.
TEST_F(RandomEventsTest, LeavingDuringTheSlideInNeverStartsTheBubble) {
  Frames(45.0f);
  EventController* b = Bubble(0);
  ASSERT_NE(b, nullptr);
  ASSERT_FALSE(b->isStartEvent);
  b->EventExit();
  Frames(0.5f);
  EXPECT_FALSE(b->isStartEvent);
  EXPECT_FALSE(b->GetNode().IsActiveSelf());
  EXPECT_TRUE(events->IsOpenDoubleRewardEvent) << "leaving alone keeps the offer taken";
}

// Accepting double speed: speed 2 from a second after the reward, its badge counting on real
// time; after 121 s speed 1 and the timer counts again. A second reward for the same page is
// ignored.
TEST_F(RandomEventsTest, DoubleSpeedRunsFromASecondAfterTheRewardForTwoMinutes) {
  Frames(60.0f);
  ASSERT_TRUE(events->IsOpenDoubleTimeEvent);
  EventController* b = Bubble(1);
  ASSERT_NE(b, nullptr);
  Frames(0.5f);
  events->SetEventDetailInfo(*b);
  events->RewardAdFinish(ShowAdType::TimeTravel);
  events->RewardAdFinish(ShowAdType::TimeTravel);
  Frames(0.9f);
  EXPECT_EQ(LocalData::curGameTimeScale, 1);
  Frames(0.2f);
  EXPECT_EQ(LocalData::curGameTimeScale, 2);
  Frames(118.0f);
  EXPECT_EQ(LocalData::curGameTimeScale, 2);
  Frames(2.0f);
  EXPECT_EQ(LocalData::curGameTimeScale, 1);
  EXPECT_FALSE(events->IsOpenDoubleTimeEvent);
  EXPECT_LT(events->curDoubleTimeTime, 1.5f);
}

}  // namespace
}  // namespace dy
