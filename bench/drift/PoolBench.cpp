#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/scene/SceneManager.h"

namespace {

class Spin : public dy::Behaviour<Spin> {
 public:
  void OnDisable() override { ++resets; }
  int resets = 0;
};

// One spawn and one unspawn per iteration with `range(0)` nodes of the pool live at the time,
// as the drift spawner keeps up to 8 meteorites.
void BM_SpawnUnSpawn(benchmark::State& state) {
  dy::SceneManager scenes(nullptr);
  auto& pool = dy::ObjectPool::Instance();
  pool.ClearPools();
  pool.Bind(&scenes);
  auto model = std::make_unique<dy::Node>("Meteorite");
  model->CreateChild("Model").AddComponent<Spin>();
  dy::Node& spawner = scenes.GetActiveScene().CreateNode("DriftManager");
  std::vector<dy::Node*> live;
  for (int i = 0; i < state.range(0); ++i) live.push_back(&pool.Spawn("DriftMeteorite", *model, &spawner));
  // A few other pools, so that UnSpawn's walk over the names is not trivially short.
  for (const char* name : {"DriftWreckage", "DriftMaterialTank", "BuildTip", "AddMoney"}) {
    pool.Spawn(name, *model, &spawner);
  }
  size_t i = 0;
  for (auto _ : state) {
    dy::Node& n = pool.Spawn("DriftMeteorite", *model, &spawner);
    n.SetLocalPosition({1.0f, 2.0f, 3.0f});
    pool.UnSpawn(&n);
    if (!live.empty()) {
      // Rotate which live node goes back, so the idle one sits at different list positions.
      dy::Node* back = live[i % live.size()];
      pool.UnSpawn(back);
      live[i % live.size()] = &pool.Spawn("DriftMeteorite", *model, &spawner);
      ++i;
    }
  }
  state.SetItemsProcessed(state.iterations());
  pool.ClearPools();
  scenes.FlushDestroys();
  pool.Bind(nullptr);
}
BENCHMARK(BM_SpawnUnSpawn)->ArgName("live")->Arg(0)->Arg(8)->Arg(64);

// What the pool saves: copying the template into the scene and destroying it again.
void BM_CopyAndDestroy(benchmark::State& state) {
  dy::SceneManager scenes(nullptr);
  auto model = std::make_unique<dy::Node>("Meteorite");
  model->CreateChild("Model").AddComponent<Spin>();
  dy::Node& spawner = scenes.GetActiveScene().CreateNode("DriftManager");
  for (auto _ : state) {
    dy::Node& n = scenes.GetActiveScene().Instantiate(*model, &spawner);
    dy::Destroy(&n);
    scenes.FlushDestroys();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyAndDestroy);

}  // namespace
