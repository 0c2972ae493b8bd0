/*
 * Times the prefab library at two jobs: copying a loaded template tree into a scene, and reading a
 * folder of JSON templates, once for a generated station and once for the shipped prefabs. Station
 * writes its files to a temporary folder, loads them and deletes the folder when it goes; one
 * benchmark copies from its library, another reads its files again through fresh libraries.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

// A building like the game's: a button canvas, a tip, and five levels of a few primitives each.
std::string BuildingJson() {
  std::string levels;
  for (int level = 1; level <= 5; ++level) {
    std::string parts;
    for (int part = 0; part < 6; ++part) {
      if (part > 0) parts += ",";
      // Part 2, for example, becomes "P2" at [0, 2, 0], so the six boxes stack upwards.
      parts += R"({"name": "P)" + std::to_string(part) + R"(", "position": [0, )" + std::to_string(part) +
               R"(, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "hull"}]})";
    }
    // Level 1 takes no comma here because the Tip entry in the text below already ends with one.
    if (level > 1) levels += ",";
    levels += R"({"name": "Level)" + std::to_string(level) + R"(", "active": false, "children": [)" + parts + "]}";
  }
  return R"({"children": [
    {"name": "Fix", "active": false, "children": [{"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "world"}, {"type": "RectTransform"}],
      "children": [{"name": "Btn", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "ButtonGreen"}, {"type": "Button"}]}]}]},
    {"name": "Tip", "components": [{"type": "BoxCollider", "isTrigger": true}]},)" +
         levels + "]}";
}

struct Station {
  Station() {
    // The name is fixed for the process, so two Stations alive together would share the folder and
    // the first to go would delete the other's files.
    root = std::filesystem::temp_directory_path() / ("dy_prefab_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "buildings");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before Load reads them.
    std::ofstream(root / "materials.json") << R"({"hull": {"color": [0.8, 0.8, 0.9]}})";
    std::ofstream(root / "buildings" / "Block.json") << BuildingJson();
    std::string children;
    for (int i = 0; i < 40; ++i) {
      if (i > 0) children += ",";
      // The template is named by its path under root without the extension, matching
      // buildings/Block.json above.
      children += R"({"template": "buildings/Block", "name": "B)" + std::to_string(i) + R"(", "position": [)" +
                  std::to_string(i * 3) + ", 0, 0]}";
    }
    std::ofstream(root / "Station.json") << R"({"children": [)" + children + "]}";
    Log::SetQuiet(true);
    library.Load(root);
  }
  ~Station() { std::filesystem::remove_all(root); }
  std::filesystem::path root;
  PrefabLibrary library;
};

void BM_InstantiateStation(benchmark::State& state) {
  Station station;
  // The constructor does not look at Load's result, so a failed load is caught here.
  if (!station.library.Has("Station")) {
    state.SkipWithError("the station template did not load");
    return;
  }
  SceneManager scenes{nullptr};
  for (auto _ : state) {
    Node* copy = station.library.Instantiate(scenes.GetActiveScene(), "Station");
    benchmark::DoNotOptimize(copy);
    Destroy(copy);
    // Flushed in every iteration so that destroyed copies do not pile up; the teardown is
    // therefore part of the measured time.
    scenes.FlushDestroys();
  }
}
BENCHMARK(BM_InstantiateStation)->Unit(benchmark::kMillisecond);

void BM_LoadStationFolder(benchmark::State& state) {
  Station station;
  for (auto _ : state) {
    // A new library each time makes every iteration a first load; the fixture's own load lies
    // outside the timing.
    PrefabLibrary library;
    benchmark::DoNotOptimize(library.Load(station.root));
  }
}
BENCHMARK(BM_LoadStationFolder)->Unit(benchmark::kMillisecond);

void BM_LoadShippedTemplates(benchmark::State& state) {
  Log::SetQuiet(true);
  const auto root = AssetLocator::Root() / "prefabs";
  for (auto _ : state) {
    PrefabLibrary library;
    library.SetSkipUnknownComponents(true);
    benchmark::DoNotOptimize(library.Load(root));
  }
}
BENCHMARK(BM_LoadShippedTemplates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dy
