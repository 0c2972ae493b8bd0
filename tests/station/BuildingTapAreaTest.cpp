// A building's tap area is what it draws: its parts' boxes, not the box around the finished
// building, and not what others park on it or what takes taps of its own.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "station/BuildingTapArea.h"

namespace dy {
namespace {

class BuildingTapAreaTest : public ::testing::Test {
 protected:
  BuildingTapAreaTest() { app.physics = std::make_shared<Physics>(); }

  Scene& SceneRef() { return app.scenes.GetActiveScene(); }

  // A building whose finished box (8 x 6 x 8, from the ground up) is far larger than the pad it
  // draws while unbuilt: a disc 4 across and 0.1 high.
  Node& Building(const std::string& name, glm::vec3 at) {
    Node& b = SceneRef().CreateNode(name);
    b.SetPosition(at);
    auto& area = b.AddComponent<BuildingTapArea>();
    area.center = {0, 3, 0};
    area.size = {8, 6, 8};
    Part(b.CreateChild("Site"), "Pad", {0, -0.05f, 0}, {4, 0.1f, 4});
    return b;
  }
  static Node& Part(Node& parent, const std::string& name, glm::vec3 local, glm::vec3 size) {
    Node& n = parent.CreateChild(name);
    n.SetLocalPosition(local);
    n.SetLocalScale(size);
    n.AddComponent<MeshRenderer>(PrimitiveType::Box);
    return n;
  }
  // Straight down onto (x, z).
  std::optional<RaycastHit> Down(float x, float z) const {
    return app.physics->Raycast(Ray{{x, 20, z}, {0, -1, 0}}, Physics::kNoLimit, Physics::kTapLayers);
  }
  // From the side at height y along +x, as a low camera would see the station.
  std::optional<RaycastHit> Across(float y, float z) const {
    return app.physics->Raycast(Ray{{-50, y, z}, {1, 0, 0}}, Physics::kNoLimit, Physics::kTapLayers);
  }
  static std::string NameOf(const std::optional<RaycastHit>& hit) { return hit ? hit->node->GetName() : "nothing"; }

  App app;
};

TEST_F(BuildingTapAreaTest, AnUnbuiltBuildingIsItsPad) {
  Building("A", {0, 0, 0});
  Node& b = Building("B", {6, 0, 0});
  Part(b, "Tower", {0, 2, 0}, {1, 4, 1});
  const struct Case {
    const char* what;
    bool down;
    glm::vec2 at;
    const char* taker;
    float distance;
  } cases[] = {
      {"A's pad from above", true, {1.5f, 0}, "A", 20.0f},
      {"above A's pad, inside its finished box: the air over it", true, {3.5f, 3.5f}, "nothing", 0},
      // B's tower seen from A's side, through A's finished box but above A's pad.
      {"B's tower, past A's air", false, {2.0f, 0}, "B", 55.5f},
      {"the air beside B's tower", false, {2.0f, 3.0f}, "nothing", 0},
      {"B's pad from above", true, {7.5f, 1.5f}, "B", 20.0f},
  };
  for (const Case& c : cases) {
    const auto hit = c.down ? Down(c.at.x, c.at.y) : Across(c.at.x, c.at.y);
    ASSERT_EQ(NameOf(hit), c.taker) << c.what;
    if (hit) {
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
    }
  }
}

TEST_F(BuildingTapAreaTest, WhatItDrawsNowCountsAndNothingElse) {
  Node& a = Building("A", {0, 0, 0});
  Node& level = a.CreateChild("Level1");
  level.SetActive(false);
  Part(level, "Hull", {0, 1.5f, 0}, {2, 3, 2});
  EXPECT_EQ(NameOf(Across(1.5f, 0)), "nothing") << "a level not built yet draws nothing";
  level.SetActive(true);
  EXPECT_EQ(NameOf(Across(1.5f, 0)), "A");
  // Shrunk to nothing while it waits for its ship.
  level.SetLocalScale(glm::vec3(0.0f));
  EXPECT_EQ(NameOf(Across(1.5f, 0)), "nothing");
  level.SetLocalScale(glm::vec3(1.0f));
  a.FindChild("Level1")->FindChild("Hull")->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_EQ(NameOf(Across(1.5f, 0)), "nothing") << "a switched-off renderer draws nothing";
}

TEST_F(BuildingTapAreaTest, PartsThatAreNotTheBuildingsOwnAreLeftOut) {
  Node& a = Building("A", {0, 0, 0});
  // A ship parked on the building is the fleet's.
  Node& ship = Part(a, "Ship", {0, 2, -3}, {1, 1, 1});
  ship.SetTag("Spaceship");
  EXPECT_EQ(NameOf(Across(2.0f, -3.0f)), "nothing");
  // A block sitting in the converter takes its own taps with its own collider.
  Node& block = Part(a, "Block", {0, 2, 3}, {1, 1, 1});
  block.SetLayer(8);
  block.AddComponent<SphereCollider>().radius = 0.5f;
  EXPECT_EQ(NameOf(Across(2.0f, 3.0f)), "Block");
  // The frame's arm toward the hub lets taps through to what lies behind.
  Node& arm = Part(a, "Strut", {0, 2, -6}, {1, 1, 1});
  arm.SetLayer(Physics::kIgnoreTapLayer);
  EXPECT_EQ(NameOf(Across(2.0f, -6.0f)), "nothing");
  // A sensing column on the layer taps pass through is no tap target: what it holds is drawn by
  // the building.
  Node& converter = a.CreateChild("Converter");
  converter.SetLayer(Physics::kIgnoreTapLayer);
  auto& column = converter.AddComponent<SphereCollider>();
  column.radius = 0.2f;
  column.isTrigger = true;
  Part(converter, "Drum", {0, 2, 0}, {1, 1, 1});
  EXPECT_EQ(NameOf(Across(2.0f, 0.0f)), "A");
}

}  // namespace
}  // namespace dy
