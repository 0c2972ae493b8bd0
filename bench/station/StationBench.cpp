// What the station costs a frame and a purchase, in the headless game (no drawing): the main
// scene of the last level fully built, where every building loses integrity (every frame at one
// real second a frame, one frame in sixty at 60 frames a second) and the station record is saved
// once a second for it, beside a frame of an empty scene made with the same facilities and a
// frame of level 1 with nothing built; and one purchase of the first building of level 1.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/LocalData.h"
#include "core/SaveTable.h"
#include "platform/store/RecordStore.h"
#include "station/BuildController.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"
#include "support/BusyStation.h"
#include "support/HeadlessGame.h"

namespace dy {
namespace {

// One real second a frame: every completed building loses a point every frame, and every frame
// saves the station.
constexpr float kWearingFrame = 1.0f;

using bench::HeadlessGame;
using bench::kFrame;
using bench::StoreFullyBuilt;

int LastLevel() { return static_cast<int>(DataAssets().LevelNames().size()); }

void BM_EmptySceneFrame(benchmark::State& state) {
  HeadlessGame game;
  for (auto _ : state) game.app.Tick(kWearingFrame);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// The argument is frames per real second: at 1 every frame saves the station, at 60 (a phone's
// frame rate) one frame in sixty does.
void BM_FullyBuiltStationFrame(benchmark::State& state) {
  const float frame = 1.0f / static_cast<float>(state.range(0));
  HeadlessGame game;
  const int level = LastLevel();
  StoreFullyBuilt(*game.app.records, level);
  LocalData::levelName = level;
  game.OpenMain();
  BuildingsManager* station = BuildingsManager::Instance();
  if (station == nullptr || station->BuildList() == nullptr) {
    state.SkipWithError("the station did not load");
    return;
  }
  for (auto _ : state) game.app.Tick(frame);
  state.counters["buildings"] = station->BuildList()->GetChildCount();
}
BENCHMARK(BM_FullyBuiltStationFrame)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

// The main scene at the start of level 1 (nothing built, nothing wearing): what the rest of the
// scene (the UI's event pass, the managers' updates) costs a frame beside the station's wear.
void BM_UnbuiltMainFrame(benchmark::State& state) {
  HeadlessGame game;
  LocalData::levelName = 1;
  game.OpenMain();
  if (BuildingsManager::Instance() == nullptr) {
    state.SkipWithError("the station did not load");
    return;
  }
  for (auto _ : state) game.app.Tick(kFrame);
}
BENCHMARK(BM_UnbuiltMainFrame)->Unit(benchmark::kMicrosecond);

// One purchase of RoundBox_1's first level, the record and wallet put back between purchases
// (outside the timing), with the ghost copy it leaves taken away.
void BM_OnePurchase(benchmark::State& state) {
  HeadlessGame game;
  LocalData::levelName = 1;
  game.OpenMain();
  BuildingsManager* station = BuildingsManager::Instance();
  if (station == nullptr || station->BuildData().levelBuildData.empty()) {
    state.SkipWithError("the station did not load");
    return;
  }
  const BuildData fresh = station->BuildData();
  BuildInfo& first = station->BuildData().levelBuildData.front();
  for (auto _ : state) {
    state.PauseTiming();
    station->BuildData() = fresh;
    LocalData::money = 1000000;
    state.ResumeTiming();
    station->BuildBtnAddListener(first);
    state.PauseTiming();
    if (BuildController* building = station->GetCurBuild(first.id)) {
      if (Node* ghost = building->GetNode().FindChild("CreateTip")) Destroy(ghost);
    }
    game.app.scenes.FlushDestroys();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OnePurchase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dy
