// Whole frames of the headless game at the default step, as the autoplay, the balance runs and
// the soak see them: an idle level 1 (nothing built), level 1 fully built and level 5 fully
// built, the built ones with every building wearing, the drift field at its caps and every ship
// out collecting. Each timed iteration is one game second (60 frames); between seconds the field
// is topped up and idle ships are sent out again, outside the timing. The counters give the cost
// of one frame and the game seconds run per wall second.
#include <benchmark/benchmark.h>

#include <optional>

#include "support/HeadlessGame.h"
#include "core/LocalData.h"
#include "core/SaveTable.h"
#include "drift/DriftController.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/store/RecordStore.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"

namespace dy {
namespace {

using bench::HeadlessGame;
using bench::kFrame;

constexpr int kFramesPerIteration = 60;

// The level's record with every building at its last level, with health for any run's length.
void StoreFullyBuilt(RecordStore& records, int level) {
  std::optional<BuildData> data = DataAssets().LoadLevel(level);
  if (!data) return;
  for (BuildInfo& info : data->levelBuildData) {
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
    info.curHealth = 1 << 30;
    info.maxHealth = 1 << 30;
  }
  SaveRecord(records, DataAssets::LevelName(level), *data);
}

void FillToCaps(DriftManager& field) {
  const struct {
    DriftType type;
    int DriftManager::*count;
    int cap;
  } kinds[] = {{DriftType::Meteorite, &DriftManager::meteoriteNum, DriftManager::MaxMeteoriteNum},
               {DriftType::Wreckage, &DriftManager::wreckageNum, DriftManager::MaxWreckageNum},
               {DriftType::MaterialTank, &DriftManager::materialTankNum, DriftManager::MaxMaterialTankNum}};
  for (const auto& kind : kinds) {
    while (field.*kind.count < kind.cap) {
      ++(field.*kind.count);
      if (field.CreateDrift(kind.type) == nullptr) return;
    }
  }
}

void SendIdleShips(DriftManager& field, SpaceshipManager& fleet) {
  Node* parent = fleet.spaceshipParent.Get();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    auto* ship = parent->GetChild(i)->GetComponent<SpaceshipController>();
    if (ship == nullptr || !ship->CommandStack().empty()) continue;
    for (Node* object : field.DriftObjects()) {
      auto* drift = object->GetComponent<DriftController>();
      if (!object->IsActiveSelf() || !object->CompareTag("Meteorite") || drift == nullptr || drift->IsCollection()) continue;
      drift->BeCollected();
      fleet.InsertOperationCommand(SpaceshipStatus::GotoCollection, object);
      break;
    }
  }
}

// Runs game seconds as long as the benchmark asks, the field kept busy when `busy`.
void RunSeconds(benchmark::State& state, HeadlessGame& game, bool busy) {
  DriftManager* field = DriftManager::Instance();
  SpaceshipManager* fleet = SpaceshipManager::Instance();
  if (busy && (field == nullptr || fleet == nullptr || field->meteoriteTemplate == nullptr)) {
    state.SkipWithError("the drift field or the fleet did not load");
    return;
  }
  if (busy) field->SetIsWreckage(true);
  for (auto _ : state) {
    if (busy) {
      state.PauseTiming();
      FillToCaps(*field);
      SendIdleShips(*field, *fleet);
      state.ResumeTiming();
    }
    for (int i = 0; i < kFramesPerIteration; ++i) game.app.Tick(kFrame);
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
  state.counters["us_per_frame"] = benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["game_s_per_wall_s"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
  int nodes = 0;
  for (Scene* scene : game.app.scenes.GetLoadedScenes()) scene->ForEachNode([&nodes](Node&) { ++nodes; });
  state.counters["nodes"] = nodes;
  state.counters["live_components"] = static_cast<double>(game.app.scenes.GetBehaviours().Count());
  if (field != nullptr) state.counters["drift"] = static_cast<double>(field->DriftObjects().size());
  if (fleet != nullptr && fleet->spaceshipParent) state.counters["ships"] = fleet->spaceshipParent->GetChildCount();
  if (BuildingsManager* station = BuildingsManager::Instance(); station != nullptr && station->BuildList() != nullptr) {
    state.counters["buildings"] = station->BuildList()->GetChildCount();
  }
}

// Level 1 as a new player finds it after the tutorial: nothing built, the field filling itself.
void BM_IdleLevel1(benchmark::State& state) {
  HeadlessGame game;
  LocalData::levelName = 1;
  LocalData::gameInit = true;
  game.OpenMain();
  RunSeconds(state, game, false);
}
BENCHMARK(BM_IdleLevel1)->Unit(benchmark::kMillisecond);

void BM_BuiltLevel(benchmark::State& state) {
  HeadlessGame game;
  const int level = static_cast<int>(state.range(0));
  StoreFullyBuilt(*game.app.records, level);
  LocalData::levelName = level;
  LocalData::gameInit = true;
  game.OpenMain();
  if (BuildingsManager::Instance() == nullptr) {
    state.SkipWithError("the station did not load");
    return;
  }
  RunSeconds(state, game, true);
}
BENCHMARK(BM_BuiltLevel)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dy
