/*
 * Times two physics calls against one synthetic scene: the trigger check after every drifter has
 * moved, and a single raycast filtered to the drifters' layer. The benchmark argument is the
 * number of drifters; the buildings and the recycle zone stay the same, so differences between
 * arguments come from the drifters alone.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/app/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Node.h"

namespace {

// A field like the game's: drifting bodies with trigger spheres on a ring around the station,
// a few fixed trigger zones, and solid building boxes in the middle.
struct Field {
  explicit Field(int drifters) {
    app.physics = std::make_shared<dy::Physics>();
    dy::Scene& scene = app.scenes.GetActiveScene();
    for (int i = 0; i < drifters; ++i) {
      dy::Node& n = scene.CreateNode("Drift" + std::to_string(i));
      // Steps of 0.37 radians fill a lap in about 17 drifters, so drifter 17 (6.29) lands some 0.2
      // units from drifter 0: larger counts crowd the ring instead of widening it.
      const float a = static_cast<float>(i) * 0.37f;
      n.SetPosition({std::cos(a) * 30.0f, 0.0f, std::sin(a) * 30.0f});
      n.SetLayer(8);
      n.AddComponent<dy::SphereCollider>().isTrigger = true;
      n.AddComponent<dy::Rigidbody>().isKinematic = true;
      nodes.push_back(&n);
    }
    for (int i = 0; i < 20; ++i) {
      dy::Node& b = scene.CreateNode("Building" + std::to_string(i));
      b.SetPosition({static_cast<float>(i % 5) * 4.0f - 8.0f, 0.0f, static_cast<float>(i / 5) * 4.0f - 8.0f});
      b.SetEulerAngles({0.0f, static_cast<float>(i) * 17.0f, 0.0f});
      b.AddComponent<dy::BoxCollider>().size = {3.0f, 2.0f, 3.0f};
    }
    dy::Node& recycle = scene.CreateNode("Recycle");
    recycle.AddComponent<dy::BoxCollider>().isTrigger = true;
  }
  // Moves every drifter a little, as a frame of drifting does.
  void Drift(float t) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      const float a = static_cast<float>(i) * 0.37f + t;
      nodes[i]->SetPosition({std::cos(a) * 30.0f, 0.0f, std::sin(a) * 30.0f});
    }
  }
  dy::App app;
  std::vector<dy::Node*> nodes;
};

void BM_CheckTriggers(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  float t = 0.0f;
  for (auto _ : state) {
    // The moves are timed along with the check; each is 0.001 radians, or 0.03 units at radius 30.
    field.Drift(t += 0.001f);
    field.app.physics->CheckTriggers();
  }
}
BENCHMARK(BM_CheckTriggers)->Arg(16)->Arg(64)->Arg(256);

void BM_TapRaycast(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  const dy::Ray ray{{0.0f, 60.0f, -60.0f}, glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f))};
  for (auto _ : state) {
    // Bit 8 matches the SetLayer(8) given to drifters in Field; the two must change together.
    benchmark::DoNotOptimize(field.app.physics->Raycast(ray, 500.0f, 1 << 8));
  }
}
BENCHMARK(BM_TapRaycast)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
