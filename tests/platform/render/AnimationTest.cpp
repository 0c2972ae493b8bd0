/*
 * Drives Animation components through an App's clock and behaviour updates, without a window or
 * real time. A test adds clips to a node, steps a known number of frames, and compares the node's
 * transform with a value worked out by hand. Clip time follows scaled game time and the state's
 * speed, and the later tests add wrapping, the end of a one-shot clip, and copies that keep their
 * own time.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/render/Animation.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

class Animations : public ::testing::Test {
 protected:
  App app;
  // The clock must move before the updates run, as they read the step from it. The default step of
  // 0.125 is exact in binary, so eight frames add up to one second without drift.
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) {
      app.time.Advance(dt);
      app.scenes.GetBehaviours().RunUpdates();
    }
  }
};

struct SpeedCase {
  float speed;
  float seconds;
  float expectedYaw;  // of a 4-second 360-degree spin
};

TEST_F(Animations, PlaybackSpeedScalesHowFarASpinTurns) {
  // The clip turns 90 degrees a second. Speed 3 for 2 seconds plays 6 seconds, one and a half
  // turns, which reads as 180; speed -1 for 1 second goes back 90 degrees, which reads as 270.
  const SpeedCase cases[] = {{1.0f, 1.0f, 90.0f},  {2.0f, 1.0f, 180.0f}, {0.5f, 2.0f, 90.0f},  {0.0f, 3.0f, 0.0f},
                             {3.0f, 2.0f, 180.0f}, {2.0f, 4.0f, 0.0f},   {-1.0f, 1.0f, 270.0f}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.speed);
    Node& node = app.scenes.GetActiveScene().CreateNode("Fan");
    auto& anim = node.AddComponent<Animation>();
    anim.AddClip(AnimationClip::Spin({0, 360, 0}, 4.0f), "Spin");
    anim.GetState("Spin")->speed = c.speed;
    Frames(static_cast<int>(c.seconds * 8.0f));
    EXPECT_TRUE(anim.IsPlaying("Spin"));
    const float yaw = node.GetLocalEulerAngles().y;
    // A full turn may come back as 359.995 instead of 0. Shifting by 0.01 before the wrap and back
    // after it turns that into -0.005, which is close to the expected 0.
    EXPECT_NEAR(std::fmod(yaw + 0.01f, 360.0f) - 0.01f, c.expectedYaw, 0.05f);
  }
}

TEST_F(Animations, ScaledGameTimeDrivesPlayback) {
  Node& node = app.scenes.GetActiveScene().CreateNode("Buoy");
  node.SetLocalPosition({0, 10, 0});
  auto& anim = node.AddComponent<Animation>();
  anim.AddClip(AnimationClip::Bob(0.5f, 2.0f));
  Frames(4);  // a quarter period: the top
  EXPECT_NEAR(node.GetLocalPosition().y, 10.5f, 1e-4f);
  app.time.SetTimeScale(0.0f);
  Frames(8);
  EXPECT_NEAR(node.GetLocalPosition().y, 10.5f, 1e-4f);
  app.time.SetTimeScale(2.0f);
  Frames(4);  // one more second of game time: the bottom
  EXPECT_NEAR(node.GetLocalPosition().y, 9.5f, 1e-4f);
}

TEST_F(Animations, WrapModesAndOneShotEnd) {
  struct WrapCase {
    AnimWrap wrap;
    float time;
    float expected;
  };
  // With a length of 4, Loop takes 5.5 to 1.5 and -0.5 to 3.5. PingPong runs back after the end,
  // so 5 gives 8 - 5 = 3, and 9 is 1 into the next round. Once and ClampForever stop at the ends.
  const WrapCase cases[] = {
      {AnimWrap::Loop, 5.5f, 1.5f},     {AnimWrap::Loop, -0.5f, 3.5f}, {AnimWrap::PingPong, 5.0f, 3.0f},
      {AnimWrap::PingPong, 9.0f, 1.0f}, {AnimWrap::Once, 7.0f, 4.0f},  {AnimWrap::ClampForever, -2.0f, 0.0f},
  };
  for (const WrapCase& c : cases) EXPECT_NEAR(AnimationClip::WrapTime(c.time, 4.0f, c.wrap), c.expected, 1e-5f);

  Node& node = app.scenes.GetActiveScene().CreateNode("Building");
  auto& anim = node.AddComponent<Animation>();
  anim.playAutomatically = false;
  anim.AddClip(AnimationClip::PopIn(0.5f));
  Frames(2);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_NEAR(node.GetLocalScale().x, 1.0f, 1e-6f);
  ASSERT_TRUE(anim.Play("PopIn"));
  // Play applies the first pose at once, before a frame has run, so the building doesn't flash at
  // full size.
  EXPECT_NEAR(node.GetLocalScale().x, 0.0f, 1e-6f);
  Frames(2);
  EXPECT_NEAR(node.GetLocalScale().x, 0.5f, 1e-5f);
  Frames(3);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_NEAR(node.GetLocalScale().x, 1.0f, 1e-5f);
  EXPECT_FALSE(anim.Play("Missing"));
}

TEST_F(Animations, TracksReachChildNodesAndCopiesPlayOnTheirOwn) {
  Node templ("Satellite");
  Node& dish = templ.CreateChild("Dish");
  dish.SetLocalPosition({1, 0, 0});
  auto& anim = templ.AddComponent<Animation>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Sweep";
  clip->length = 2.0f;
  // Position keys are offsets from where the node rests: the keys hold x = 0, yet Dish stays at
  // its own x of 1.
  clip->tracks.push_back({"Dish", AnimProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {0, 2, 0}}}});
  // No node is called "Nowhere"; such a track is passed over and the others still play.
  clip->tracks.push_back({"Nowhere", AnimProperty::Scale, {{0.0f, {1, 1, 1}}, {2.0f, {3, 3, 3}}}});
  anim.AddClip(clip);
  Node& a = app.scenes.GetActiveScene().Instantiate(templ);
  Frames(4);  // half a second: a up 0.5
  Node& b = app.scenes.GetActiveScene().Instantiate(templ);
  b.SetPosition({0, 0, 9});
  Frames(4);
  EXPECT_NEAR(a.Find("Dish")->GetLocalPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(a.Find("Dish")->GetLocalPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.Find("Dish")->GetLocalPosition().y, 0.5f, 1e-5f);
  // The template itself never moved.
  EXPECT_NEAR(dish.GetLocalPosition().y, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace dy
