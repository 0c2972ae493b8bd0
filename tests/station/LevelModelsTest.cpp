// The shipped level models against the level data: records and building nodes find each other
// by id, and every level a record can buy has its model.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Node.h"
#include "station/BuildController.h"
#include "station/DataAssets.h"
#include "station/StationPrefabComponents.h"
#include "station/StationTemplates.h"

namespace dy {
namespace {

class LevelModels : public ::testing::TestWithParam<int> {
 protected:
  const Node* Model() const { return testing::StationTemplates()->Get("levels/" + DataAssets::LevelName(GetParam())); }
  // Returns a new record on each call. A level that does not load gives no buildings, and the id
  // comparison then fails for a model that has some.
  BuildData Data() const { return DataAssets().LoadLevel(GetParam()).value_or(BuildData{}); }
};

TEST_P(LevelModels, EveryBuildingNodeHasTheIdOfOneRecordAndEveryRecordItsNode) {
  const Node* model = Model();
  ASSERT_NE(model, nullptr) << "no model for level " << GetParam();
  std::vector<std::string> nodeIds;
  // Only direct children are visited, and each one must carry a BuildController, so a decoration
  // placed at this level of the model fails the test.
  for (int i = 0; i < model->GetChildCount(); ++i) {
    const auto* controller = model->GetChild(i)->GetComponent<BuildController>();
    ASSERT_NE(controller, nullptr) << "child " << model->GetChild(i)->GetName() << " is no building";
    nodeIds.push_back(controller->Id());
  }
  std::vector<std::string> recordIds;
  // Data() returns a temporary; naming its member directly in the loop header keeps the whole
  // record alive until the loop ends.
  for (const BuildInfo& b : Data().levelBuildData) recordIds.push_back(b.id);
  // Sorting both lists makes the order of nodes and records irrelevant while keeping duplicates,
  // so an id used by two nodes still shows as a difference.
  std::sort(nodeIds.begin(), nodeIds.end());
  std::sort(recordIds.begin(), recordIds.end());
  EXPECT_EQ(nodeIds, recordIds);
}

TEST_P(LevelModels, EveryLevelOfABuildingHasItsModel) {
  const Node* model = Model();
  ASSERT_NE(model, nullptr);
  for (const BuildInfo& b : Data().levelBuildData) {
    const Node* building = nullptr;
    for (int i = 0; i < model->GetChildCount(); ++i) {
      const auto* controller = model->GetChild(i)->GetComponent<BuildController>();
      if (controller != nullptr && controller->Id() == b.id) building = model->GetChild(i);
    }
    ASSERT_NE(building, nullptr) << b.id;
    for (int level = 1; level <= b.maxLevel; ++level) {
      const Node* levelModel = building->FindChild("Level" + std::to_string(level));
      ASSERT_NE(levelModel, nullptr) << b.id << " level " << level;
      if (b.isUnlockSpaceship) {
        // The position node is looked for under each level's model, not under the building itself.
        EXPECT_NE(levelModel->FindChild("NewSpaceshipPos"), nullptr) << b.id;
      }
    }
    // The model must also stop where the record does: with maxLevel 3, a child named Level4 fails.
    EXPECT_EQ(building->FindChild("Level" + std::to_string(b.maxLevel + 1)), nullptr) << b.id;
  }
}

// The end of Range is left out, so this runs levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, LevelModels, ::testing::Range(1, 6), [](const ::testing::TestParamInfo<int>& info) {
  return "Level" + std::to_string(info.param);
});

}  // namespace
}  // namespace dy
