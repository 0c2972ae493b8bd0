/*
 * Checks how nav components are read from prefab files written as JSON. Each test writes a file,
 * loads the folder and looks at the nodes in the library, or at the problems reported when a value
 * is refused. The nav component types have to be registered with the library before the first
 * load, which SetUp takes care of.
 */
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/nav/NavPlane.h"
#include "platform/nav/NavPrefab.h"
#include "platform/prefab/PrefabFixture.h"

namespace dy::test {
namespace {

class NavPrefabTest : public PrefabFolder {
 protected:
  void SetUp() override {
    PrefabFolder::SetUp();
    RegisterNavPrefabComponents(library);
  }
};

TEST_F(NavPrefabTest, ReadsTheAgentWithItsMovement) {
  Write("ships/Ship.json", R"({"name": "Ship", "components": [{"type": "NavAgent", "speed": 9, "acceleration": 4,
    "angularSpeed": 120, "stoppingDistance": 0.4, "radius": 1.2, "planeHeight": 0.5, "separationSpeed": 2,
    "updateRotation": false, "bankDegrees": 0}]})");
  ASSERT_EQ(Load(), 1);
  const Node* ship = library.Get("ships/Ship");
  ASSERT_NE(ship, nullptr);
  const NavAgent* agent = ship->GetComponent<NavAgent>();
  ASSERT_NE(agent, nullptr);
  // The file lists only a NavAgent; its movement component has to come along without being named.
  EXPECT_NE(ship->GetComponent<NavMovement>(), nullptr);
  EXPECT_FLOAT_EQ(agent->speed, 9.0f);
  EXPECT_FLOAT_EQ(agent->acceleration, 4.0f);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 120.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.4f);
  EXPECT_FLOAT_EQ(agent->radius, 1.2f);
  EXPECT_FLOAT_EQ(agent->planeHeight, 0.5f);
  EXPECT_FLOAT_EQ(agent->separationSpeed, 2.0f);
  EXPECT_FALSE(agent->updateRotation);
  // Zero is a proper value here, unlike for speed, where RefusesBadValues expects it to be turned
  // down.
  EXPECT_FLOAT_EQ(agent->bankDegrees, 0.0f);
}

TEST_F(NavPrefabTest, ReadsThePlaneWithItsObstacles) {
  Write("Plane.json", R"({"name": "Plane", "components": [{"type": "NavPlane", "obstacles": [
    {"shape": "circle", "center": [1, 2], "radius": 3},
    {"shape": "box", "center": [-4, 0], "halfSize": [2, 1], "yaw": 30}]}]})");
  ASSERT_EQ(Load(), 1);
  const NavPlane* plane = library.Get("Plane")->GetComponent<NavPlane>();
  ASSERT_NE(plane, nullptr);
  // Asserted rather than expected, since the lines below index both entries.
  ASSERT_EQ(plane->obstacles.size(), 2u);
  EXPECT_EQ(plane->obstacles[0].shape, NavObstacle::Shape::Circle);
  EXPECT_EQ(plane->obstacles[0].center, glm::vec2(1, 2));
  EXPECT_FLOAT_EQ(plane->obstacles[0].radius, 3.0f);
  EXPECT_EQ(plane->obstacles[1].shape, NavObstacle::Shape::Box);
  EXPECT_EQ(plane->obstacles[1].halfSize, glm::vec2(2, 1));
  EXPECT_FLOAT_EQ(plane->obstacles[1].yawDegrees, 30.0f);
}

TEST_F(NavPrefabTest, RefusesBadValues) {
  // In turn: a zero speed, a negative radius, a key the agent doesn't know, an unknown shape and a
  // negative half size.
  const char* bad[] = {
      R"({"type": "NavAgent", "speed": 0})",
      R"({"type": "NavAgent", "radius": -1})",
      R"({"type": "NavAgent", "turning": 3})",
      R"({"type": "NavPlane", "obstacles": [{"shape": "triangle"}]})",
      R"({"type": "NavPlane", "obstacles": [{"shape": "box", "halfSize": [-1, 1]}]})",
  };
  for (const char* component : bad) {
    SCOPED_TRACE(component);
    // The same file name is used on every pass, so each load deals with one bad component.
    Write("Bad.json", std::string(R"({"name": "Bad", "components": [)") + component + "]}");
    EXPECT_EQ(Load(), 0);
    // One bad component keeps the whole prefab out, not just that component.
    EXPECT_FALSE(library.Has("Bad"));
    ASSERT_FALSE(library.GetProblems().empty());
    // Problems name the file with its extension, while library keys go without it.
    EXPECT_EQ(library.GetProblems()[0].file, "Bad.json");
  }
}

}  // namespace
}  // namespace dy::test
