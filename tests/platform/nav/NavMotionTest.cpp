/*
 * Checks how an agent moves: speeding up, braking, turning, keeping to game time and staying on
 * its flight plane. A typical test places a ship, runs one frame, sets a destination and steps the
 * fixture's clock, while a callback run after each frame records extremes or checks a rule on the
 * spot. Limits are mostly worked out from the agent's own settings, such as speed, acceleration
 * and stopping distance, with a little slack for the frame step, so changed defaults move the
 * limits with them.
 */
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/nav/NavFixture.h"

namespace dy::test {
namespace {

// Smallest angle between two headings in degrees, from 0 to 180, whatever range they are given in.
// For 350 and 10 the difference is 340, which becomes 20; for -120 and 240 it is 360, which fmod
// turns into 0.
float AngleBetween(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

class NavMotion : public NavFixture {};

struct ArrivalCase {
  const char* name;
  glm::vec3 start;
  float heading;
  glm::vec3 destination;
};

// Flies each case to its end and checks the flight looked like a ship's: never above top speed,
// never faster than top speed allows, turned to face the destination, at rest at the end.
TEST_F(NavMotion, ArrivesAtRestWithinReason) {
  // Heading 0 faces +z and 90 faces +x, so "behind" needs a half turn, "side" a quarter turn, and
  // "diagonal far" none over its 113 units.
  const ArrivalCase cases[] = {
      {"ahead", {0, 0, 0}, 0.0f, {0, 0, 30}},          {"behind", {0, 0, 0}, 0.0f, {0, 0, -20}},
      {"side", {5, 0, 5}, 90.0f, {5, 0, 25}},          {"diagonal far", {-40, 0, -40}, 45.0f, {40, 0, 40}},
      {"short hop", {0, 0, 0}, 0.0f, {1.5f, 0, 1.0f}},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& ship = Ship(c.name, c.start, c.heading);
    Frame();
    ship.SetDestination(c.destination);
    // No frame has run since the order, so the route must exist at once and must not count as
    // finished.
    EXPECT_TRUE(ship.HasPath());
    EXPECT_FALSE(ship.HasReachedEnd());
    const float distance = glm::length(c.destination - c.start);
    float topSpeed = 0.0f;
    const float took =
        RunUntil([&] { return Arrived(ship); }, 60.0f, [&] { topSpeed = std::max(topSpeed, ship.GetCurrentSpeed()); });
    ASSERT_GE(took, 0.0f);
    EXPECT_LE(topSpeed, ship.speed + 1e-4f);
    // Even at top speed throughout, the straight line takes this long: at speed 6, 30 units need 5
    // seconds. One frame is allowed because time is counted in whole frames.
    EXPECT_GE(took, distance / ship.speed - NavFixture::kFrame);
    // Time to turn round, to speed up and brake, and to fly: a generous ceiling.
    EXPECT_LE(took, 180.0f / ship.angularSpeed + 2.0f * ship.speed / ship.acceleration + distance / ship.speed + 1.0f);
    EXPECT_LE(ship.GetRemainingDistance(), ship.stoppingDistance + 1e-4f);
    // It braked on the way in: no faster than what stops it within the stopping distance.
    EXPECT_LE(ship.GetCurrentSpeed(),
              std::sqrt(2.0f * ship.acceleration * ship.stoppingDistance) + ship.acceleration * NavFixture::kFrame);
    // It comes to rest near the end instead of sailing on.
    Run(1.0f);
    // Arrived can hold while the ship is still slowing within its stopping distance, so rest is
    // checked only after the extra second.
    EXPECT_FLOAT_EQ(ship.GetCurrentSpeed(), 0.0f);
    EXPECT_LE(glm::length(ship.GetNode().GetPosition() - c.destination), ship.stoppingDistance + 1e-3f);
    EXPECT_TRUE(Arrived(ship));
  }
}

TEST_F(NavMotion, ADestinationWithinStoppingDistanceIsReachedAtOnce) {
  NavAgent& ship = Ship("a", {0, 0, 0});
  ship.stoppingDistance = 0.5f;
  Frame();
  // About 0.36 away, inside the 0.5 stopping distance, so the end counts as reached without a
  // frame being run.
  ship.SetDestination({0.3f, 0.0f, 0.2f});
  EXPECT_TRUE(ship.HasPath());
  EXPECT_TRUE(ship.HasReachedEnd());
}

TEST_F(NavMotion, StoppingDistanceDecidesWhereArrivalCounts) {
  const float stops[] = {0.05f, 0.5f, 2.0f, 5.0f};
  for (const float stop : stops) {
    SCOPED_TRACE(stop);
    NavAgent& ship = Ship("s", {0, 0, 0});
    ship.stoppingDistance = stop;
    Frame();
    ship.SetDestination({0, 0, 25});
    float before = 0.0f;
    const float took = RunUntil([&] { return ship.HasReachedEnd(); }, 30.0f,
                                [&] {
                                  // Keeps the last distance seen before arrival. The callback also
                                  // runs on the arrival frame, before RunUntil tests its
                                  // condition, so without this guard `before` would take the
                                  // arrived distance. Together the two checks below place the
                                  // change between two neighbouring frames, one beyond `stop` and
                                  // one within it.
                                  if (!ship.HasReachedEnd()) before = ship.GetRemainingDistance();
                                });
    ASSERT_GE(took, 0.0f);
    EXPECT_GT(before, stop);
    EXPECT_LE(ship.GetRemainingDistance(), stop + 1e-4f);
    // Braking for the end point itself, the ship never runs past it.
    Run(2.0f);
    EXPECT_LE(ship.GetNode().GetPosition().z, 25.0f + 1e-3f);
    // The ship may rest short of the end, but by no more than the stopping distance: with a stop
    // of 5, z must lie between 20 and 25.
    EXPECT_GE(ship.GetNode().GetPosition().z, 25.0f - stop - 1e-3f);
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavMotion, BrakesAlongTheWayToTheEnd) {
  NavAgent& ship = Ship("b", {0, 0, 0});
  Frame();
  ship.SetDestination({0, 0, 40});
  // At any point the ship is slow enough to stop at the end with its own braking.
  Run(10.0f, [&] {
    // Braking distance is v² / 2a: at speed 6 with acceleration 8 it is 36 / 16 = 2.25 units. It
    // must fit in the distance left on each frame, with a small allowance for moving in steps.
    const float canStopIn = ship.GetCurrentSpeed() * ship.GetCurrentSpeed() / (2.0f * ship.acceleration);
    EXPECT_LE(canStopIn,
              ship.GetRemainingDistance() + ship.acceleration * NavFixture::kFrame * NavFixture::kFrame + 0.05f);
  });
  EXPECT_TRUE(ship.HasReachedEnd());
}

struct TurnCase {
  float angularSpeed;
  float targetBearing;  // degrees from the nose
};

TEST_F(NavMotion, TurnsNoFasterThanItsTurningRate) {
  const TurnCase cases[] = {{90.0f, 90.0f}, {240.0f, 180.0f}, {45.0f, -120.0f}, {720.0f, 60.0f}};
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.angularSpeed);
    NavAgent& ship = Ship("t", {0, 0, 0}, 0.0f);
    ship.angularSpeed = c.angularSpeed;
    Frame();
    const float a = glm::radians(c.targetBearing);
    // Turns a bearing into a point 20 units away, with 0 along +z and 90 along +x, the same
    // convention as GetHeading.
    const glm::vec3 target(20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a));
    ship.SetDestination(target);
    float last = ship.GetHeading();
    float maxStep = 0.0f;
    const float took = RunUntil([&] { return AngleBetween(ship.GetHeading(), c.targetBearing) < 0.5f; }, 20.0f,
                                [&] {
                                  // Compares with the previous frame's heading, so `last` is
                                  // updated only afterwards.
                                  maxStep = std::max(maxStep, AngleBetween(last, ship.GetHeading()));
                                  last = ship.GetHeading();
                                });
    ASSERT_GE(took, 0.0f);
    // At 240 degrees a second, a frame of 1/60 second may turn the ship by at most 4 degrees.
    EXPECT_LE(maxStep, c.angularSpeed * NavFixture::kFrame + 1e-3f);
    // Rules out a turn that finishes too early: 180 degrees at 240 a second needs 0.75 seconds.
    // The two frames of slack cover the half degree of tolerance and the whole-frame steps.
    EXPECT_GE(took, std::abs(c.targetBearing) / c.angularSpeed - 2.0f * NavFixture::kFrame);
    // The node shows the heading: its nose points where the agent flies.
    const glm::vec3 nose = ship.GetNode().GetForward();
    // Swapping the usual atan2 order to x, z undoes the sine and cosine used to place the target.
    EXPECT_LT(AngleBetween(glm::degrees(std::atan2(nose.x, nose.z)), c.targetBearing), 1.0f);
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavMotion, FliesNoseFirst) {
  NavAgent& ship = Ship("n", {0, 0, 0}, 0.0f);
  Frame();
  ship.SetDestination({0, 0, -30});
  glm::vec3 last = ship.GetNode().GetPosition();
  Run(6.0f, [&] {
    const glm::vec3 now = ship.GetNode().GetPosition();
    const glm::vec3 moved = now - last;
    last = now;
    // A step this short has no dependable direction, and normalizing a zero vector would give NaN.
    if (glm::length(moved) < 1e-4f) return;
    // Read after the move, so a step is compared with the heading at the end of its frame. The
    // 0.99 limit below allows about 8 degrees between them, which leaves room for turning while
    // flying.
    const glm::vec3 nose = ship.GetNode().GetForward();
    // No sideways or backwards sliding: every step goes along the nose.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(moved.x, 0, moved.z)), glm::normalize(glm::vec3(nose.x, 0, nose.z))),
              0.99f);
  });
  EXPECT_TRUE(ship.HasReachedEnd());
}

struct ScaleCase {
  float scale;
  float realFrame;  // chosen so that every case has the same game time per frame
};

TEST_F(NavMotion, RunsOnGameTime) {
  // Each pair multiplies to 1/30 of a game second per frame, so the 90 recorded frames cover 3
  // game seconds in each case and can be compared index by index.
  const ScaleCase cases[] = {{1.0f, 1.0f / 30.0f}, {2.0f, 1.0f / 60.0f}, {0.5f, 1.0f / 15.0f}};
  std::vector<glm::vec3> track[3];
  for (int i = 0; i < 3; ++i) {
    NavAgent& ship = Ship("g", {0, 0, 0}, 30.0f);
    app.time.SetTimeScale(cases[i].scale);
    Frame(cases[i].realFrame);
    ship.SetDestination({10, 0, 20});
    for (int f = 0; f < 90; ++f) {
      Frame(cases[i].realFrame);
      track[i].push_back(ship.GetNode().GetPosition());
    }
    Destroy(&ship.GetNode());
    Frame(cases[i].realFrame);
  }
  // Game time decides the flight: the same game seconds give the same track.
  for (int i = 1; i < 3; ++i) {
    for (size_t f = 0; f < track[0].size(); ++f) {
      ASSERT_NEAR(glm::length(track[i][f] - track[0][f]), 0.0f, 1e-3f) << "case " << i << " frame " << f;
    }
  }
  // Ships that never moved would also have equal tracks, so the flight must have covered some
  // ground.
  EXPECT_GT(glm::length(track[0].back()), 5.0f);
}

TEST_F(NavMotion, TimeScaleZeroHoldsTheShip) {
  NavAgent& ship = Ship("z", {0, 0, 0});
  Frame();
  ship.SetDestination({0, 0, 30});
  Run(1.0f);
  const glm::vec3 at = ship.GetNode().GetPosition();
  const glm::quat facing = ship.GetNode().GetRotation();
  app.time.SetTimeScale(0.0f);
  // Run counts real seconds, so these frames still go through the agent, each with no game time
  // passing.
  Run(3.0f);
  EXPECT_EQ(ship.GetNode().GetPosition(), at);
  EXPECT_EQ(ship.GetNode().GetRotation(), facing);
  EXPECT_FALSE(ship.HasReachedEnd());
  app.time.SetTimeScale(1.0f);
  // No new destination is given: the route has to survive the pause and carry on from where it
  // stood.
  EXPECT_GE(RunUntil([&] { return ship.HasReachedEnd(); }, 20.0f), 0.0f);
}

struct PlaneCase {
  const char* name;
  glm::vec3 parentPosition;
  float parentYaw;
  float planeHeight;
  glm::vec3 destination;  // world
};

TEST_F(NavMotion, DestinationsAreProjectedOntoTheFlightPlane) {
  const PlaneCase cases[] = {
      {"level", {0, 0, 0}, 0.0f, 0.0f, {10, 25, 10}},
      {"below", {0, 0, 0}, 0.0f, 0.0f, {-8, -40, 12}},
      {"raised parent", {3, 12, -4}, 0.0f, 0.0f, {12, 0, 6}},
      {"turned parent and own height", {-5, 8, 2}, 60.0f, 2.5f, {6, 30, 14}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    ships.SetLocalPosition(c.parentPosition);
    ships.SetLocalEulerAngles({0.0f, c.parentYaw, 0.0f});
    NavAgent& ship = Ship("p", {0, c.planeHeight, 0});
    // Has to match the local height the ship was created at, since the flight is checked against
    // it on each frame.
    ship.planeHeight = c.planeHeight;
    Frame();
    ship.SetDestination(c.destination);
    const glm::vec3 local = ships.InverseTransformPoint(c.destination);
    // Projection happens in the parent's space: only the local y is replaced. For "raised parent",
    // (12, 0, 6) is (9, -12, 10) locally, becomes (9, 0, 10), and returns to the world as (12, 12,
    // 6).
    const glm::vec3 expected = ships.TransformPoint({local.x, c.planeHeight, local.z});
    // GetDestination gives the projected point, not the one passed in.
    EXPECT_NEAR(glm::length(ship.GetDestination() - expected), 0.0f, 1e-3f);
    const float took = RunUntil([&] { return Arrived(ship); }, 30.0f,
                                [&] { EXPECT_NEAR(ship.GetNode().GetLocalPosition().y, c.planeHeight, 1e-4f); });
    ASSERT_GE(took, 0.0f);
    EXPECT_LE(glm::length(ship.GetNode().GetPosition() - expected), ship.stoppingDistance + 1e-3f);
    Destroy(&ship.GetNode());
    Frame();
  }
}

}  // namespace
}  // namespace dy::test
