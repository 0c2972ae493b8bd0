/*
 * Drives a routine runner by hand, frame by frame, to pin down when a coroutine resumes and when
 * its frame is freed. A test makes an owner component in a scene, hands a coroutine to `Start`,
 * steps the clock and the runner, then looks at a log, a step counter or the number of live
 * frames. A wait for the next frame begun before `Update` is not ended by that same `Update`, so
 * the first `Frame()` after a start only closes the start frame. The coroutines write through
 * reference parameters, so the variables behind them must outlive the last step that runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/routine/Routines.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace dy {
namespace {

// Adds no behaviour of its own; it only gives routines a component to belong to, whose node can be
// switched off or destroyed.
struct Owner : Behaviour<Owner> {};

// Counts live coroutine frames: a local of this type dies when its frame is freed.
struct FrameProbe {
  explicit FrameProbe(int& live) : live_(live) { ++live_; }
  ~FrameProbe() { --live_; }
  // A copy would lower the count twice for one increment, so copying is ruled out.
  FrameProbe(const FrameProbe&) = delete;
  FrameProbe& operator=(const FrameProbe&) = delete;
  int& live_;
};

// The test body between Frame() calls plays the part of the frame's updates: the clock has already
// moved on to the frame, its routine steps have not run yet.
class RoutinesTest : public ::testing::Test {
 protected:
  // Puts the clock on a first frame before the body runs, so a `Start` there happens inside a
  // frame and not at time zero.
  void SetUp() override { time.Advance(0.25f); }

  // Returns the node for tests that must switch it off themselves; `MakeOwner` is for those that
  // need only the component.
  Node& MakeOwnerNode(const std::string& name) { return scenes.GetActiveScene().CreateNode(name); }
  Owner& MakeOwner(const std::string& name = "Owner") { return MakeOwnerNode(name).AddComponent<Owner>(); }

  // Ends the frame as the app does (routines, render, end-of-frame routines) and starts the next.
  void Frame(float dt = 0.25f) {
    // `Update` has to come before `EndOfFrame`, and the clock moves last, so the code after
    // `Frame()` already stands in the next frame.
    routines.Update(time);
    routines.EndOfFrame();
    time.Advance(dt);
  }
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  SceneManager scenes{nullptr};
  Time time;
  // Declared after the clock and the scenes, so it is destroyed first, while the clock it points
  // to and the owners still exist.
  Routines routines{&time};
  std::vector<std::string> log;
  int live = 0;
};

// Two waits split the body into three steps. The probe is a local, so it counts from the first
// step until the frame is freed.
Routine Steps(std::vector<std::string>& log, int& live) {
  FrameProbe probe(live);
  log.push_back("first");
  co_await WaitForNextFrame{};
  log.push_back("second");
  co_await WaitForNextFrame{};
  log.push_back("third");
}

TEST_F(RoutinesTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  Owner& owner = MakeOwner();
  // `Start` runs the body up to its first `co_await` before it returns, which is why "first" is
  // logged with no `Frame()` call.
  const RoutineHandle h = routines.Start(owner, Steps(log, live));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(routines.IsRunning(h));
  Frame();
  EXPECT_EQ(log.size(), 1u) << "the routine step of the frame it started in does not resume it";
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  Frame();
  EXPECT_EQ(log.back(), "third");
  EXPECT_FALSE(routines.IsRunning(h));
  EXPECT_EQ(routines.Count(), 0u);
  EXPECT_EQ(live, 0);
}

// Mixes both kinds of wait, to show that each resumes in its own phase and that one can follow the
// other.
Routine EndOfFrameSteps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await WaitForEndOfFrame{};
  log.push_back("end of frame 1");
  co_await WaitForEndOfFrame{};
  log.push_back("end of frame 2");
  co_await WaitForNextFrame{};
  log.push_back("update of frame 3");
}

TEST_F(RoutinesTest, EndOfFrameResumesAfterTheUpdatesOfTheSameFrame) {
  Owner& owner = MakeOwner();
  routines.Start(owner, EndOfFrameSteps(log));
  // The phases are called one by one here, not through `Frame()`, so that a render marker can be
  // logged between them.
  routines.Update(time);
  log.push_back("render 1");
  routines.EndOfFrame();
  // A second end-of-frame wait begun at the end of frame 1 waits for the end of frame 2.
  time.Advance(0.25f);
  routines.Update(time);
  log.push_back("render 2");
  routines.EndOfFrame();
  time.Advance(0.25f);
  // The last wait began in the end-of-frame phase of frame 2, so this first `Update` of frame 3
  // ends it. What counts is the frame a wait began in, not how many updates have passed since.
  routines.Update(time);
  routines.EndOfFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "render 1", "end of frame 1", "render 2", "end of frame 2",
                                           "update of frame 3"}));
}

Routine WaitThenMark(bool realTime, float seconds, bool& done) {
  if (realTime) {
    co_await WaitForRealSeconds{seconds};
  } else {
    co_await WaitForSeconds{seconds};
  }
  done = true;
}

TEST_F(RoutinesTest, SecondsOfGameOrRealTime) {
  struct Case {
    const char* name;
    bool realTime;
    float seconds;
    float timeScale;
    float dt;
    int framesToResume;  // frames after the one it started in; -1: not within 40
  };
  const Case cases[] = {
      {"game at scale 1", false, 1.0f, 1.0f, 0.25f, 4},
      {"game, uneven frames", false, 1.0f, 1.0f, 0.3f, 4},
      {"game at scale 2", false, 1.0f, 2.0f, 0.25f, 2},
      {"game at scale 0 stands still", false, 1.0f, 0.0f, 0.25f, -1},
      {"real at scale 0", true, 1.0f, 0.0f, 0.25f, 4},
      {"real at scale 2", true, 1.0f, 2.0f, 0.25f, 4},
      {"ten frames of 0.1 s make 1 s", false, 1.0f, 1.0f, 0.1f, 10},
      {"zero seconds waits one frame", false, 0.0f, 1.0f, 0.25f, 1},
      {"game time 5 s at scale 2", false, 5.0f, 2.0f, 0.5f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scene, clock and runner are new for each row, so neither the time scale nor an unfinished
    // routine carries over.
    SceneManager scenes2(nullptr);
    Owner& owner = scenes2.GetActiveScene().CreateNode("Owner").AddComponent<Owner>();
    Time clock;
    clock.SetTimeScale(c.timeScale);
    clock.Advance(c.dt);
    Routines local(&clock);
    bool done = false;
    local.Start(owner, WaitThenMark(c.realTime, c.seconds, done));
    // Closes the start frame without counting it; even the zero-second wait must still be pending
    // after it.
    local.Update(clock);
    local.EndOfFrame();
    ASSERT_FALSE(done);
    int frames = 0;
    // The limit of 40 ends the loop for the row at scale 0, where game time never moves; it is
    // then reported as -1.
    while (!done && frames < 40) {
      clock.Advance(c.dt);
      local.Update(clock);
      local.EndOfFrame();
      ++frames;
    }
    EXPECT_EQ(done ? frames : -1, c.framesToResume);
  }
}

// Both branches wait for the same thing, `flag` being true, since the second condition is negated.
// The lambdas capture by reference, so they see changes the test makes after the start.
Routine WaitOnFlag(bool until, const bool& flag, bool& done) {
  if (until) {
    co_await WaitUntil{[&flag] { return flag; }};
  } else {
    co_await WaitWhile{[&flag] { return !flag; }};
  }
  done = true;
}

TEST_F(RoutinesTest, WaitUntilAndWhileCheckOncePerFrameFromTheNextFrame) {
  for (const bool until : {true, false}) {
    SCOPED_TRACE(until ? "until" : "while");
    Owner& owner = MakeOwner();
    bool flag = true;
    bool done = false;
    routines.Start(owner, WaitOnFlag(until, flag, done));
    Frame();
    EXPECT_FALSE(done) << "a condition already met still waits for the next frame";
    Frame();
    EXPECT_TRUE(done);

    flag = false;
    done = false;
    routines.Start(owner, WaitOnFlag(until, flag, done));
    Frames(3);
    EXPECT_FALSE(done);
    // Set before `Frame()`, so the `Update` inside it tests the new value and resumes the routine
    // in that same call.
    flag = true;
    Frame();
    EXPECT_TRUE(done) << "seen in the frame it became true";
  }
}

// Never ends by itself, so `live` can only drop when the runner frees the frame from outside.
Routine Forever(int& live, int& steps) {
  FrameProbe probe(live);
  for (;;) {
    ++steps;
    co_await WaitForNextFrame{};
  }
}

TEST_F(RoutinesTest, StoppingFreesTheFrame) {
  Owner& a = MakeOwner("A");
  Owner& b = MakeOwner("B");
  int steps = 0;
  const RoutineHandle one = routines.Start(a, Forever(live, steps));
  routines.Start(a, Forever(live, steps));
  const RoutineHandle other = routines.Start(b, Forever(live, steps));
  EXPECT_EQ(live, 3);
  routines.Stop(one);
  EXPECT_EQ(live, 2);
  EXPECT_FALSE(routines.IsRunning(one));
  routines.Stop(one);  // twice is harmless
  // Frees the second routine of A, which has no handle kept here, and leaves the one of B alone.
  routines.StopAll(a);
  EXPECT_EQ(live, 1);
  EXPECT_TRUE(routines.IsRunning(other));
  steps = 0;
  Frame();
  Frame();
  EXPECT_EQ(steps, 1) << "only B's routine still runs";
  EXPECT_EQ(routines.Count(), 1u);
}

// Takes a running routine's owner out of play in five ways, directly or through its parent, and
// checks that the routine ends for good while another owner's goes on. The bystander has taken 2
// steps before the change and takes one in each of the 3 frames after it, hence 5.
TEST_F(RoutinesTest, OwnerSwitchedOffOrDestroyedStopsItsRoutines) {
  enum class Ending { SwitchedOff, SwitchedOffAndOnAgain, ParentSwitchedOff, Destroyed, SceneCleared };
  struct Case {
    const char* name;
    Ending ending;
  };
  const Case cases[] = {
      {"switched off", Ending::SwitchedOff},
      {"switched off and on in a later frame", Ending::SwitchedOffAndOnAgain},
      {"parent switched off", Ending::ParentSwitchedOff},
      {"destroyed", Ending::Destroyed},
      {"scene cleared", Ending::SceneCleared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node& parent = MakeOwnerNode("Parent");
    Node& child = parent.CreateChild("Child");
    Owner& owner = child.AddComponent<Owner>();
    Owner& bystander = MakeOwner("Bystander");
    int steps = 0;
    int otherSteps = 0;
    int otherLive = 0;
    const RoutineHandle h = routines.Start(owner, Forever(live, steps));
    routines.Start(bystander, Forever(otherLive, otherSteps));
    Frame();
    Frame();
    ASSERT_EQ(steps, 2);
    switch (c.ending) {
      case Ending::SwitchedOff:
        child.SetActive(false);
        break;
      case Ending::SwitchedOffAndOnAgain:
        child.SetActive(false);
        break;
      case Ending::ParentSwitchedOff:
        parent.SetActive(false);
        break;
      case Ending::Destroyed:
        Destroy(&child);
        break;
      case Ending::SceneCleared:
        scenes.Clear();
        break;
    }
    // Checked before any further frame and before `FlushDestroys`, so even `Destroy` must stop the
    // routine itself and not leave it to the later flush.
    EXPECT_FALSE(routines.IsRunning(h)) << "stopped at once";
    Frame();
    // Switched on again only after a full frame; a stopped routine must not come back with its
    // owner.
    if (c.ending == Ending::SwitchedOffAndOnAgain) child.SetActive(true);
    if (c.ending == Ending::Destroyed) scenes.FlushDestroys();
    Frames(2);
    EXPECT_EQ(steps, 2) << "never resumed";
    EXPECT_EQ(live, 0) << "frame freed";
    // Clearing the scene takes the bystander too, so its routine is not expected to go on in that
    // row.
    if (c.ending != Ending::SceneCleared) {
      EXPECT_EQ(otherLive, 1);
      EXPECT_EQ(otherSteps, 5) << "other owners carry on";
    }
    // Ends the bystander's routine before the loop turns, because its frame refers to counters
    // that are locals of this pass.
    scenes.Clear();
    Frame();
    EXPECT_EQ(otherLive, 0);
  }
}

TEST_F(RoutinesTest, InactiveOwnerCannotStart) {
  Node& node = MakeOwnerNode("Off");
  Owner& owner = node.AddComponent<Owner>();
  node.SetActive(false);
  int steps = 0;
  // The refusal comes before the first step: the handle is empty and the body never ran.
  const RoutineHandle h = routines.Start(owner, Forever(live, steps));
  EXPECT_FALSE(h);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(live, 0);
}

Routine Child(std::vector<std::string>& log, int frames) {
  log.push_back("child first");
  for (int i = 0; i < frames; ++i) co_await WaitForNextFrame{};
  log.push_back("child done");
}

// Calls `Start` from inside a step that `Start` itself is running, so the runner has to cope with
// being entered again.
Routine Parent(Routines& routines, Component& owner, std::vector<std::string>& log, int childFrames) {
  log.push_back("parent first");
  const RoutineHandle child = routines.Start(owner, Child(log, childFrames));
  log.push_back("parent after start");
  co_await child;
  log.push_back("parent after child");
}

// A child with no waits ends inside its own `Start`, so the parent passes `co_await` without
// pausing and needs 0 frames. With one wait, the first `Frame()` closes the start frame and the
// second ends the child and resumes the parent in the same call, hence 2; three waits give 4.
TEST_F(RoutinesTest, NestedRoutineRunsAtOnceAndParentGoesOnWhenItEnds) {
  struct Case {
    int childFrames;
    int framesUntilParentGoesOn;  // Frame() calls, the one that ends the start frame included
  };
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{3, 4}}) {
    SCOPED_TRACE(c.childFrames);
    log.clear();
    Owner& owner = MakeOwner();
    routines.Start(owner, Parent(routines, owner, log, c.childFrames));
    int frames = 0;
    while (log.back() != "parent after child" && frames < 10) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilParentGoesOn);
    const std::vector<std::string> quick{"parent first", "child first", "child done", "parent after start",
                                         "parent after child"};
    const std::vector<std::string> slow{"parent first", "child first", "parent after start", "child done",
                                        "parent after child"};
    EXPECT_EQ(log, c.childFrames == 0 ? quick : slow);
  }
}

Routine AwaitStopped(RoutineHandle other, bool& done) {
  co_await other;
  done = true;
}

TEST_F(RoutinesTest, AWaitForAStoppedRoutineEndsAtTheNextUpdate) {
  Owner& owner = MakeOwner();
  int steps = 0;
  const RoutineHandle forever = routines.Start(owner, Forever(live, steps));
  bool done = false;
  routines.Start(owner, AwaitStopped(forever, done));
  Frames(2);
  EXPECT_FALSE(done);
  // `Stop` does not run the waiting routine on the spot; it goes on in the following `Update`.
  routines.Stop(forever);
  EXPECT_FALSE(done);
  Frame();
  EXPECT_TRUE(done);
}

// `self` is a reference because the handle is assigned only after `Start` has returned, by which
// time the first step has run. A copy would stay empty.
Routine StopsItself(Routines& routines, RoutineHandle& self, int& live, int& steps) {
  FrameProbe probe(live);
  ++steps;
  co_await WaitForNextFrame{};
  ++steps;
  // The frame cannot be freed while its code is executing, so the step goes on to the next
  // `co_await` and the frame goes after that.
  routines.Stop(self);
  co_await WaitForNextFrame{};
  ++steps;
}

// Reaches the same situation through the owner: switching the node off stops the routine that is
// making the call.
Routine SwitchesOwnerOff(Node& node, int& live, int& steps) {
  FrameProbe probe(live);
  ++steps;
  co_await WaitForNextFrame{};
  ++steps;
  node.SetActive(false);
  co_await WaitForNextFrame{};
  ++steps;
}

TEST_F(RoutinesTest, RoutineEndingItsOwnRunFromInside) {
  for (const bool viaOwner : {false, true}) {
    SCOPED_TRACE(viaOwner ? "switches its owner off" : "stops itself");
    Node& node = MakeOwnerNode("Self");
    Owner& owner = node.AddComponent<Owner>();
    RoutineHandle self;
    int steps = 0;
    self = viaOwner ? routines.Start(owner, SwitchesOwnerOff(node, live, steps))
                    : routines.Start(owner, StopsItself(routines, self, live, steps));
    Frames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(live, 0) << "freed once its step returned";
    Frames(2);
    EXPECT_EQ(steps, 2);
  }
}

Routine Throws(int& live) {
  FrameProbe probe(live);
  co_await WaitForNextFrame{};
  throw std::runtime_error("broken step");
}

TEST_F(RoutinesTest, AnErrorInAStepReachesTheCallerAndEndsTheRoutine) {
  Owner& owner = MakeOwner();
  routines.Start(owner, Throws(live));
  Frame();
  // Calls `Update` directly because the error passes through it to the caller. The routine must
  // already be gone by then, and the `Frame()` at the end shows the runner still works.
  EXPECT_THROW(routines.Update(time), std::runtime_error);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(routines.Count(), 0u);
  Frame();
}

TEST_F(RoutinesTest, DestroyingTheRunnerAndDroppingUnstartedRoutinesFreeFrames) {
  Owner& owner = MakeOwner();
  int steps = 0;
  {
    Routines runner;
    runner.Start(owner, Forever(live, steps));
    runner.Start(owner, Forever(live, steps));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
  {
    // Calling the coroutine function only creates it; `steps` keeps the 2 from the routines
    // started above.
    Routine unstarted = Forever(live, steps);
    EXPECT_EQ(steps, 2) << "nothing runs before Start";
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace dy
