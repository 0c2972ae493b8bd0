#include "platform/nav/NavFixture.h"

namespace dy::test {
namespace {

class NavFlags : public NavFixture {};

// Calls `act` on the agent during its own update of one chosen frame, like a ship's controller.
class Caller : public Behaviour<Caller> {
 public:
  std::function<void()> act;
  std::function<void()> each;
  void Update() override {
    if (act) {
      act();
      act = nullptr;
    }
    if (each) each();
  }
};

// The controller's update may run before or after the agent's in a frame; either way a request
// is pending for the rest of that frame and settled once the next frame has been through the agent.
TEST_F(NavFlags, ARequestedPathIsPendingUntilTheNextFrame) {
  for (const bool callerFirst : {true, false}) {
    SCOPED_TRACE(callerFirst ? "controller updates first" : "agent updates first");
    Node& callerNode = app.scenes.GetActiveScene().CreateNode("controller");
    Caller* caller = callerFirst ? &callerNode.AddComponent<Caller>() : nullptr;
    NavAgent& ship = Ship("a", {0, 0, 0});
    if (!callerFirst) caller = &callerNode.AddComponent<Caller>();
    Frame();
    ship.SetDestination({0, 0, 0.1f});
    ASSERT_TRUE(Arrived(ship));  // the end of the old route is where the ship is

    bool passedInRequestFrame = false;
    caller->act = [&] {
      ship.SetDestination({0, 0, 0.1f});
      ship.RequestPath();
      EXPECT_TRUE(ship.PathPending());
    };
    caller->each = [&] { passedInRequestFrame = passedInRequestFrame || (caller->act == nullptr && Arrived(ship)); };
    Frame();
    EXPECT_TRUE(ship.PathPending());
    EXPECT_FALSE(passedInRequestFrame);
    caller->each = nullptr;
    Frame();
    EXPECT_FALSE(ship.PathPending());
    EXPECT_TRUE(ship.HasPath());
    EXPECT_TRUE(Arrived(ship));
    Destroy(&callerNode);
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavFlags, ARequestSettlesEvenWhileGameTimeStands) {
  NavAgent& ship = Ship("a", {0, 0, 0});
  Frame();
  app.time.SetTimeScale(0.0f);
  ship.SetDestination({0, 0, 10});
  ship.RequestPath();
  EXPECT_TRUE(ship.PathPending());
  Frame();
  EXPECT_FALSE(ship.PathPending());
  EXPECT_TRUE(ship.HasPath());
  EXPECT_FALSE(ship.HasReachedEnd());
}

TEST_F(NavFlags, ARequestWithoutADestinationPlansToWhereTheShipIs) {
  NavAgent& ship = Ship("a", {4, 0, 4});
  Frame();
  EXPECT_FALSE(ship.HasPath());
  EXPECT_TRUE(Arrived(ship));  // nothing to do yet
  ship.RequestPath();
  EXPECT_FALSE(Arrived(ship));
  Frame();
  EXPECT_TRUE(ship.HasPath());
  EXPECT_TRUE(ship.HasReachedEnd());
}

// A new destination is planned on the spot: the old route's end never passes for the new one.
TEST_F(NavFlags, ANewDestinationIsPlannedAtOnce) {
  NavAgent& ship = Ship("a", {0, 0, 0});
  Frame();
  ship.SetDestination({0, 0, 8});
  ASSERT_GE(RunUntil([&] { return ship.HasReachedEnd(); }, 10.0f), 0.0f);
  ship.SetDestination({10, 0, 8});
  EXPECT_FALSE(ship.HasReachedEnd());
  EXPECT_FALSE(Arrived(ship));
  EXPECT_NEAR(ship.GetRemainingDistance(), 10.0f, 0.3f);
  ship.ResetPath();
  EXPECT_FALSE(ship.HasPath());
  EXPECT_FALSE(ship.HasReachedEnd());
  EXPECT_FLOAT_EQ(ship.GetRemainingDistance(), 0.0f);
}

// Re-targeting every frame (a chase) still arrives: each plan asks whether the ship is already there.
TEST_F(NavFlags, AChaseRetargetedEveryFrameArrives) {
  NavAgent& ship = Ship("a", {0, 0, 0});
  Frame();
  glm::vec3 prey(0, 0, 20);
  ship.SetDestination(prey);
  const float took = RunUntil([&] { return Arrived(ship); }, 20.0f,
                              [&] {
                                prey += glm::vec3(1.0f, 0, 0) * NavFixture::kFrame;
                                ship.SetDestination(prey);
                              });
  ASSERT_GE(took, 0.0f);
  EXPECT_LE(glm::length(Flat(ship.GetNode().GetPosition()) - Flat(prey)), ship.stoppingDistance + 0.05f);
}

struct StopCase {
  float flyFor;  // seconds before the stop
  float speed;
  float acceleration;
};

TEST_F(NavFlags, StoppedShipsBrakeAndHold) {
  const StopCase cases[] = {{0.3f, 6.0f, 8.0f}, {2.0f, 6.0f, 8.0f}, {2.0f, 12.0f, 30.0f}, {1.0f, 3.0f, 2.0f}};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.flyFor);
    NavAgent& ship = Ship("s", {0, 0, 0});
    ship.speed = c.speed;
    ship.acceleration = c.acceleration;
    Frame();
    ship.SetDestination({0, 0, 100});
    Run(c.flyFor);
    const float v = ship.GetCurrentSpeed();
    const float z = ship.GetNode().GetPosition().z;
    ASSERT_GT(v, 0.0f);
    ship.SetStopped(true);
    EXPECT_FALSE(Arrived(ship));
    Run(v / c.acceleration + 0.1f);
    const float braked = ship.GetNode().GetPosition().z - z;
    EXPECT_FLOAT_EQ(ship.GetCurrentSpeed(), 0.0f);
    EXPECT_LE(braked, v * v / (2.0f * c.acceleration) + v * NavFixture::kFrame + 1e-3f);
    const glm::vec3 held = ship.GetNode().GetPosition();
    Run(2.0f);
    EXPECT_EQ(ship.GetNode().GetPosition(), held);
    EXPECT_TRUE(ship.HasPath());
    EXPECT_FALSE(ship.HasReachedEnd());
    ship.SetStopped(false);
    Run(0.5f);
    EXPECT_GT(ship.GetNode().GetPosition().z, held.z);
    Destroy(&ship.GetNode());
    Frame();
  }
}

}  // namespace
}  // namespace dy::test
