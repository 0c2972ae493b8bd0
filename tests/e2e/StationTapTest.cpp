// Taps on the station's buildings, seen as the player sees them: on every level, at every stage of
// building it up, a tap where a building is drawn belongs to that building.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/LevelRecord.h"
#include "e2e/SceneView.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

// The states a player passes through: nothing built yet (only the pads show, every one open), the
// first two bought once with the rest still locked as a fresh level has them, and far along, with
// buildings one level short of complete, half way and complete side by side.
enum class Stage { Unbuilt, FirstTwoBought, FarAlong };

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Unbuilt:
      return "unbuilt";
    case Stage::FirstTwoBought:
      return "first two bought";
    case Stage::FarAlong:
      return "far along";
  }
  return "?";
}

// The levels of the buildings at `stage`, in the data's order.
std::vector<int> LevelsAt(const BuildData& data, Stage stage) {
  std::vector<int> levels;
  for (const BuildInfo& b : data.levelBuildData) {
    const int index = static_cast<int>(levels.size());
    int level = 0;
    if (stage == Stage::FirstTwoBought) level = index < 2 ? 1 : 0;
    if (stage == Stage::FarAlong)
      level = index % 3 == 0 ? b.maxLevel - 1 : index % 3 == 1 ? (b.maxLevel + 1) / 2 : b.maxLevel;
    levels.push_back(std::min(level, b.maxLevel));
  }
  return levels;
}

// Each building put at its level at `stage`: complete when bought out; otherwise open, except when
// the first two are bought, where a building whose next level waits for another one not yet built
// far enough is locked, as play leaves it.
void PutAtStage(BuildData& data, Stage stage) {
  const std::vector<int> levels = LevelsAt(data, stage);
  std::map<std::string, int> levelOf;
  for (std::size_t i = 0; i < levels.size(); ++i) levelOf[data.levelBuildData[i].id] = levels[i];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    BuildInfo& b = data.levelBuildData[i];
    b.curLevel = levels[i];
    b.status = b.curLevel >= b.maxLevel ? BuildStatus::Done : BuildStatus::Upgrade;
    if (stage != Stage::FirstTwoBought || b.status == BuildStatus::Done) continue;
    const auto at = static_cast<std::size_t>(b.curLevel);
    if (at >= b.unlockCondition.size()) continue;
    const BuildUnlockCondition& waitsFor = b.unlockCondition[at];
    const auto other = levelOf.find(waitsFor.id);
    if (other != levelOf.end() && other->second < waitsFor.unlockLevel) b.status = BuildStatus::Lock;
  }
}

// The tip markers bob up and down by this much about their rest; seen at one moment, a marker may
// lie anywhere twice as far up or down a moment later.
constexpr float kMarkerBob = 0.25f;

// The parts with every tip marker's part grown to the upright box it sweeps while it bobs.
std::vector<DrawnPart> WithMarkersSwept(std::vector<DrawnPart> parts) {
  for (DrawnPart& part : parts) {
    if (!part.underTip) continue;
    glm::vec3 half(0.0f);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) half[row] += std::abs(part.axes[col][row]) * part.extents[col];
    }
    part.axes = glm::mat3(1.0f);
    part.extents = half + glm::vec3(0.0f, 2.0f * kMarkerBob, 0.0f);
  }
  return parts;
}

// A pixel where the player sees `id`, wherever the markers are in their bob, and nothing of the
// UI: its drawn centre when that shows it, else the middle of one of its parts, largest on screen
// first (the marker aside).
std::optional<glm::vec2> WhereSeen(const std::string& id, const std::vector<DrawnPart>& parts, const SceneView& view,
                                   const FreeScreen& free) {
  const std::vector<DrawnPart> swept = WithMarkersSwept(parts);
  std::vector<const DrawnPart*> own;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const DrawnPart& part : parts) {
    if (part.building != id) continue;
    own.push_back(&part);
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const glm::vec3 p = part.center + part.axes * (corner * part.extents);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (own.empty()) return std::nullopt;
  std::sort(own.begin(), own.end(),
            [&view](const DrawnPart* a, const DrawnPart* b) { return a->ScreenArea(view) > b->ScreenArea(view); });
  std::vector<glm::vec3> candidates = {(lo + hi) * 0.5f};
  for (const DrawnPart* part : own) {
    if (!part->underTip) candidates.push_back(part->center);
  }
  for (const glm::vec3& c : candidates) {
    const std::optional<glm::vec2> pixel = view.Project(c);
    if (!pixel || !free.Contains(*pixel)) continue;
    if (BuildingSeenAt(parts, view, *pixel) == id && BuildingSeenAt(swept, view, *pixel) == id) return pixel;
  }
  return std::nullopt;
}

