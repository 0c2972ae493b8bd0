#include <cmath>

#include "platform/nav/NavFixture.h"

namespace dy::test {
namespace {

class NavMovementSwitch : public NavFixture {};

struct LiftCase {
  const char* name;
  glm::vec3 tweenTo;  // local, where the tween leaves the ship
};

// With the movement component off, tweens own the node; switched on, the agent carries on from
// wherever the tween left it, back down to the plane and on to its destination.
TEST_F(NavMovementSwitch, TweensMoveTheShipWhileMovementIsOff) {
  const LiftCase cases[] = {
      {"straight up", {0, 6, 0}},
      {"up and aside", {8, 4, -3}},
      {"aside on the plane", {-6, 0, 6}},
  };
  for (const LiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& ship = Ship("m", {0, 0, 0});
    NavMovement* movement = ship.GetMovement();
    ASSERT_NE(movement, nullptr);
    Frame();
    ship.SetDestination({0, 0, 20});
    Run(1.0f);
    ship.SetStopped(true);
    movement->SetEnabled(false);
    const glm::vec3 from = ship.GetNode().GetLocalPosition();
    app.tweens->LocalMove(ship.GetNode(), from + c.tweenTo, 1.0f);
    Run(1.5f);
    // The agent did not fight the tween.
    EXPECT_NEAR(glm::length(ship.GetNode().GetLocalPosition() - (from + c.tweenTo)), 0.0f, 1e-4f);
    // Flags still answer while the node is carried.
    ship.RequestPath();
    Frame();
    EXPECT_FALSE(ship.PathPending());
    EXPECT_NEAR(ship.GetRemainingDistance(), glm::length(Flat(glm::vec3(0, 0, 20) - (from + c.tweenTo))), 0.3f);

    const glm::vec3 left = ship.GetNode().GetLocalPosition();
    movement->SetEnabled(true);
    ship.SetStopped(false);
    Frame();
    // No jump back to where the agent was before the tween.
    EXPECT_LE(glm::length(ship.GetNode().GetLocalPosition() - left), ship.speed * NavFixture::kFrame * 1.5f + 1e-4f);
    ASSERT_GE(RunUntil([&] { return Arrived(ship); }, 30.0f), 0.0f);
    Run(1.0f);
    EXPECT_NEAR(ship.GetNode().GetLocalPosition().y, ship.planeHeight, 1e-4f);
    EXPECT_LE(glm::length(ship.GetNode().GetLocalPosition() - glm::vec3(0, 0, 20)), ship.stoppingDistance + 1e-3f);
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavMovementSwitch, WithMovementOffTheNodeStaysPut) {
  NavAgent& ship = Ship("m", {3, 0, 3}, 90.0f);
  ship.GetMovement()->SetEnabled(false);
  Frame();
  const glm::quat facing = ship.GetNode().GetLocalRotation();
  ship.SetDestination({3, 0, 30});
  Run(2.0f);
  EXPECT_EQ(ship.GetNode().GetLocalPosition(), glm::vec3(3, 0, 3));
  EXPECT_EQ(ship.GetNode().GetLocalRotation(), facing);
  EXPECT_FALSE(ship.HasReachedEnd());
}

// A ship that reached its end, was lifted by tweens and brought back keeps its arrival.
TEST_F(NavMovementSwitch, AnArrivalSurvivesARoundTripByTween) {
  NavAgent& ship = Ship("m", {0, 0, 0});
  Frame();
  ship.SetDestination({0, 0, 6});
  ASSERT_GE(RunUntil([&] { return ship.HasReachedEnd(); }, 10.0f), 0.0f);
  ship.SetStopped(true);
  ship.GetMovement()->SetEnabled(false);
  const glm::vec3 at = ship.GetNode().GetLocalPosition();
  app.tweens->LocalMoveY(ship.GetNode(), -4.0f, 0.5f);
  Run(0.6f);
  app.tweens->LocalMoveY(ship.GetNode(), 0.0f, 0.5f);
  Run(0.6f);
  ship.SetStopped(false);
  ship.GetMovement()->SetEnabled(true);
  Frame();
  EXPECT_TRUE(Arrived(ship));
  EXPECT_NEAR(glm::length(ship.GetNode().GetLocalPosition() - at), 0.0f, 1e-3f);
}

// Something else turned the ship (set up after creation, a rotation tween): it flies on from
// that heading instead of snapping back to its own.
TEST_F(NavMovementSwitch, ATurnFromOutsideIsKept) {
  const float turns[] = {90.0f, 180.0f, -45.0f};
  for (const float turn : turns) {
    SCOPED_TRACE(turn);
    NavAgent& ship = Ship("r", {0, 0, 0}, 0.0f);
    Frame();
    ship.SetDestination({0, 0, 10});
    Run(0.5f);
    ship.GetNode().SetLocalEulerAngles({0.0f, turn, 0.0f});
    Frame();
    const glm::vec3 nose = ship.GetNode().GetForward();
    const float heading = glm::degrees(std::atan2(nose.x, nose.z));
    float off = std::fmod(std::abs(heading - turn), 360.0f);
    off = off > 180.0f ? 360.0f - off : off;
    EXPECT_LE(off, ship.angularSpeed * NavFixture::kFrame + 1e-3f);
    EXPECT_GE(RunUntil([&] { return Arrived(ship); }, 20.0f), 0.0f);
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavMovementSwitch, ACopiedShipKeepsItsTuningAndJoinsThePlane) {
  Node templ("Template");
  NavAgent& original = AddNavAgent(templ);
  original.speed = 11.0f;
  original.radius = 1.7f;
  original.angularSpeed = 90.0f;
  Node& copy = app.scenes.GetActiveScene().Instantiate(templ, &ships, false);
  Frame();
  NavAgent* agent = copy.GetComponent<NavAgent>();
  ASSERT_NE(agent, nullptr);
  ASSERT_NE(agent->GetMovement(), nullptr);
  EXPECT_FLOAT_EQ(agent->speed, 11.0f);
  EXPECT_FLOAT_EQ(agent->radius, 1.7f);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 90.0f);
  EXPECT_EQ(agent->GetPlane(), plane);
  ASSERT_EQ(plane->GetAgents().size(), 1u);
  Destroy(&copy);
  Frame();
  EXPECT_TRUE(plane->GetAgents().empty());
}

}  // namespace
}  // namespace dy::test
