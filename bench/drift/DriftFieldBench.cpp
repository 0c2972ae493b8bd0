// What the drift field costs a frame in the headless game (no drawing): the main scene of level 1
// with the field at its caps (8 meteorites, 3 wreckage pieces, 4 tanks) and every ship sent to
// collect, beside an empty scene's frame made with the same facilities, and the main scene with
// the field still empty (the tutorial not yet over).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/LocalData.h"
#include "drift/DriftController.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/store/RecordStore.h"
#include "support/BusyStation.h"
#include "support/HeadlessGame.h"

namespace dy {
namespace {

using bench::FillToCaps;
using bench::HeadlessGame;
using bench::kFrame;
using bench::SendIdleShips;

void BM_EmptySceneFrame(benchmark::State& state) {
  HeadlessGame game;
  for (auto _ : state) game.app.Tick(kFrame);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// The main scene while the tutorial runs: nothing spawns and taps are not looked at.
void BM_MainFrameEmptyField(benchmark::State& state) {
  HeadlessGame game;
  game.OpenMain();
  LocalData::gameInit = false;
  for (auto _ : state) game.app.Tick(kFrame);
}
BENCHMARK(BM_MainFrameEmptyField)->Unit(benchmark::kMicrosecond);

// The field at its caps with every ship collecting; refilled and re-sent outside the timing, so
// that each timed frame sees the full field.
void BM_MainFrameFieldAtCaps(benchmark::State& state) {
  HeadlessGame game;
  game.OpenMain();
  LocalData::gameInit = true;
  DriftManager* field = DriftManager::Instance();
  SpaceshipManager* fleet = SpaceshipManager::Instance();
  if (field == nullptr || fleet == nullptr || field->Kind(DriftType::Meteorite)->templates.empty()) {
    state.SkipWithError("the drift field or the fleet did not load");
    return;
  }
  field->SetIsWreckage(true);
  for (auto _ : state) {
    state.PauseTiming();
    FillToCaps(*field);
    SendIdleShips(*field, *fleet);
    state.ResumeTiming();
    game.app.Tick(kFrame);
  }
  state.counters["objects"] = static_cast<double>(field->DriftObjects().size());
  state.counters["ships"] = fleet->spaceshipParent ? fleet->spaceshipParent->GetChildCount() : 0;
}
BENCHMARK(BM_MainFrameFieldAtCaps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dy
