#include "platform/nav/NavPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/gtc/constants.hpp>

namespace dy {
namespace {

// Corners sit a little beyond the grown outlines and segments are tested a little inside them,
// so that a route may run along an outline without counting as blocked by it.
constexpr float kCornerSlack = 1.01f;
constexpr float kTestSlack = 0.99f;
constexpr float kMinClearance = 1e-3f;

struct Graph {
  std::vector<glm::vec2> points;  // 0 = start, 1 = end, then the corners
};

float Grown(float clearance) { return clearance * kCornerSlack + kMinClearance; }

bool Free(glm::vec2 p, const std::vector<NavObstacle>& obstacles, float clearance) {
  for (const NavObstacle& o : obstacles) {
    if (o.SignedDistance(p, clearance * kTestSlack) < 0.0f) return false;
  }
  return true;
}

bool Clear(glm::vec2 a, glm::vec2 b, const std::vector<NavObstacle>& obstacles, float clearance) {
  for (const NavObstacle& o : obstacles) {
    if (o.BlocksSegment(a, b, clearance * kTestSlack)) return false;
  }
  return true;
}

// Out of every obstacle by short pushes; overlapping obstacles may take a few rounds.
glm::vec2 NearestFree(glm::vec2 p, const std::vector<NavObstacle>& obstacles, float clearance) {
  for (int round = 0; round < 8 && !Free(p, obstacles, clearance); ++round) {
    for (const NavObstacle& o : obstacles) p = o.PushOut(p, Grown(clearance));
  }
  return p;
}

void AddCorners(const NavObstacle& o, float clearance, int circleCorners, std::vector<glm::vec2>& out) {
  const float grown = Grown(clearance);
  if (o.shape == NavObstacle::Shape::Circle) {
    const int n = std::max(circleCorners, 4);
    // A polygon around the grown circle: its sides touch the circle, never cut it.
    const float reach = (o.radius + grown) / std::cos(glm::pi<float>() / static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
      out.push_back(o.center + reach * glm::vec2(std::cos(a), std::sin(a)));
    }
    return;
  }
  const float a = glm::radians(o.yawDegrees);
  const glm::vec2 h = o.halfSize + glm::vec2(grown);
  for (const glm::vec2 q : {glm::vec2(h.x, h.y), glm::vec2(-h.x, h.y), glm::vec2(-h.x, -h.y), glm::vec2(h.x, -h.y)}) {
    out.push_back(o.center + glm::vec2(q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a)));
  }
}

// A* over the points that see each other; the end is point 1.
std::vector<int> Search(const Graph& g, const std::vector<NavObstacle>& obstacles, float clearance, bool& found) {
  const size_t n = g.points.size();
  std::vector<float> cost(n, std::numeric_limits<float>::infinity());
  std::vector<int> from(n, -1);
  std::vector<bool> closed(n, false);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  const glm::vec2 end = g.points[1];
  cost[0] = 0.0f;
  open.push({glm::length(end - g.points[0]), 0});
  found = false;
  while (!open.empty()) {
    const int at = open.top().second;
    open.pop();
    if (closed[at]) continue;
    closed[at] = true;
    if (at == 1) {
      found = true;
      break;
    }
    for (size_t next = 1; next < n; ++next) {
      if (closed[next]) continue;
      const float step = glm::length(g.points[next] - g.points[at]);
      if (cost[at] + step >= cost[next]) continue;
      if (!Clear(g.points[at], g.points[next], obstacles, clearance)) continue;
      cost[next] = cost[at] + step;
      from[next] = at;
      open.push({cost[next] + glm::length(end - g.points[next]), static_cast<int>(next)});
    }
  }
  int target = 1;
  if (!found) {
    // Walled in: go as near the end as the reachable points allow.
    // Of points about as near, the one reached by the shortest way.
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
      if (!closed[i]) continue;
      const float d = glm::length(end - g.points[i]);
      const bool tie = std::abs(d - best) <= 1e-3f * std::max(1.0f, best);
      if ((d < best && !tie) || (tie && cost[i] < cost[static_cast<size_t>(target)])) {
        best = std::min(best, d);
        target = static_cast<int>(i);
      }
    }
  }
  std::vector<int> chain;
  for (int at = target; at != -1; at = from[at]) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

float NavRoute::Length() const {
  float total = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

NavRoute NavPlanner::Plan(glm::vec2 start, glm::vec2 end, const std::vector<NavObstacle>& obstacles,
                          float clearance) const {
  clearance = std::max(clearance, 0.0f);
  NavRoute route;
  route.corners.push_back(start);
  const glm::vec2 from = NearestFree(start, obstacles, clearance);
  if (from != start) route.corners.push_back(from);
  const glm::vec2 to = NearestFree(end, obstacles, clearance);
  route.complete = to == end;

  if (Clear(from, to, obstacles, clearance)) {
    route.corners.push_back(to);
    return route;
  }
  Graph g;
  g.points = {from, to};
  std::vector<glm::vec2> corners;
  for (const NavObstacle& o : obstacles) AddCorners(o, clearance, circleCorners, corners);
  for (const glm::vec2& c : corners) {
    if (Free(c, obstacles, clearance)) g.points.push_back(c);
  }
  bool found = false;
  const std::vector<int> chain = Search(g, obstacles, clearance, found);
  if (!found) route.complete = false;
  for (size_t i = 1; i < chain.size(); ++i) route.corners.push_back(g.points[chain[i]]);
  // A route always has an end to fly to, even when that is where the agent already is.
  if (route.corners.size() < 2) route.corners.push_back(from);
  return route;
}

}  // namespace dy
