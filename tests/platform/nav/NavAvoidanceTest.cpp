/*
 * Flies agents through a stepped simulation and checks that they keep clear of obstacles and of
 * one another. A test fills the plane's obstacle list or puts ships close together, runs one
 * frame, gives destinations where it needs them, then steps on and measures positions. Ships made
 * by the fixture are children of `ships` and so share its plane; the last two tests do without
 * one. Loops over cases destroy their ships and run one more frame, which flushes the destroys, so
 * the next case meets no old traffic.
 */
#include "platform/nav/NavFixture.h"

namespace dy::test {
namespace {

class NavAvoidance : public NavFixture {};

// Obstacle positions hold x and z, as Flat returns them. `reachable` is the expected
// IsPathComplete, not whether the flight ends: the unreachable case must still satisfy Arrived.
struct ObstacleCase {
  const char* name;
  std::vector<NavObstacle> obstacles;
  glm::vec3 start;
  glm::vec3 destination;
  bool reachable;
};

// Ships fly around what lies on the plane and never enter it (by their own radius).
TEST_F(NavAvoidance, FliesAroundObstacles) {
  const ObstacleCase cases[] = {
      {"circle in the way", {NavObstacle::Circle({0, 0}, 4.0f)}, {0, 0, -15}, {0, 0, 15}, true},
      {"box in the way", {NavObstacle::Box({0, 0}, {6.0f, 2.0f})}, {0, 0, -12}, {0, 0, 12}, true},
      {"turned box", {NavObstacle::Box({0, 0}, {8.0f, 1.5f}, 35.0f)}, {-3, 0, -12}, {3, 0, 12}, true},
      {"two circles",
       {NavObstacle::Circle({-3, 0}, 3.0f), NavObstacle::Circle({3, 0}, 3.0f)},
       {0, 0, -14},
       {0, 0, 14},
       true},
      {"wall with a gap",
       {NavObstacle::Box({-9, 0}, {6.0f, 1.0f}), NavObstacle::Box({9, 0}, {6.0f, 1.0f})},
       {0, 0, -10},
       {-8, 0, 10},
       true},
      {"destination inside", {NavObstacle::Circle({0, 10}, 3.0f)}, {0, 0, -10}, {0, 0, 10}, false},
  };
  for (const ObstacleCase& c : cases) {
    SCOPED_TRACE(c.name);
    plane->obstacles = c.obstacles;
    NavAgent& ship = Ship("o", c.start);
    Frame();
    ship.SetDestination(c.destination);
    // Read before another frame runs, so SetDestination itself must have planned the route.
    EXPECT_EQ(ship.IsPathComplete(), c.reachable);
    float nearest = 1e9f;
    const float took = RunUntil([&] { return Arrived(ship); }, 60.0f,
                                [&] {
                                  // Local position, because obstacles are given in the plane's own
                                  // coordinates. The distance is taken from the ship's centre,
                                  // which is why the check below asks for a full ship radius.
                                  const glm::vec2 p = Flat(ship.GetNode().GetLocalPosition());
                                  for (const NavObstacle& o : c.obstacles)
                                    nearest = std::min(nearest, o.SignedDistance(p, 0.0f));
                                });
    ASSERT_GE(took, 0.0f);
    EXPECT_GE(nearest, ship.radius - 1e-3f);
    const glm::vec2 at = Flat(ship.GetNode().GetPosition());
    if (c.reachable) {
      EXPECT_LE(glm::length(at - Flat(c.destination)), ship.stoppingDistance + 1e-3f);
    } else {
      // As near as it may go: just outside the obstacle, on the side it came from.
      EXPECT_LE(glm::length(at - Flat(c.destination)), 3.0f + ship.radius + ship.stoppingDistance + 0.05f);
    }
    Destroy(&ship.GetNode());
    Frame();
  }
}

TEST_F(NavAvoidance, AShipLeftInsideAnObstacleFliesOut) {
  plane->obstacles = {NavObstacle::Circle({0, 0}, 5.0f)};
  // About 1.41 from the centre of a circle of radius 5, so the flight starts well inside.
  NavAgent& ship = Ship("o", {1, 0, 1});
  Frame();
  ship.SetDestination({0, 0, 20});
  ASSERT_GE(RunUntil([&] { return Arrived(ship); }, 30.0f), 0.0f);
  EXPECT_LE(glm::length(Flat(ship.GetNode().GetPosition()) - glm::vec2(0, 20)), ship.stoppingDistance + 1e-3f);
}

struct PairCase {
  const char* name;
  glm::vec3 a;
  glm::vec3 b;
};

// Two ships sent to one point both arrive, and end side by side instead of stacked.
TEST_F(NavAvoidance, ShipsSentToOnePointEndApart) {
  const PairCase cases[] = {
      {"from opposite sides", {-15, 0, 0}, {15, 0, 0}},
      {"one behind the other", {0, 0, -10}, {0, 0, -14}},
      {"side by side", {-1, 0, -12}, {1, 0, -12}},
  };
  const glm::vec3 meet(0, 0, 5);
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent& a = Ship("a", c.a);
    NavAgent& b = Ship("b", c.b);
    Frame();
    a.SetDestination(meet);
    b.SetDestination(meet);
    ASSERT_GE(RunUntil([&] { return Arrived(a) && Arrived(b); }, 40.0f), 0.0f);
    // Arrival may be reported while the ships are still close, so they get three more seconds to
    // settle before the gap is measured.
    Run(3.0f);
    const float apart = glm::length(a.GetNode().GetPosition() - b.GetNode().GetPosition());
    // A tenth of overlap is tolerated: two ships of radius 1 must end at least 1.8 apart.
    EXPECT_GE(apart, 0.9f * (a.radius + b.radius));
    for (const NavAgent* s : {&a, &b}) {
      EXPECT_LE(glm::length(s->GetNode().GetPosition() - meet), a.radius + b.radius + s->stoppingDistance + 0.1f);
    }
    Destroy(&a.GetNode());
    Destroy(&b.GetNode());
    Frame();
  }
}

TEST_F(NavAvoidance, StackedShipsDriftApartGently) {
  NavAgent& a = Ship("a", {2, 0, 2});
  // Exactly the same spot as `a`, so the offset between them is zero and gives no direction to
  // part in.
  NavAgent& b = Ship("b", {2, 0, 2});
  Frame();
  float fastest = 0.0f;
  glm::vec3 lastA = a.GetNode().GetPosition();
  Run(4.0f, [&] {
    // Distance covered in one frame divided by the frame time gives the drift speed.
    fastest = std::max(fastest, glm::length(a.GetNode().GetPosition() - lastA) / NavFixture::kFrame);
    lastA = a.GetNode().GetPosition();
  });
  EXPECT_GE(glm::length(a.GetNode().GetPosition() - b.GetNode().GetPosition()), 0.9f * (a.radius + b.radius));
  EXPECT_LE(fastest, a.separationSpeed + 1e-3f);
}

TEST_F(NavAvoidance, AStoppedShipIsNotPushed) {
  NavAgent& still = Ship("still", {0, 0, 0});
  NavAgent& other = Ship("other", {0.3f, 0, 0});
  still.SetStopped(true);
  Frame();
  Run(3.0f);
  // Exact equality: the other ship has to make up the whole gap.
  EXPECT_EQ(still.GetNode().GetPosition(), glm::vec3(0, 0, 0));
  EXPECT_GE(other.GetNode().GetPosition().x, 0.9f * (still.radius + other.radius));
}

TEST_F(NavAvoidance, ShipsWithoutAPlaneIgnoreEachOther) {
  Node& loose = app.scenes.GetActiveScene().CreateNode("Loose");
  Node& na = loose.CreateChild("a");
  Node& nb = loose.CreateChild("b");
  NavAgent& a = AddNavAgent(na);
  AddNavAgent(nb);
  Frame();
  EXPECT_EQ(a.GetPlane(), nullptr);
  Run(1.0f);
  // On a plane, ships stacked like this would drift apart; here they must stay together.
  EXPECT_EQ(na.GetPosition(), nb.GetPosition());
}

TEST_F(NavAvoidance, APlaneGoneLeavesItsShipsFlying) {
  NavAgent& a = Ship("a", {0, 0, 0});
  Frame();
  ASSERT_EQ(a.GetPlane(), plane);
  // Taken out from under `ships` first, so the agent outlives the node that carries its plane.
  // After the next frame the fixture's `ships` and `plane` must not be used.
  a.GetNode().SetParent(nullptr);
  Destroy(&ships);
  Frame();
  EXPECT_EQ(a.GetPlane(), nullptr);
  a.SetDestination({0, 0, 5});
  EXPECT_GE(RunUntil([&] { return Arrived(a); }, 10.0f), 0.0f);
}

}  // namespace
}  // namespace dy::test
