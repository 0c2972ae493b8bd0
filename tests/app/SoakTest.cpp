// A long stretch of play in one process, under the sanitizers in the test suite: the autoplay
// plays an hour (DY_SOAK_HOURS sets another length; `make soak` plays a day), and every minute of
// the player's time the game must hold together: the node count stays bounded (pools reuse what
// they make), money is never negative, the level never goes back, and a kill and restart at a
// random moment starts again from exactly what was stored. LeakSanitizer looks at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

#include "app/Gestures.h"
#include "app/Options.h"
#include "app/Session.h"
#include "app/autoplay/Autoplay.h"
#include "core/LocalData.h"
#include "platform/calendar/DateTime.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"

namespace dy {
namespace {

// The most nodes the loaded scenes may hold: the largest station (about 2,700 nodes on its level's
// first look) with its ghosts of buildings under way, every ship, the coins in flight and the drift
// field at its fullest came to under 4,000 in a day of play. A pool that made new drift objects
// instead of reusing its own (ten nodes each, several a minute) passes it within the hour.
constexpr int kMaxNodes = 5000;
// The drift field's objects, drifting or idle in their pool: the field held at most 14 at once in
// a day of play. A pool that stopped reusing them went past 100 within half an hour.
constexpr int kMaxDriftObjects = 40;

double SoakHours() {
  const char* hours = std::getenv("DY_SOAK_HOURS");
  return hours != nullptr ? std::max(0.1, std::atof(hours)) : 1.0;
}

struct NodeCount {
  int all = 0;
  // The drift field's objects, drifting or waiting in their pool.
  int drift = 0;
};

NodeCount CountNodes(App& app) {
  NodeCount n;
  for (Scene* scene : app.scenes.GetLoadedScenes()) {
    scene->ForEachNode([&n](Node& node) {
      ++n.all;
      const std::string& tag = node.GetTag();
      if (tag == "Meteorite" || tag == "Wreckage" || tag == "MaterialTank" || tag == "MeteoriteStack") ++n.drift;
    });
  }
  return n;
}

// Everything the save holds.
nlohmann::json Stored(App& app) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : app.prefs->Entries())
    out["prefs"][e.key] = e.kind == PreferenceStore::Kind::Int ? nlohmann::json(e.intValue) : nlohmann::json(e.text);
  for (const auto& e : app.records->Entries())
    out["records"][e.key] = e.record ? *e.record : nlohmann::json(e.unreadable);
  return out;
}

int StoredInt(const nlohmann::json& stored, const char* key, int fallback) {
  return stored.contains("prefs") && stored["prefs"].contains(key) && stored["prefs"][key].is_number_integer()
             ? stored["prefs"][key].get<int>()
             : fallback;
}

TEST(SoakTest, HoursOfPlayHoldTogether) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driftyard-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Log::SetQuiet(true);
  Options options;
  options.headless = true;
  options.dataDir = dir.string();
  options.dt = 1.0 / 30.0;
  Session session(options, dir, *DateTime::ParseIso8601("2026-12-21T10:00:00Z"), nullptr);
  session.Start();
  Gestures fingers(session, options.dt);
  const int minutes = static_cast<int>(SoakHours() * 60.0);
  AutoplaySettings settings;
  settings.seed = 11;
  settings.limit = minutes * 60.0 + 60.0;
  settings.keepPlaying = true;
  Autoplay player(session, fingers, settings);

  std::mt19937_64 random(5);
  std::uniform_int_distribution<int> gap(5, 40);
  int nextRestart = gap(random);
  int restarts = 0;
  int level = 1;
  int peakNodes = 0;
  int peakDrift = 0;
  int lowestMoney = LocalData::money;
  // The node count at each level's first look.
  std::map<int, int> levelStart;
  for (int minute = 1; minute <= minutes; ++minute) {
    player.RunUntil(minute * 60.0);
    App& app = session.GetApp();
    const NodeCount count = CountNodes(app);
    const int nodes = count.all;
    levelStart.try_emplace(LocalData::levelName, nodes);
    peakNodes = std::max(peakNodes, nodes);
    peakDrift = std::max(peakDrift, count.drift);
    lowestMoney = std::min(lowestMoney, LocalData::money);
    ASSERT_LE(nodes, kMaxNodes) << "minute " << minute;
    ASSERT_LE(count.drift, kMaxDriftObjects) << "minute " << minute;
    ASSERT_GE(LocalData::money, 0) << "minute " << minute;
    ASSERT_GE(StoredInt(Stored(app), "Money", 0), 0) << "minute " << minute;
    ASSERT_GE(LocalData::levelName, level) << "minute " << minute;
    level = LocalData::levelName;
    if (minute != nextRestart) continue;

    // Killed at this moment and started again: the new game opens the same save and carries on
    // from it once the main scene is up.
    nextRestart = minute + gap(random);
    ++restarts;
    const nlohmann::json before = Stored(app);
    session.Restart();
    ASSERT_EQ(Stored(session.GetApp()), before) << "minute " << minute;
    for (int frame = 0; frame < 30 * 30 && session.GetApp().scenes.GetActiveScene().GetName() != "Main"; ++frame)
      fingers.Frames(1);
    fingers.Frames(1);
    ASSERT_EQ(session.GetApp().scenes.GetActiveScene().GetName(), "Main") << "minute " << minute;
    EXPECT_EQ(LocalData::money, StoredInt(before, "Money", 500)) << "minute " << minute;
    EXPECT_EQ(LocalData::levelName, StoredInt(before, "LevelName", 1)) << "minute " << minute;
    const std::string station = "Level" + std::to_string(LocalData::levelName);
    if (before["records"].contains(station)) {
      EXPECT_EQ(Stored(session.GetApp())["records"][station], before["records"][station]) << "minute " << minute;
    }
  }
  std::printf(
      "soak: %d minutes of play checked, %d restarts, level %d reached, %d nodes at most (%d drift objects), "
      "lowest money %d\n",
      minutes, restarts, level, peakNodes, peakDrift, lowestMoney);
  for (const auto& [lvl, nodes] : levelStart) std::printf("soak: level %d opened with %d nodes\n", lvl, nodes);
  EXPECT_GT(restarts, 0);
  session.Kill();
  std::filesystem::remove_all(dir);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace dy
