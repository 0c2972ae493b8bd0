// Whole frames of the headless game at the default step, as the autoplay, the balance runs and
// the soak see them: an idle level 1 (nothing built), level 1 fully built and level 5 fully
// built, the built ones with every building wearing, the drift field at its caps and every ship
// out collecting. Each timed iteration is one game second (60 frames); between seconds the field
// is topped up and idle ships are sent out again, outside the timing. The counters give the cost
// of one frame, the game seconds run per wall second, and the share of frames in which the UI tree
// or a UI rectangle changed (those frames redo the UI's walk and layout).
#include <benchmark/benchmark.h>

#include <optional>

#include "core/LocalData.h"
#include "platform/ui/RectTransform.h"
#include "station/BuildingsManager.h"
#include "support/BusyStation.h"
#include "support/HeadlessGame.h"

namespace dy {
namespace {

using bench::HeadlessGame;
using bench::kFrame;
using bench::StoreFullyBuilt;

constexpr int kFramesPerIteration = 60;

// Runs game seconds as long as the benchmark asks, the field kept busy when `busy`.
void RunSeconds(benchmark::State& state, HeadlessGame& game, bool busy) {
  DriftManager* field = DriftManager::Instance();
  SpaceshipManager* fleet = SpaceshipManager::Instance();
  if (busy && !bench::KeepBusy()) {
    state.SkipWithError("the drift field or the fleet did not load");
    return;
  }
  double treeChanges = 0, rectChanges = 0;
  for (auto _ : state) {
    if (busy) {
      state.PauseTiming();
      bench::KeepBusy();
      state.ResumeTiming();
    }
    for (int i = 0; i < kFramesPerIteration; ++i) {
      const unsigned t = Node::WatchedTreeVersion(), r = RectTransform::RectVersion();
      game.app.Tick(kFrame);
      treeChanges += Node::WatchedTreeVersion() != t;
      rectChanges += RectTransform::RectVersion() != r;
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
  state.counters["tree_change_frames"] = treeChanges / frames;
  state.counters["rect_change_frames"] = rectChanges / frames;
  state.counters["us_per_frame"] =
      benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
