/*
 * Checks the flat geometry of nav obstacles and the routes planned around them, with tables of
 * cases that run under a trace of their names. The obstacle tests cover single shapes: distance to
 * the outline, pushing a point out, and whether a segment comes too near. The planner test then
 * uses the same segment check, through RouteClear, to judge whole routes, so a fault in
 * BlocksSegment can show up in both places.
 */
#include <gtest/gtest.h>

#include "platform/nav/NavPlanner.h"

namespace dy::test {
namespace {

struct ShapeCase {
  const char* name;
  NavObstacle obstacle;
  glm::vec2 point;
  float expected;  // signed distance with no margin
};

TEST(NavObstacleTest, MeasuresDistanceToTheOutline) {
  // Box sizes are half extents, so the corner case measures from (2, 1) to (5, 5): 3 across and 4
  // up give 5. Inside a box the nearest side counts: (0.5, 0.2) is 1.5 and 0.8 from the sides,
  // hence -0.8. Turned by 90 degrees, the half extent of 2 lies along the second axis, and 4 - 2
  // leaves 2.
  const ShapeCase cases[] = {
      {"outside circle", NavObstacle::Circle({1, 1}, 2.0f), {1, 5}, 2.0f},
      {"inside circle", NavObstacle::Circle({1, 1}, 2.0f), {1, 1.5f}, -1.5f},
      {"beside box", NavObstacle::Box({0, 0}, {2, 1}), {5, 0}, 3.0f},
      {"off a box corner", NavObstacle::Box({0, 0}, {2, 1}), {5, 5}, 5.0f},
      {"inside box", NavObstacle::Box({0, 0}, {2, 1}), {0.5f, 0.2f}, -0.8f},
      {"turned box", NavObstacle::Box({0, 0}, {2, 1}, 90.0f), {0, 4}, 2.0f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.obstacle.SignedDistance(c.point, 0.0f), c.expected, 1e-4f);
    // A margin moves the outline outward by the same amount everywhere, which makes the corners of
    // a grown box round: the corner case expects 4.5, not the distance to a larger square-cornered
    // box.
    EXPECT_NEAR(c.obstacle.SignedDistance(c.point, 0.5f), c.expected - 0.5f, 1e-4f);
    const glm::vec2 out = c.obstacle.PushOut(c.point, 0.5f);
    // No tolerance here: a pushed point must not end up inside the grown outline even by a
    // rounding error.
    EXPECT_GE(c.obstacle.SignedDistance(out, 0.5f), 0.0f);
    // A point already at the margin or beyond must come back exactly as it was; a nearer one may
    // go no farther than the grown outline.
    if (c.expected >= 0.5f) {
      EXPECT_EQ(out, c.point);
    } else {
      EXPECT_NEAR(c.obstacle.SignedDistance(out, 0.5f), 0.0f, 1e-3f);
    }
  }
}

struct SegmentCase {
  const char* name;
  NavObstacle obstacle;
  glm::vec2 a, b;
  float margin;
  bool blocked;
};

TEST(NavObstacleTest, TellsWhetherASegmentPassesTooNear) {
  // The two box corner cases differ only in how far the slanted line stays from (1, 1): x + y =
  // 2.5 passes at 0.5 / sqrt(2) = 0.35, within the margin of 0.5, while x + y = 3.5 passes at
  // 1.06.
  const SegmentCase cases[] = {
      {"through circle", NavObstacle::Circle({0, 0}, 1.0f), {-5, 0}, {5, 0}, 0.0f, true},
      {"past circle", NavObstacle::Circle({0, 0}, 1.0f), {-5, 2}, {5, 2}, 0.5f, false},
      {"grazing circle with margin", NavObstacle::Circle({0, 0}, 1.0f), {-5, 1.3f}, {5, 1.3f}, 0.5f, true},
      {"short of circle", NavObstacle::Circle({0, 0}, 1.0f), {-5, 0}, {-3, 0}, 0.5f, false},
      {"through box", NavObstacle::Box({0, 0}, {1, 1}), {0, -5}, {0, 5}, 0.0f, true},
      {"near box side", NavObstacle::Box({0, 0}, {1, 1}), {1.3f, -5}, {1.3f, 5}, 0.5f, true},
      {"near box corner", NavObstacle::Box({0, 0}, {1, 1}), {2.5f, 0}, {0, 2.5f}, 0.5f, true},
      {"clear of box corner", NavObstacle::Box({0, 0}, {1, 1}), {3.5f, 0}, {0, 3.5f}, 0.5f, false},
      {"past box", NavObstacle::Box({0, 0}, {1, 1}), {2.6f, -5}, {2.6f, 5}, 0.5f, false},
      {"past turned box", NavObstacle::Box({0, 0}, {3, 0.2f}, 90.0f), {1, -5}, {1, 5}, 0.5f, false},
      {"through turned box", NavObstacle::Box({0, 0}, {3, 0.2f}, 90.0f), {-5, 2}, {5, 2}, 0.0f, true},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.obstacle.BlocksSegment(c.a, c.b, c.margin), c.blocked);
    EXPECT_EQ(c.obstacle.BlocksSegment(c.b, c.a, c.margin), c.blocked);
  }
}

// Checks each leg with 2% less than the full clearance, so that legs running along the grown
// outline don't fail on rounding. A route of fewer than two corners has no legs and counts as
// clear.
bool RouteClear(const NavRoute& route, const std::vector<NavObstacle>& obstacles, float clearance) {
  for (size_t i = 1; i < route.corners.size(); ++i) {
    for (const NavObstacle& o : obstacles) {
      if (o.BlocksSegment(route.corners[i - 1], route.corners[i], clearance * 0.98f)) return false;
    }
  }
  return true;
}

struct RouteCase {
  const char* name;
  std::vector<NavObstacle> obstacles;
  glm::vec2 start, end;
  bool complete;
  float maxLength;  // of the route; the straight line for a clear way
};

TEST(NavPlannerTest, PlansShortClearRoutes) {
  // The limits leave some room above the shortest way. For the circle across, two tangents of
  // sqrt(64 - 9) = 7.42 and an arc of about 2.31 at radius 3 make 17.1, against a limit of 18.5.
  const RouteCase cases[] = {
      {"open", {}, {0, 0}, {10, 0}, true, 10.0f},
      {"obstacle off the line", {NavObstacle::Circle({0, 5}, 1.0f)}, {-5, 0}, {5, 0}, true, 10.0f},
      // Around a circle of 2 grown by 1: the arc is about pi * 3 plus the lead-ins.
      {"circle across", {NavObstacle::Circle({0, 0}, 2.0f)}, {-8, 0}, {8, 0}, true, 18.5f},
      {"box across", {NavObstacle::Box({0, 0}, {1.0f, 5.0f})}, {-6, 0}, {6, 0}, true, 18.6f},
      // An end inside is moved out the way it lies from the center: here to the far side.
      {"end inside", {NavObstacle::Circle({0, 0}, 2.0f)}, {-8, 0}, {0.5f, 0}, false, 16.0f},
      {"start inside", {NavObstacle::Circle({0, 0}, 2.0f)}, {0.5f, 0}, {8, 0}, true, 8.5f},
      {"walled in",
       {NavObstacle::Box({0, 6}, {7, 1}), NavObstacle::Box({0, -6}, {7, 1}), NavObstacle::Box({6, 0}, {1, 7}),
        NavObstacle::Box({-6, 0}, {1, 7})},
       {20, 0},
       {0, 0},
       false,
       16.0f},
  };
  const NavPlanner planner;
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NavRoute route = planner.Plan(c.start, c.end, c.obstacles, 1.0f);
    ASSERT_GE(route.corners.size(), 2u);
    EXPECT_EQ(route.corners.front(), c.start);
    EXPECT_EQ(route.complete, c.complete);
    if (c.complete) {
      EXPECT_EQ(route.corners.back(), c.end);
    }
    EXPECT_LE(route.Length(), c.maxLength + 1e-3f);
    // No route can be shorter than the straight line, but an incomplete one may stop before the
    // end; the huge slack turns the check off for it.
    EXPECT_GE(route.Length(), glm::length(c.end - c.start) - (c.complete ? 1e-3f : 1e9f));
    // The first leg may leave an obstacle the route starts in; the rest stay clear.
    NavRoute rest = route;
    // The start lies 0.5 from the center, well within the grown radius of 3, so the leg leaving it
    // can't be clear; erasing the first corner drops just that leg. The std::string makes this
    // compare text rather than pointers.
    if (c.name == std::string("start inside")) rest.corners.erase(rest.corners.begin());
    EXPECT_TRUE(RouteClear(rest, c.obstacles, 1.0f));
  }
}

}  // namespace
}  // namespace dy::test