class EveryBuildingTakesItsTap : public ::testing::TestWithParam<int> {};

// On every level and at every stage, a tap where a building is drawn is that building's: it opens
// the quick-build panel for it when it can be bought, and nothing when it is locked or complete;
// never a neighbour's panel (an unbuilt neighbour is only its pad), and nothing that only senses
// (the recycle point's triggers, the ships' flight gate) takes it instead.
TEST_P(EveryBuildingTakesItsTap, AtEveryStage) {
  const int levelNumber = GetParam();
  const std::string level = "Level" + std::to_string(levelNumber);
  const std::optional<BuildData> data = DataAssets().LoadLevel(levelNumber);
  ASSERT_TRUE(data.has_value());
  const std::string start = "set-int GameInit 1\nset-int Money 100000000\nset-int LevelName " +
                            std::to_string(levelNumber) + "\n" + kIntoMain;
  for (const Stage stage : {Stage::Unbuilt, Stage::FirstTwoBought, Stage::FarAlong}) {
    SCOPED_TRACE(StageName(stage));
    GameRun game;
    BuildData atStage = *data;
    PutAtStage(atStage, stage);
    std::size_t next = 0;
    StoreLevelRecord(game, levelNumber, [&](BuildInfo& b) { b = atStage.levelBuildData[next++]; });

    // Where each building is seen from the opening view, and whether it can be bought.
    // Coarse frames: the opening and the taps need no finer steps, and the runs stay short.
    const std::vector<std::string> coarse = {"--dt", "0.1"};
    const RunResult look = game.Run(start, coarse);
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const std::optional<SceneView> view = SceneView::Of(look.dump);
    ASSERT_TRUE(view.has_value());
    const std::vector<DrawnPart> parts = DrawnBuildingParts(look.dump, level);
    const FreeScreen free = FreeScreen::Of(look.dump);
    struct Tap {
      std::string id;
      glm::vec2 pixel;
      bool opens;
      std::string file;
    };
    std::vector<Tap> taps;
    for (const BuildInfo& info : data->levelBuildData) {
      const std::optional<glm::vec2> pixel = WhereSeen(info.id, parts, *view, free);
      EXPECT_TRUE(pixel.has_value()) << info.id << " is nowhere to be seen";
      if (!pixel) continue;
      const nlohmann::json* building = Building(look.dump, level, info.id);
      ASSERT_NE(building, nullptr) << info.id;
      const int status = (*building)["status"];
      const bool opens =
          status == static_cast<int>(BuildStatus::Upgrade) || status == static_cast<int>(BuildStatus::Poor);
      taps.push_back({info.id, *pixel, opens, (game.WorkDir() / (info.id + ".json")).string()});
    }

    // Each tap in turn, the panel closed again after each one that opened it.
    std::string script = start;
    for (const Tap& t : taps) {
      script += "tap-at " + std::to_string(t.pixel.x) + " " + std::to_string(t.pixel.y) + "\ndump " + t.file + "\n";
      if (t.opens) script += "wait 0.25\ntap Canvas/FastBuild/Close\n";
    }
    const RunResult r = game.Run(script, coarse);
    for (const Tap& t : taps) {
      SCOPED_TRACE(t.id);
      if (!std::filesystem::exists(t.file)) break;  // the run stopped at a close: that tap opened nothing
      const nlohmann::json dump = ReadDumpFile(t.file);
      // Seen at the moment of the tap as it was foreseen.
      const std::optional<SceneView> now = SceneView::Of(dump);
      ASSERT_TRUE(now.has_value());
      EXPECT_EQ(BuildingSeenAt(DrawnBuildingParts(dump, level), *now, t.pixel), t.id);
      const nlohmann::json* station = Manager(dump, "BuildingsManager");
      ASSERT_NE(station, nullptr);
      EXPECT_EQ((*station)["fastBuildOpen"].get<bool>(), t.opens);
      if (t.opens) {
        EXPECT_EQ((*station)["fastBuildFor"], t.id);
      }
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryBuildingTakesItsTap, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace dy::e2e
