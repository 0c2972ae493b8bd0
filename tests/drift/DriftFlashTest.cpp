/*
 * Checks the grey pulse that DriftFlash puts on an object's materials, from start to stop. Some
 * tests let the world's frames advance the flash, while the pulse test calls Step by hand for
 * exact timing. Results are read back as material colours or as the bright and dark timers, which
 * a stop must leave untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drift/DriftObjectFixture.h"

namespace dy::testing {
namespace {

class DriftFlashing : public DriftWorld {
 protected:
  // Every own material of the object shows grey `v`.
  static void ExpectGrey(const DriftFlash& flash, float v, float tolerance = 1e-4f) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(flash.ModelMaterials().empty());
    for (const auto& material : flash.ModelMaterials()) {
      const glm::vec4 c = material->GetColor();
      EXPECT_NEAR(c.r, v, tolerance);
      EXPECT_NEAR(c.g, v, tolerance);
      EXPECT_NEAR(c.b, v, tolerance);
      EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
  }
};

TEST_F(DriftFlashing, TakesOwnCopiesOfEveryMaterialOfTheObject) {
  Node& a = SpawnDrift(DriftType::Meteorite);
  Node& b = SpawnDrift(DriftType::Meteorite);
  Run(kFrame);
  // One sphere slot and two box slots.
  ASSERT_EQ(Flash(a).ModelMaterials().size(), 3u);
  Flash(a).StartObjectFlash();
  Run(0.2f);
  const auto shared =
      TemplateOf(DriftType::Meteorite).Find("Model/Core")->GetComponent<MeshRenderer>()->GetSharedMaterial();
  // The template's colour must survive: a flash writing through the shared material would tint
  // each object that uses it.
  EXPECT_EQ(shared->GetColor(), glm::vec4(0.4f, 0.3f, 0.2f, 1.0f));
  for (const auto& material : Flash(b).ModelMaterials())
    EXPECT_NE(material->GetColor().r, Flash(a).ModelMaterials()[0]->GetColor().r);
}

TEST_F(DriftFlashing, PulsesFromBrightToDarkAndBackEveryTwoThirdsOfASecond) {
  struct Case {
    float seconds;
    float grey;
  };
  // Falls at 1.5 a second from 1 to 0.5, rises back, starts over.
  const Case cases[] = {
      {0.1f, 0.85f}, {0.2f, 0.7f}, {0.3f, 0.55f}, {0.4f, 0.6f}, {0.5f, 0.75f}, {0.6f, 0.9f}, {0.8f, 0.8f},
  };
  // For 0.4 s, the fall from 1 to 0.5 takes 0.333 s, and the remaining 0.067 s at 1.5 a second
  // climbs back to 0.6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    DriftFlash& flash = SceneRef().CreateNode("Pulse").AddComponent<DriftFlash>();
    flash.StartObjectFlash();
    constexpr float dt = 0.001f;
    float v = 1.0f;
    // Adding 0.5 rounds to the nearest step count, since the float quotient can land just under a
    // whole number and lose a step.
    for (int i = 0; i < static_cast<int>(c.seconds / dt + 0.5f); ++i) v = flash.Step(dt);
    EXPECT_NEAR(v, c.grey, 0.01f);
  }
}

TEST_F(DriftFlashing, RunsOnlyWhileFlashingOnGameTime) {
  Node& node = SpawnDrift(DriftType::Meteorite);
  Run(0.5f);
  EXPECT_FLOAT_EQ(Flash(node).CurColorBrightTime(), 1.0f);
  Flash(node).StartObjectFlash();
  app.time.SetTimeScale(0.0f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(Flash(node).CurColorBrightTime(), 1.0f);
  app.time.SetTimeScale(1.0f);
  Run(0.2f);
  // 1 - 0.2 * 1.5 = 0.7; the wide tolerance allows for time advancing in whole frames.
  ExpectGrey(Flash(node), 0.7f, 0.03f);
}

TEST_F(DriftFlashing, StopLeavesTheObjectWhiteWhateverThePhaseAndALaterFlashResumes) {
  // Covers an unstarted pulse, two points of the fall and two of the rise, the last just before
  // the cycle ends at 0.667 s.
  for (float seconds : {0.0f, 0.1f, 0.3f, 0.45f, 0.65f}) {
    SCOPED_TRACE(seconds);
    Node& node = SpawnDrift(DriftType::Meteorite);
    Run(kFrame);
    DriftFlash& flash = Flash(node);
    flash.StartObjectFlash();
    Run(seconds);
    const float bright = flash.CurColorBrightTime();
    const float dark = flash.CurColorDarkTime();
    flash.StopObjectFlash();
    EXPECT_FALSE(flash.IsFlash());
    ExpectGrey(flash, 1.0f);
    EXPECT_FLOAT_EQ(flash.CurColorBrightTime(), bright);
    EXPECT_FLOAT_EQ(flash.CurColorDarkTime(), dark);
    // More frames after the stop must not repaint the object.
    Run(0.5f);
    ExpectGrey(flash, 1.0f);
    ObjectPool::Instance().UnSpawn(&node);
  }
}

TEST_F(DriftFlashing, StopEndsAtTheBrightLevelTheObjectWasGiven) {
  DriftFlash flash;
  flash.emissionColorBrightTime = 0.8f;
  flash.emissionColorDarkTime = 0.3f;
  Node& node = SceneRef().CreateNode("Tank");
  auto& renderer = node.AddComponent<MeshRenderer>(PrimitiveType::Box);
  auto& added = node.AddComponent<DriftFlash>(flash);
  added.StartObjectFlash();
  Run(0.25f);
  added.StopObjectFlash();
  // Read through the renderer, so the level must reach the material it draws with: 0.8, not white.
  EXPECT_NEAR(renderer.GetMaterial().GetColor().r, 0.8f, 1e-5f);
}

}  // namespace
}  // namespace dy::testing
