/*
 * Drives particle systems without drawing: the fixture advances the app's clock in fixed steps,
 * runs the updates and flushes destroyed nodes, and the tests then read counts, states and
 * positions. Frame numbers are worked out from cycle length, lifetime and step, so changing one of
 * these moves the expected frame. A counter component on the same node records stop reports, to
 * show both that they come and that they stay away.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

// Counts the stop reports it receives.
class StopCounter : public Behaviour<StopCounter>, public ParticleStopListener {
 public:
  int reports = 0;
  void OnParticleSystemStopped() override { ++reports; }
};

class Particles : public ::testing::Test {
 protected:
  App app;
  // Steps of 1/8 s add up exactly, so cycle ends land on the frame the test expects.
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) {
      // The clock moves first so that the updates see this step. Destroys are flushed last so that
      // a node given up during the updates is gone when Frames returns; the Destroy case relies on
      // that.
      app.time.Advance(dt);
      app.scenes.GetBehaviours().RunUpdates();
      app.scenes.FlushDestroys();
    }
  }
  ParticleSystem& MakeEffect(Node& node, bool loop, float duration, float lifetime) {
    auto& ps = node.AddComponent<ParticleSystem>();
    ps.main.loop = loop;
    ps.main.duration = duration;
    // Equal ends leave one possible lifetime, so the frame of the last death can be computed.
    ps.main.startLifetimeMin = ps.main.startLifetimeMax = lifetime;
    ps.emission.rateOverTime = 16.0f;  // two a frame
    return ps;
  }
};

TEST_F(Particles, CallbackComesOnceWhenTheLastParticleDiesAfterStop) {
  Node& node = app.scenes.GetActiveScene().CreateNode("Effect");
  auto& counter = node.AddComponent<StopCounter>();
  auto& ps = MakeEffect(node, true, 1.0f, 0.55f);
  ps.main.stopAction = ParticleStopAction::Callback;
  Frames(30);
  EXPECT_TRUE(ps.IsPlaying());
  // Two a frame, alive at ages 0 to 0.5 s in steps of 0.125 s, come to about ten.
  EXPECT_GT(ps.GetParticleCount(), 5);
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsEmitting());
  // Particles born in the last frame live 0.55 s: still there after 0.5 s, gone after 0.625 s.
  Frames(4);
  EXPECT_GT(ps.GetParticleCount(), 0);
  EXPECT_EQ(counter.reports, 0);
  Frames(1);
  EXPECT_EQ(ps.GetParticleCount(), 0);
  EXPECT_TRUE(ps.IsStopped());
  EXPECT_EQ(counter.reports, 1);
  Frames(20);
  EXPECT_EQ(counter.reports, 1);
}

TEST_F(Particles, LoopingSystemNeverStopsOnItsOwn) {
  Node& node = app.scenes.GetActiveScene().CreateNode("Effect");
  auto& counter = node.AddComponent<StopCounter>();
  auto& ps = MakeEffect(node, true, 0.3f, 0.2f);
  ps.main.stopAction = ParticleStopAction::Callback;
  // 500 frames of 0.125 s are 62.5 s, over 200 cycles of 0.3 s. That cycle is no multiple of the
  // step, so some of its ends fall between frames.
  for (int i = 0; i < 50; ++i) {
    Frames(10);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
  }
  EXPECT_EQ(counter.reports, 0);
  EXPECT_TRUE(node.IsActiveSelf());
}

struct EndCase {
  const char* name;
  ParticleStopAction action;
  bool stopsByItself;  // non-looping: ends after one cycle
  ParticleStopBehavior behavior;
  int framesToReport;  // after the stop (or after the start for a one-shot)
};

TEST_F(Particles, StopActionsRunWhenTheSystemHasEnded) {
  const EndCase cases[] = {
      // One cycle of 8 frames, then the last particles live 4 frames.
      {"one-shot callback", ParticleStopAction::Callback, true, ParticleStopBehavior::StopEmitting, 11},
      {"stop and clear", ParticleStopAction::Callback, false, ParticleStopBehavior::StopEmittingAndClear, 1},
      {"disable", ParticleStopAction::Disable, false, ParticleStopBehavior::StopEmitting, 4},
      {"destroy", ParticleStopAction::Destroy, false, ParticleStopBehavior::StopEmitting, 4},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node& node = app.scenes.GetActiveScene().CreateNode(c.name);
    auto& counter = node.AddComponent<StopCounter>();
    auto& ps = MakeEffect(node, !c.stopsByItself, 1.0f, 0.45f);
    ps.main.stopAction = c.action;
    // The node reference must not be used once the node is destroyed. The handle turns false
    // instead, so the Destroy branch looks at nothing else.
    const NodeHandle handle = node.GetHandle();
    // Counts toward the one-shot: 1 + 10 + 1 = 12 frames, 8 of emission and 4 in which the last
    // particles reach 0.5 s, past their 0.45 s.
    Frames(1);
    if (!c.stopsByItself) {
      Frames(9);
      ps.Stop(true, c.behavior);
    }
    // For stop and clear this is Frames(0), so the checks below show that Stop itself doesn't
    // report; the next update does.
    Frames(c.framesToReport - 1);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(node.IsActiveSelf());
    EXPECT_EQ(counter.reports, 0);
    Frames(1);
    switch (c.action) {
      case ParticleStopAction::Callback:
        EXPECT_EQ(counter.reports, 1);
        EXPECT_TRUE(node.IsActiveSelf());
        break;
      case ParticleStopAction::Disable:
        EXPECT_EQ(counter.reports, 0);
        EXPECT_FALSE(node.IsActiveSelf());
        break;
      case ParticleStopAction::Destroy:
        EXPECT_FALSE(handle);
        break;
      case ParticleStopAction::None:
        break;
    }
  }
}

TEST_F(Particles, BurstsRateCapAndPlayAgain) {
  // Set up as a template: a system added to a live node would start playing at once.
  Node templ("Burst");
  auto& setup = templ.AddComponent<ParticleSystem>();
  setup.main.playOnAwake = false;
  setup.main.loop = false;
  setup.main.duration = 1.0f;
  setup.main.startLifetimeMin = setup.main.startLifetimeMax = 5.0f;
  setup.main.maxParticles = 40;
  setup.emission.rateOverTime = 0.0f;
  // With no rate, particles come from these {time, count} pairs alone, and a life of 5 s outlasts
  // the 1 s cycle: 12, then 12 + 20 = 32, then 62 held to 40.
  setup.emission.bursts = {{0.0f, 12}, {0.5f, 20}, {0.875f, 30}};
  auto& ps = *app.scenes.GetActiveScene().Instantiate(templ).GetComponent<ParticleSystem>();
  Frames(3);
  EXPECT_TRUE(ps.IsStopped());
  EXPECT_EQ(ps.GetParticleCount(), 0);
  ps.Play();
  // The burst at time 0 comes out inside Play, before a frame has run.
  EXPECT_EQ(ps.GetParticleCount(), 12);
  Frames(3);  // to t = 0.375
  EXPECT_EQ(ps.GetParticleCount(), 12);
  Frames(1);  // to t = 0.5
  EXPECT_EQ(ps.GetParticleCount(), 32);
  Frames(3);  // to t = 0.875: capped at 40
  EXPECT_EQ(ps.GetParticleCount(), 40);
  EXPECT_TRUE(ps.IsEmitting());
  Frames(1);  // the one cycle is over
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_EQ(ps.GetParticleCount(), 40);
  // Playing a stopped system starts a new cycle with its bursts.
  ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  Frames(1);
  EXPECT_TRUE(ps.IsStopped());
  ps.Play();
  EXPECT_EQ(ps.GetParticleCount(), 12);
}

TEST_F(Particles, ColourAndSizeFollowTheLifetimeCurves) {
  Node& node = app.scenes.GetActiveScene().CreateNode("Fade");
  auto& ps = node.AddComponent<ParticleSystem>();
  ps.main.playOnAwake = false;
  ps.main.startColor = {1, 0.5f, 0, 1};
  ps.main.startSizeMin = ps.main.startSizeMax = 2.0f;
  // Keys are fractions of the lifetime, and the curve values multiply the start values. Age 0.5 of
  // 2 s is 0.25: alpha 0.75, size 2 * 1.5 = 3.
  ps.overLifetime.color = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
  ps.overLifetime.size = {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}};
  Particle p;
  p.lifetime = 2.0f;
  p.startSize = 2.0f;
  p.startColor = ps.main.startColor;
  struct Sample {
    float age, alpha, size;
  };
  for (Sample s :
       {Sample{0.0f, 1.0f, 2.0f}, Sample{0.5f, 0.75f, 3.0f}, Sample{1.0f, 0.5f, 4.0f}, Sample{1.5f, 0.25f, 2.0f}}) {
    p.age = s.age;
    EXPECT_NEAR(ps.ColorOf(p).a, s.alpha, 1e-5f) << s.age;
    EXPECT_NEAR(ps.ColorOf(p).g, 0.5f, 1e-5f) << s.age;
    EXPECT_NEAR(ps.SizeOf(p), s.size, 1e-5f) << s.age;
  }
}

TEST_F(Particles, WorldSpaceParticlesStayBehindWhenTheNodeMoves) {
  struct SpaceCase {
    ParticleSpace space;
    bool followsNode;
  };
  for (SpaceCase c : {SpaceCase{ParticleSpace::World, false}, SpaceCase{ParticleSpace::Local, true}}) {
    Node& node = app.scenes.GetActiveScene().CreateNode("Trail");
    auto& ps = node.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.simulationSpace = c.space;
    // Without speed or radius the particle is born at the node's origin and stays there in its own
    // space, so only the node's move can shift its x.
    ps.main.startSpeedMin = ps.main.startSpeedMax = 0.0f;
    ps.shape.radius = 0.0f;
    ps.main.startLifetimeMin = ps.main.startLifetimeMax = 10.0f;
    ps.Emit(1);
    node.SetPosition({5, 0, 0});
    const glm::vec3 at = ps.WorldPositionOf(ps.GetParticles().front());
    EXPECT_NEAR(at.x, c.followsNode ? 5.0f : 0.0f, 1e-5f);
    // The bounds hold the particle wherever it is.
    ps.Play();
    Frames(1);
    const Bounds b = ps.GetWorldBounds();
    // In world space the particle stays at 0 with the node at 5, so bounds around the node alone
    // would miss it.
    EXPECT_LE(b.Min().x, at.x + 1e-4f);
    EXPECT_GE(b.Max().x, at.x - 1e-4f);
  }
}

TEST_F(Particles, SwitchingTheNodeOffPutsTheEffectAwaySilentlyAndOnPlaysAgain) {
  Node& node = app.scenes.GetActiveScene().CreateNode("Effect");
  auto& counter = node.AddComponent<StopCounter>();
  auto& ps = MakeEffect(node, true, 1.0f, 1.0f);
  ps.main.stopAction = ParticleStopAction::Callback;
  Frames(5);
  EXPECT_GT(ps.GetParticleCount(), 0);
  node.SetActive(false);
  // No frame runs in between: SetActive itself clears the particles. This end brings no report,
  // although the stop action is Callback.
  EXPECT_EQ(ps.GetParticleCount(), 0);
  EXPECT_TRUE(ps.IsStopped());
  node.SetActive(true);
  EXPECT_TRUE(ps.IsPlaying());
  Frames(2);
  EXPECT_GT(ps.GetParticleCount(), 0);
  EXPECT_EQ(counter.reports, 0);
}

}  // namespace
}  // namespace dy
