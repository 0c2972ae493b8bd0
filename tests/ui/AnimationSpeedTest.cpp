/*
 * Checks that AnimationSpeed copies its speed to the states of the Animation on its own node at
 * the first update, and leaves clips added afterwards alone. The tests step the clock and the
 * updates by hand.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/render/Animation.h"
#include "platform/scene/Node.h"
#include "ui/AnimationSpeed.h"

namespace dy {
namespace {

// The clock moves before the updates so that they see the new time. A step of 0.125 is exact in
// binary, so eight of them make one second without rounding.
void Frames(App& app, int n, float dt = 0.125f) {
  for (int i = 0; i < n; ++i) {
    app.time.Advance(dt);
    app.scenes.GetBehaviours().RunUpdates();
  }
}

TEST(AnimationSpeed, SetsEveryStateAtStartButNotClipsAddedLater) {
  struct Case {
    float speed;
  };
  for (Case c : {Case{1.0f}, Case{2.5f}, Case{0.0f}, Case{0.25f}}) {
    SCOPED_TRACE(c.speed);
    App app;
    Node& node = app.scenes.GetActiveScene().CreateNode("Turbine");
    auto& anim = node.AddComponent<Animation>();
    anim.AddClip(AnimationClip::Spin({0, 360, 0}, 4.0f), "Spin");
    anim.AddClip(AnimationClip::Bob(), "Bob");
    // A speed that was already changed shows that the setter overwrites it, not just the default
    // of 1.
    anim.GetState("Bob")->speed = 7.0f;
    auto& setter = node.AddComponent<AnimationSpeed>();
    setter.speed = c.speed;
    EXPECT_FLOAT_EQ(anim.GetState("Spin")->speed, 1.0f);  // nothing before the scene starts
    Frames(app, 1);
    EXPECT_FLOAT_EQ(anim.GetState("Spin")->speed, c.speed);
    EXPECT_FLOAT_EQ(anim.GetState("Bob")->speed, c.speed);
    anim.AddClip(AnimationClip::PopIn(), "Late");
    Frames(app, 1);
    EXPECT_FLOAT_EQ(anim.GetState("Late")->speed, 1.0f);
    // The speed shows in the playback: one more second turns the spin by 90 x speed degrees.
    const float before = anim.GetState("Spin")->time;
    // At speed 2.5 the state's time grows by 2.5 in this second. Even with the earlier frames it
    // stays below the clip's 4 seconds, so no wrap disturbs the difference. At speed 0 it must not
    // move.
    Frames(app, 8);
    EXPECT_NEAR(anim.GetState("Spin")->time - before, c.speed, 1e-4f);
  }
}

TEST(AnimationSpeed, DefaultIsOneAndANodeWithoutAnimationIsLeftAlone) {
  App app;
  Node& node = app.scenes.GetActiveScene().CreateNode("Plain");
  auto& setter = node.AddComponent<AnimationSpeed>();
  EXPECT_FLOAT_EQ(setter.speed, 1.0f);
  Frames(app, 2);
  EXPECT_EQ(node.GetComponent<Animation>(), nullptr);

  // An animation on a child is not this node's animation.
  Node& parent = app.scenes.GetActiveScene().CreateNode("Parent");
  auto& childAnim = parent.CreateChild("Child").AddComponent<Animation>();
  childAnim.AddClip(AnimationClip::Spin(), "Spin");
  // A search that went down into children would set the child's state to 3.
  parent.AddComponent<AnimationSpeed>().speed = 3.0f;
  Frames(app, 1);
  EXPECT_FLOAT_EQ(childAnim.GetState("Spin")->speed, 1.0f);
}

}  // namespace
}  // namespace dy
