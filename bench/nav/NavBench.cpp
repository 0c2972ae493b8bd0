#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/app/App.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavPlane.h"
#include "platform/nav/NavPlanner.h"

namespace dy {
namespace {

// A ring of obstacles around the station with gaps, as a busy plane might hold.
std::vector<NavObstacle> Ring(int count) {
  std::vector<NavObstacle> out;
  for (int i = 0; i < count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    const glm::vec2 at(12.0f * std::cos(a), 12.0f * std::sin(a));
    out.push_back(i % 2 == 0 ? NavObstacle::Circle(at, 2.0f) : NavObstacle::Box(at, {1.5f, 2.5f}, glm::degrees(a)));
  }
  out.push_back(NavObstacle::Circle({0, 0}, 5.0f));
  return out;
}

// One plan across the plane, from outside the ring to the far side of the station.
void BM_PlanAcross(benchmark::State& state) {
  const std::vector<NavObstacle> obstacles = Ring(static_cast<int>(state.range(0)));
  const NavPlanner planner;
  for (auto _ : state) {
    NavRoute route = planner.Plan({-25.0f, 1.0f}, {25.0f, -1.0f}, obstacles, 0.8f);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_PlanAcross)->Arg(0)->Arg(8)->Arg(24);

// A frame of a fleet: every ship re-targets (as a chase does) and steps, pushing its neighbours.
void BM_FleetFrame(benchmark::State& state) {
  App app;
  Node& ships = app.scenes.GetActiveScene().CreateNode("Ships");
  ships.AddComponent<NavPlane>().obstacles = Ring(8);
  std::vector<NavAgent*> agents;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Node& node = ships.CreateChild("ship");
    node.SetLocalPosition(
        {-25.0f + static_cast<float>(i % 10) * 2.0f, 0.0f, 20.0f + static_cast<float>(i / 10) * 2.0f});
    agents.push_back(&AddNavAgent(node));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (NavAgent* a : agents) a->SetDestination({25.0f * std::cos(t), 0.0f, 25.0f * std::sin(t)});
    app.time.Advance(1.0f / 60.0f);
    app.scenes.GetBehaviours().RunUpdates();
  }
}
BENCHMARK(BM_FleetFrame)->Arg(5)->Arg(20);

}  // namespace
}  // namespace dy
