// Taps on the station's buildings, seen as the player sees them: on every level, at every stage of
// building it up, a tap where a building is drawn belongs to that building.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Session.h"
#include "core/SaveTable.h"
#include "e2e/SceneView.h"
#include "platform/app/App.h"
#include "platform/assets/AssetLocator.h"
#include "platform/calendar/DateTime.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreTestDir.h"
#include "station/BaseUtils.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"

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

// The game as the headless program runs it, in this process: one session for every level and
// stage, each opened by a restart over the records and preferences written for it, touched through
// the same input the program's scripts inject. Fifteen stages of a dozen taps would otherwise be
// thirty game starts and two hundred written and read state dumps.
class EveryBuildingTakesItsTap : public ::testing::TestWithParam<int> {
 protected:
  static constexpr float kFrame = 0.1f;

  void SetUp() override {
    AssetLocator::SetRoot(DY_ASSETS_DIR);
    Options options;
    options.headless = true;
    options.dt = kFrame;
    session = std::make_unique<Session>(options, dir.Path(), *DateTime::ParseIso8601("2026-12-22T10:00:00Z"), nullptr);
    session->Start();
  }
  void TearDown() override { session.reset(); }

  App& Game() { return session->GetApp(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) session->Tick(kFrame);
  }
  // Level `level` at `stage` from the boot scene on, as a player with the tutorial behind them and
  // money for everything finds it.
  void Open(int level, const BuildData& atStage) {
    Game().prefs->SetInt("GameInit", 1);
    // The day's sign-in is claimed, so that no calendar covers the station.
    Game().prefs->SetString("SignInTime", R"({"signInTime":"20261222","cumulativeNum":1})");
    Game().prefs->SetInt("Money", 100000000);
    Game().prefs->SetInt("LevelName", level);
    SaveRecord(*Game().records, DataAssets::LevelName(level), atStage);
    session->Restart();
    Frames(25);
  }
  void TapAt(glm::vec2 pixel) {
    Game().input->InjectPress(pixel);
    Frames(1);
    Game().input->InjectRelease(pixel);
    Frames(1);
  }
  // The building the quick-build panel is open for; empty when it is closed.
  static std::string PanelFor() {
    const BuildingsManager* station = BuildingsManager::Instance();
    const Node* panel = station != nullptr ? station->FastBuild() : nullptr;
    if (panel == nullptr || !panel->IsActiveSelf()) return {};
    return station->fastBuildInfo != nullptr ? station->fastBuildInfo->id : "?";
  }

  dy::testing::StoreTestDir dir;
  std::unique_ptr<Session> session;
};

// On every level and at every stage, a tap where a building is drawn is that building's: it opens
// the quick-build panel for it when it can be bought, and nothing when it is locked or complete;
// never a neighbour's panel (an unbuilt neighbour is only its pad), and nothing that only senses
// (the recycle point's triggers, the ships' flight gate) takes it instead.
TEST_P(EveryBuildingTakesItsTap, AtEveryStage) {
  const int levelNumber = GetParam();
  const std::string level = "Level" + std::to_string(levelNumber);
  const std::optional<BuildData> data = DataAssets().LoadLevel(levelNumber);
  ASSERT_TRUE(data.has_value());
  for (const Stage stage : {Stage::Unbuilt, Stage::FirstTwoBought, Stage::FarAlong}) {
    SCOPED_TRACE(StageName(stage));
    BuildData atStage = *data;
    PutAtStage(atStage, stage);
    Open(levelNumber, atStage);
    ASSERT_EQ(Game().scenes.GetActiveScene().GetName(), "Main");

    // Where each building is seen from the opening view.
    const nlohmann::json look = session->Dump();
    const std::optional<SceneView> view = SceneView::Of(look);
    ASSERT_TRUE(view.has_value());
    const std::vector<DrawnPart> parts = DrawnBuildingParts(look, level);
    const FreeScreen free = FreeScreen::Of(look);
    for (const BuildInfo& info : atStage.levelBuildData) {
      SCOPED_TRACE(info.id);
      const std::optional<glm::vec2> pixel = WhereSeen(info.id, parts, *view, free);
      EXPECT_TRUE(pixel.has_value()) << "nowhere to be seen";
      if (!pixel) continue;
      const BuildInfo* record = BaseUtils::GetBuildDataInfo(&BuildingsManager::Instance()->BuildData(), info.id);
      ASSERT_NE(record, nullptr);
      const bool opens = record->status == BuildStatus::Upgrade || record->status == BuildStatus::Poor;
      TapAt(*pixel);
      EXPECT_EQ(PanelFor(), opens ? info.id : "") << "tapped at " << pixel->x << ", " << pixel->y;
      if (PanelFor().empty()) continue;
      // Closed as a player closes it, once the tap that opened it can no longer close it.
      Frames(3);
      const std::optional<glm::vec2> close =
          session->ScreenPositionOf(*Game().scenes.GetActiveScene().Find("Canvas/FastBuild/Close"));
      ASSERT_TRUE(close.has_value());
      TapAt(*close);
      ASSERT_EQ(PanelFor(), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryBuildingTakesItsTap, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace dy::e2e
