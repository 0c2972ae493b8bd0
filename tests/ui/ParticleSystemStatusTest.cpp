/*
 * Tests that an effect node switches itself off once its particle system has stopped and its last
 * particle is gone. The fixture builds a template with a ParticleSystem and a
 * ParticleSystemStatus, the tests instantiate it into the active scene, and RunUntilOff steps the
 * clock and the behaviours until the node goes inactive. The expected frame counts follow from the
 * template's durations and the frame step, so a change to either changes the numbers.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Node.h"
#include "ui/ParticleSystemStatus.h"

namespace dy {
namespace {

class EffectFixture : public ::testing::Test {
 protected:
  App app;
  Node effectTemplate{"HitEffect"};

  void SetUp() override { MakeTemplate(false); }
  void MakeTemplate(bool loop) {
    auto& ps = effectTemplate.AddComponent<ParticleSystem>();
    ps.main.loop = loop;
    // Both durations are multiples of the 1/8 s step and exact in binary, so no rounding shifts a
    // frame: 0.5 s is 4 frames and 0.25 s is 2.
    ps.main.duration = 0.5f;
    ps.main.startLifetimeMin = ps.main.startLifetimeMax = 0.25f;
    ps.emission.rateOverTime = 16.0f;
    effectTemplate.AddComponent<ParticleSystemStatus>();
  }
  // Runs frames of 1/8 s until the node goes off or `limit` frames pass; returns the frames run.
  int RunUntilOff(Node& node, int limit) {
    for (int i = 1; i <= limit; ++i) {
      app.time.Advance(0.125f);
      app.scenes.GetBehaviours().RunUpdates();
      if (!node.IsActiveSelf()) return i;
    }
    return -1;
  }
};

TEST_F(EffectFixture, SwitchesItsNodeOffWhenTheLastParticleHasDied) {
  Node& node = app.scenes.GetActiveScene().Instantiate(effectTemplate);
  auto* status = node.GetComponent<ParticleSystemStatus>();
  auto* ps = node.GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->main.stopAction, ParticleStopAction::None);
  // Emission ends with frame 4 (0.5 s); its particles live 0.25 s, so they are gone at frame 6.
  EXPECT_EQ(RunUntilOff(node, 40), 6);
  EXPECT_EQ(status->ps.Get(), ps);
  // This points at the module inside the component, not at a copy, so it is valid only as long as
  // the component lives.
  EXPECT_EQ(status->mainModule, &ps->main);
  EXPECT_EQ(ps->main.stopAction, ParticleStopAction::Callback);
  EXPECT_EQ(ps->GetParticleCount(), 0);
}

TEST_F(EffectFixture, ReusedEffectKeepsItsStopActionAndSwitchesOffAfterEachRun) {
  Node& node = app.scenes.GetActiveScene().Instantiate(effectTemplate);
  ASSERT_EQ(RunUntilOff(node, 40), 6);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    // Activation alone has to restart the emission, as nothing here calls Play; each rerun then
    // takes the same 4 + 2 frames.
    node.SetActive(true);  // the pool hands it out again
    EXPECT_EQ(node.GetComponent<ParticleSystem>()->main.stopAction, ParticleStopAction::Callback);
    EXPECT_TRUE(node.GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_EQ(RunUntilOff(node, 40), 6);
  }
}

TEST_F(EffectFixture, StoppedByHandItSwitchesOffOnceItsParticlesAreGone) {
  Node& node = app.scenes.GetActiveScene().Instantiate(effectTemplate);
  auto* ps = node.GetComponent<ParticleSystem>();
  // Looping is set on the instance only, so the system cannot end by itself and the first 20
  // frames return -1. After Stop the youngest particle has at most 0.25 s left, which is 2 frames.
  ps->main.loop = true;
  EXPECT_EQ(RunUntilOff(node, 20), -1);
  ps->Stop();
  EXPECT_EQ(RunUntilOff(node, 20), 2);
}

class LoopingEffect : public EffectFixture {
 protected:
  void SetUp() override { MakeTemplate(true); }
};

TEST_F(LoopingEffect, NeverStopsAndIsNeverSwitchedOff) {
  Node& node = app.scenes.GetActiveScene().Instantiate(effectTemplate);
  EXPECT_EQ(RunUntilOff(node, 400), -1);
  EXPECT_TRUE(node.GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_EQ(node.GetComponent<ParticleSystem>()->main.stopAction, ParticleStopAction::Callback);
}

TEST_F(EffectFixture, WithoutAParticleSystemNothingHappens) {
  Node lonely("Lonely");
  lonely.AddComponent<ParticleSystemStatus>();
  Node& node = app.scenes.GetActiveScene().Instantiate(lonely);
  EXPECT_EQ(RunUntilOff(node, 10), -1);
  EXPECT_FALSE(node.GetComponent<ParticleSystemStatus>()->ps);
  EXPECT_EQ(node.GetComponent<ParticleSystemStatus>()->mainModule, nullptr);
}

}  // namespace
}  // namespace dy
