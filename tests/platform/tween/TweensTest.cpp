/*
 * Steps the tween engine by hand and compares the tweened float or node with values worked out
 * from the elapsed time. A test makes a tween through `tweens`, chains settings onto the returned
 * handle, advances time with Frames or Seconds, and then reads the target and the counters raised
 * by callbacks. Time passes only in those two calls. gtest builds a new fixture for each test, but
 * cases looped inside one test share `value` and `tweens`, so a case resets what it uses and must
 * leave no running tween behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TweenTestSupport.h"

namespace dy {
namespace {

using TweensTest = TweenFixture;

TEST_F(TweensTest, PlaysAtOnceWithOutQuadThenCompletesAndDies) {
  int completed = 0;
  Tween t = Value(1.0f, 1.0f).OnComplete([&] { ++completed; });
  EXPECT_EQ(value, 0.0f) << "nothing moves before the first update";
  Frames(1);
  // With no ease set the curve is OutQuad: 1 - (1 - 0.125)^2 = 0.234375. After four frames (0.5 s)
  // it gives 0.75, where a linear tween would be at 0.5.
  EXPECT_FLOAT_EQ(value, Evaluate(Ease::OutQuad, 0.125f));
  Frames(3);
  EXPECT_FLOAT_EQ(value, 0.75f);
  EXPECT_TRUE(t.IsPlaying());
  Frames(4);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive()) << "killed on completion";
  EXPECT_EQ(tweens.Count(), 0u);
  // A value written by hand, which the tween would overwrite if it were still being updated.
  value = 0.5f;
  Frames(4);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, ZeroDurationLandsOnTheFirstUpdate) {
  int completed = 0;
  Value(3.0f, 0.0f).OnComplete([&] { ++completed; });
  Frames(1);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, DelayHoldsTheStartAndReadsTheStartValueAfterIt) {
  struct Case {
    float delay;
    int framesStill;  // frames with no change
    int framesToEnd;  // frame on which it completes
  };
  // A delay of 0.3 s is no whole number of frames: still running at frame 2 (0.25 s), over at
  // frame 3 (0.375 s). The end at 0.3 + 1.0 = 1.3 s lies between frame 10 (1.25 s) and frame 11
  // (1.375 s), so completion shows on frame 11.
  for (const Case c : {Case{0.0f, 0, 8}, Case{0.5f, 4, 12}, Case{0.3f, 2, 11}}) {
    SCOPED_TRACE(c.delay);
    value = 0.0f;
    bool done = false;
    Value(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(c.delay).OnComplete([&] { done = true; });
    int frame = 0;
    // The limit ends the loop if OnComplete is never called; the frame check below then fails
    // instead of the test hanging.
    while (!done && frame < 40) {
      Frames(1);
      ++frame;
      if (frame <= c.framesStill) {
        EXPECT_EQ(value, 0.0f) << "frame " << frame;
      }
    }
    EXPECT_EQ(frame, c.framesToEnd);
  }
  // The start value is read when the delay is over, not when the tween is made.
  value = 0.0f;
  // The delay ends on the second frame, after 0.5 was written, so the tween runs from 0.5 to 1.
  // Two more frames are half its duration and give 0.75; a start of 0 read at creation would give
  // 0.5.
  Value(1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
  Frames(1);
  value = 0.5f;
  Frames(1);
  EXPECT_EQ(value, 0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweensTest, RelativeEndIsAnOffsetFromWhereItStartsRunning) {
  node.SetLocalPosition({0, 0, 5});
  // The start z is 7, set after the tween was made, so the end is 7 - 10 = -3. An offset from the
  // z at creation would end at -5, an absolute end at -10. Only z is written, so the new x and y
  // stay.
  tweens.LocalMoveZ(node, -10.0f, 1.0f).SetRelative();
  node.SetLocalPosition({1, 2, 7});
  Seconds(1.0f);
  EXPECT_EQ(node.GetLocalPosition(), glm::vec3(1, 2, -3));

  tweens.LocalMove(node, {0, 100, 0}, 1.0f).SetRelative();
  tweens.Scale(node, 1.0f, 1.0f).SetRelative();
  Seconds(1.0f);
  EXPECT_EQ(node.GetLocalPosition(), glm::vec3(1, 102, -3));
  EXPECT_EQ(node.GetLocalScale(), glm::vec3(2.0f));
}

TEST_F(TweensTest, LoopsRestartYoyoAndEndless) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::map<int, float> expectedAtFrame;  // frames of 1/4 s
    int stepsAtEnd;
    bool completes;
  };
  // One loop is 4 frames. Frame 5 is a quarter into the second loop: 0.25 when it restarts, 0.75
  // when a yoyo runs it backwards. In the endless yoyo, frame 41 is a quarter into the eleventh
  // loop, which runs forwards, and frame 45 a quarter into the twelfth, which runs back.
  const Case cases[] = {
      {"two restarts", 2, LoopType::Restart, {{2, 0.5f}, {5, 0.25f}, {8, 1.0f}}, 2, true},
      {"two yoyos end at the start", 2, LoopType::Yoyo, {{2, 0.5f}, {5, 0.75f}, {8, 0.0f}}, 2, true},
      {"three yoyos end at the end", 3, LoopType::Yoyo, {{9, 0.25f}, {12, 1.0f}}, 3, true},
      {"endless yoyo", -1, LoopType::Yoyo, {{41, 0.25f}, {45, 0.75f}, {48, 0.0f}}, 12, false},
      {"endless restart", -1, LoopType::Restart, {{22, 0.5f}, {47, 0.75f}}, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0.0f;
    int steps = 0;
    bool completed = false;
    Tween t = Value(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    t.OnComplete([&] { completed = true; });
    const int last = c.expectedAtFrame.rbegin()->first;
    for (int frame = 1; frame <= last; ++frame) {
      Frames(1, 0.25f);
      const auto it = c.expectedAtFrame.find(frame);
      if (it != c.expectedAtFrame.end()) {
        EXPECT_FLOAT_EQ(value, it->second) << "frame " << frame;
      }
    }
    EXPECT_EQ(steps, c.stepsAtEnd);
    EXPECT_EQ(completed, c.completes);
    EXPECT_EQ(t.IsActive(), !c.completes);
    // The endless cases are still running here. Left alive, they would write `value` in the next
    // case and call lambdas that refer to this iteration's locals.
    t.Kill();
  }
}

TEST_F(TweensTest, KillByIdStopsWithoutCompletingCompleteByIdFinishes) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  int completed = 0;
  auto count = [&] { ++completed; };
  ValueOf(a, 1.0f, 1.0f).SetId("NotAd").OnComplete(count);
  ValueOf(b, 1.0f, 1.0f).SetId("NotAd").OnComplete(count).SetDelay(2.0f);
  ValueOf(c, 1.0f, 1.0f).SetId("Other").OnComplete(count);
  Seconds(0.5f);
  EXPECT_TRUE(tweens.IsTweening("NotAd"));
  EXPECT_EQ(tweens.Kill("NotAd"), 2) << "also the one still in its delay";
  EXPECT_FALSE(tweens.IsTweening("NotAd"));
  EXPECT_EQ(tweens.Kill("NotAd"), 0);
  EXPECT_EQ(tweens.Kill("nothing"), 0);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(a, 0.75f) << "left where it was";
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(completed, 0);

  EXPECT_EQ(tweens.Complete("Other"), 1);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.Count(), 0u);

  float d = 0.0f;
  ValueOf(d, 4.0f, 1.0f).SetId("Done").OnComplete(count);
  // The second argument makes Kill finish the tween first: the end value is written and OnComplete
  // runs, where a plain Kill does neither.
  EXPECT_EQ(tweens.Kill("Done", true), 1);
  EXPECT_EQ(d, 4.0f);
  EXPECT_EQ(completed, 2);

  Node& other = scenes.GetActiveScene().CreateNode("Other");
  tweens.Scale(node, 2.0f, 1.0f);
  tweens.Move(node, {1, 1, 1}, 1.0f);
  tweens.Scale(other, 2.0f, 1.0f);
  EXPECT_EQ(tweens.Kill(node), 2);
  EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweensTest, KeptTweenPlaysBackwardsTurnsRoundAndRewinds) {
  int played = 0;
  int completed = 0;
  int rewound = 0;
  Tween t = Value(1.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  t.OnPlay([&] { ++played; }).OnComplete([&] { ++completed; }).OnRewind([&] { ++rewound; });
  Seconds(1.0f);
  EXPECT_EQ(played, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t.IsActive()) << "kept";
  EXPECT_FALSE(t.IsPlaying());
  t.PlayForward();
  EXPECT_FALSE(t.IsPlaying()) << "already at the end";

  t.PlayBackwards();
  EXPECT_EQ(played, 2) << "told at once: it has played before";
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  // The tween is still running, so turning it round is no new start and OnPlay stays at 2. It goes
  // on from 0.5 and needs two quarter seconds to reach 1.
  t.PlayForward();  // turns round from where it is
  EXPECT_EQ(played, 2);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(value, 0.75f);
  Seconds(0.25f);
  EXPECT_EQ(completed, 2);
  t.PlayBackwards();
  Seconds(1.0f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(rewound, 1);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive()) << "playing back to the start does not kill";
  EXPECT_EQ(played, 3);
  t.PlayBackwards();
  EXPECT_EQ(played, 3) << "nothing to play back";

  // Goto writes the value at once, with no frame in between. It also leaves the start, which gives
  // the next Rewind something to undo, so OnRewind fires again.
  t.Goto(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Rewind();
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(rewound, 2);
  t.Rewind();
  EXPECT_EQ(rewound, 2) << "already at the start";
}

TEST_F(TweensTest, CreatedPausedWaitsAndKeptTweenReplays) {
  int played = 0;
  int completed = 0;
  Tween t = Value(1.0f, 0.5f).SetAutoKill(false).Pause();
  t.OnPlay([&] { ++played; }).OnComplete([&] { ++completed; });
  Seconds(1.0f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(played, 0);
  t.Play();
  EXPECT_EQ(played, 0) << "a first play is told at the first update";
  Frames(1);
  EXPECT_EQ(played, 1);
  Seconds(0.5f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completed, 1);
  // Restart puts the start value back at once, but OnPlay waits for the next update. One frame
  // plus the 0.375 s below make up the 0.5 s duration exactly.
  t.Restart();
  EXPECT_EQ(value, 0.0f);
  Frames(1);
  EXPECT_EQ(played, 2) << "after the delay it starts again with";
  Seconds(0.375f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweensTest, ScaledOrUnscaledTime) {
  struct Case {
    float timeScale;
    bool unscaled;
    float expected;  // after 1/2 s of real time, linear over 1 s
  };
  // Four frames are 0.5 s of real time. At scale 2 the scaled clock advances 4 * 0.25 = 1 s and
  // the tween ends at 1, while an unscaled one stands at 0.5.
  const Case cases[] = {
      {1.0f, false, 0.5f}, {0.0f, false, 0.0f}, {0.0f, true, 0.5f}, {2.0f, false, 1.0f}, {2.0f, true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << (c.unscaled ? " unscaled" : " scaled"));
    value = 0.0f;
    Tween t = Value(1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(c.unscaled);
    Frames(4, kDt, c.timeScale);
    EXPECT_FLOAT_EQ(value, c.expected);
    t.Kill();
  }
}

TEST_F(TweensTest, TargetDestroyedKillsSilently) {
  Node& child = node.CreateChild("Child");
  float v = 0.0f;
  int writes = 0;
  int callbacks = 0;
  tweens
      .To<float>(
          child, [&] { return v; },
          [&](float x) {
            v = x;
            ++writes;
          },
          1.0f, 1.0f)
      .OnComplete([&] { ++callbacks; })
      .OnUpdate([&] { ++callbacks; });
  Tween kept = tweens.Scale(child, 2.0f, 1.0f).SetAutoKill(false).Pause();
  Frames(2);
  const int writesBefore = writes;
  // The frames above ran OnUpdate, so the counter is cleared; from here on a single call,
  // OnComplete included, fails the test.
  callbacks = 0;
  // Destroying the parent takes the child, and so the target of both tweens, with it. Nothing
  // below uses `node` or `child` again.
  Destroy(&node);
  scenes.FlushDestroys();
  Seconds(1.0f);
  EXPECT_EQ(writes, writesBefore);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(kept.IsActive()) << "paused tweens go too";
  EXPECT_EQ(tweens.Count(), 0u);
  kept.Play();  // inert
}

TEST_F(TweensTest, TargetFreedByACallbackInTheSameUpdate) {
  float a = 0.0f;
  // The first tween (no node) tears the scene down; the second, bound to a freed node, must not run.
  tweens.To<float>([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.25f).OnComplete([&] { scenes.Clear(); });
  int touched = 0;
  // Made second, so it is updated after the tween that clears the scene on frame 2 (0.25 s). In
  // the reverse order it would run once more before the clear and raise `touched`.
  Tween bound = tweens.Move(node, {5, 5, 5}, 1.0f).OnUpdate([&] { ++touched; });
  Frames(1);
  const int before = touched;
  Frames(1);
  EXPECT_EQ(touched, before);
  EXPECT_FALSE(bound.IsActive());
}

TEST_F(TweensTest, CallbacksMayKillAndCreateTweens) {
  // Kills itself at its first loop end.
  {
    int steps = 0;
    bool completed = false;
    // Declared before the tween is made so that the lambda can capture the handle by reference; it
    // is assigned before a frame calls the lambda.
    Tween self;
    self = Value(1.0f, 0.25f).SetLoops(3).OnStepComplete([&] {
      ++steps;
      self.Kill();
    });
    self.OnComplete([&] { completed = true; });
    Seconds(1.0f);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(completed);
  }
  // Kills one that comes later in the same update.
  {
    float later = 0.0f;
    Tween victim;
    // Made first and so updated first: the victim dies before its first write, and `later` stays
    // exactly 0.
    Value(1.0f, 1.0f).OnUpdate([&] { victim.Kill(); });
    victim = ValueOf(later, 1.0f, 1.0f);
    Seconds(0.5f);
    EXPECT_EQ(later, 0.0f);
    tweens.KillAll();
  }
  // Creates one, which starts with the next update.
  {
    float made = 0.0f;
    Value(1.0f, 0.125f).SetEase(Ease::Linear).OnComplete([&] { ValueOf(made, 1.0f, 0.25f).SetEase(Ease::Linear); });
    // This frame completes the first tween and makes the second within the same update, which must
    // not advance it. The next frame gives it 0.125 of its 0.25 s, hence 0.5.
    Frames(1);
    EXPECT_EQ(made, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(made, 0.5f);
    tweens.KillAll();
  }
  // Kills everything.
  {
    float x = 0.0f;
    ValueOf(x, 1.0f, 1.0f);
    // Sits between two other tweens, so KillAll runs with one already updated in this frame and
    // one still to come.
    Value(1.0f, 0.125f).OnComplete([&] { tweens.KillAll(); });
    ValueOf(x, 1.0f, 1.0f);
    Frames(1);
    EXPECT_EQ(tweens.Count(), 0u);
  }
  // Completes itself from its own update.
  {
    int completed = 0;
    Tween self;
    // The first frame alone would give about 2.1. Complete, called inside the update, must leave 9
    // and run OnComplete once, not again when the interrupted update goes on.
    self = Value(9.0f, 1.0f).OnUpdate([&] { self.Complete(); }).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweensTest, NodeShortcuts) {
  struct Case {
    const char* name;
    std::function<void(Tweens&, Node&)> start;
    std::function<void(const Node&)> check;
  };
  auto near = [](glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  };
  const Case cases[] = {
      {"world move under a moved parent",
       [](Tweens& t, Node& n) {
         t.Move(n, {1, 2, 3}, 1.0f);
       },
       [&](const Node& n) {
         near(n.GetPosition(), {1, 2, 3});
         // The parent stands at x = 10, so world x = 1 is local 1 - 10 = -9.
         near(n.GetLocalPosition(), {-9, 2, 3});
       }},
      {"world height only", [](Tweens& t, Node& n) { t.MoveY(n, 4.0f, 1.0f); },
       [&](const Node& n) {
         near(n.GetPosition(), {10, 4, 1});
       }},
      {"local x only", [](Tweens& t, Node& n) { t.LocalMoveX(n, -2.0f, 1.0f); },
       [&](const Node& n) {
         near(n.GetLocalPosition(), {-2, 0, 1});
       }},
      {"local move",
       [](Tweens& t, Node& n) {
         t.LocalMove(n, {0, 0, 0}, 0.5f);
       },
       [&](const Node& n) {
         near(n.GetLocalPosition(), {0, 0, 0});
       }},
      {"uniform scale", [](Tweens& t, Node& n) { t.Scale(n, 0.0f, 0.5f); },
       [&](const Node& n) {
         near(n.GetLocalScale(), {0, 0, 0});
       }},
      {"scale per axis", [](Tweens& t, Node& n) { t.Scale(n, glm::vec3(1, 2, 3), 0.5f); },
       [&](const Node& n) {
         near(n.GetLocalScale(), {1, 2, 3});
       }},
      {"local rotation by Euler angles",
       [](Tweens& t, Node& n) {
         t.LocalRotate(n, {45, 80, 0}, 1.5f);
       },
       [&](const Node& n) {
         near(n.GetLocalEulerAngles(), {45, 80, 0});
       }},
      {"world rotation under a turned parent",
       [](Tweens& t, Node& n) {
         // A world yaw of 30 under a parent turned by 90 is a local yaw of 30 - 90 = -60, read
         // back as 300.
         n.GetParent()->SetLocalEulerAngles({0, 90, 0});
         t.Rotate(n, {0, 30, 0}, 1.0f);
       },
       [&](const Node& n) {
         near(n.GetEulerAngles(), {0, 30, 0});
         near(n.GetLocalEulerAngles(), {0, 300, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own pair, because a case changes its child and one also turns its parent.
    // The child starts at world (10, 0, 1).
    Node& parent = scenes.GetActiveScene().CreateNode("Parent");
    parent.SetPosition({10, 0, 0});
    Node& child = parent.CreateChild("Child");
    child.SetLocalPosition({0, 0, 1});
    c.start(tweens, child);
    // Longer than the longest tween in the table (1.5 s), so a count of 0 means it finished and
    // was removed.
    Seconds(2.0f);
    c.check(child);
    EXPECT_EQ(tweens.Count(), 0u);
  }
}

TEST_F(TweensTest, RotationTakesTheShortestWay) {
  node.SetLocalEulerAngles({0, 350, 0});
  tweens.LocalRotate(node, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5f);
  // From 350 to 10 the short way is 20 degrees through 360. Half way is yaw 0, which may read as
  // just above 0 or just below 360; the long way would be at 180. Three quarters is 350 + 15 =
  // 365, or 5.
  const float yaw = node.GetLocalEulerAngles().y;
  EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;
  Seconds(0.25f);
  EXPECT_NEAR(node.GetLocalEulerAngles().y, 5.0f, 1e-3f);
}

TEST_F(TweensTest, DelayedCallOnEitherClock) {
  for (const bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled);
    int calls = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; }).SetUpdate(unscaled);
    // At time scale 0 these four frames pass 0.5 s of real time and no scaled time, so only the
    // unscaled call comes due. The 8 normal frames then fire the scaled one and must not repeat
    // the other.
    Frames(3, kDt, 0.0f);
    EXPECT_EQ(calls, 0);
    Frames(1, kDt, 0.0f);
    EXPECT_EQ(calls, unscaled ? 1 : 0);
    Frames(8);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(TweensTest, DeadAndEmptyHandlesAreInert) {
  Tween empty;
  empty.SetEase(Ease::Linear).Play().Restart().Complete().Kill();
  EXPECT_FALSE(empty.IsActive());
  EXPECT_EQ(empty.Duration(), 0.0f);
  Tween t = Value(1.0f, 0.125f);
  Frames(1);
  ASSERT_FALSE(t.IsActive());
  // The tween ended in its single frame and is gone. If one of these calls could revive it, the
  // value would leave 1.
  t.Restart().PlayBackwards().Goto(0.0f);
  Frames(2);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweensTest, StateQueries) {
  Tween t = Value(1.0f, 0.5f).SetLoops(3).SetAutoKill(false);
  // Duration counts all loops, 3 * 0.5 = 1.5 s, or just one when passed false. At 0.75 s the tween
  // is half way through its second loop, so one is complete.
  EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
  EXPECT_FLOAT_EQ(t.Duration(false), 0.5f);
  Seconds(0.75f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_FALSE(t.IsComplete());
  t.Complete();
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(t.CompletedLoops(), 3);
  Tween endless = Value(1.0f, 0.5f).SetLoops(-1);
  endless.Complete();
  EXPECT_FALSE(endless.IsComplete()) << "an endless tween cannot complete";
  EXPECT_TRUE(std::isinf(endless.Duration()));
}

}  // namespace
}  // namespace dy
