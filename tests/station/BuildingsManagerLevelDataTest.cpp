// The station over the shipped Level1: its data asset, its model and the building, tip and effect
// templates, as a new player meets it and as a player who has built it all (with one building
// worn out) comes back to it.
#include <gtest/gtest.h>

#include "platform/prefab/PrefabLibrary.h"
#include "station/StationFixture.h"
#include "station/StationPrefabComponents.h"
#include "station/StationTemplates.h"

namespace dy {
namespace {

class ShippedLevel1 : public testing::StationWorld {
 protected:
  BuildData Asset() const { return DataAssets().LoadLevel(1).value(); }

  // The manager as "Main" makes it from the shipped data and templates.
  BuildingsManager& Make() {
    levelParent = &SceneRef().CreateNode("LevelParent");
    rig = &SceneRef().CreateNode("CameraRig");
    Node& sail = SceneRef().CreateNode("SailBtn");
    sail.SetActive(false);
    sailButton = &sail.AddComponent<Button>();
    marker = &SceneRef().CreateNode("NextLevel");
    marker->SetActive(false);
    Node& node = SceneRef().CreateNode("BuildingsManager");
    node.SetActive(false);
    auto& m = node.AddComponent<BuildingsManager>();
    m.levelData = {{"Level1", std::make_shared<const BuildData>(Asset())}};
    for (int n = 1; n <= 5; ++n) {
      const Node* model = testing::StationTemplates()->Get("levels/" + DataAssets::LevelName(n));
      if (model != nullptr) m.levelModels.push_back(model);
    }
    m.levelParent = levelParent->GetHandle();
    m.buildTipTemplate = testing::StationTemplates()->Get("effects/BuildTip");
    m.buildEffect = testing::StationTemplates()->Get("effects/BuildEffect");
    m.sailBtn = sailButton;
    m.nextLevel = marker->GetHandle();
    Hook(ports);
    manager = &m;
    LocalData::levelName = 1;
    node.SetActive(true);
    return m;
  }

  bool TipShown(const std::string& id) {
    const Node* tip = Building(id).GetNode().FindChild("Tip");
    for (int t = 0; t < tip->GetChildCount(); ++t) {
      if (tip->GetChild(t)->IsActiveSelf()) return true;
    }
    return false;
  }
};

TEST_F(ShippedLevel1, ANewPlayerMeetsOneBuildingToBuyAndNothingStanding) {
  const BuildData asset = Asset();
  BuildingsManager& m = Make();
  ASSERT_NE(m.BuildList(), nullptr);
  EXPECT_EQ(m.gameMaxLevel, 5);
  EXPECT_FALSE(m.isLastLevel);
  ASSERT_EQ(m.BuildList()->GetChildCount(), static_cast<int>(asset.levelBuildData.size()));
  int markers = 0;
  for (int i = 0; i < m.BuildList()->GetChildCount(); ++i) {
    auto* b = m.BuildList()->GetChild(i)->GetComponent<BuildController>();
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->Id());
    ASSERT_NE(b->GetBuildInfo(), nullptr);
    // Each node finds its own record, not the fallback.
    EXPECT_EQ(b->GetBuildInfo()->id, b->Id());
    for (int k = 1; k <= b->GetBuildInfo()->maxLevel; ++k) {
      EXPECT_FALSE(b->GetNode().FindChild(DataAssets::LevelName(k))->IsActiveSelf()) << k;
    }
    ASSERT_NE(b->fixCanvas.Get(), nullptr);
    EXPECT_FALSE(b->fixCanvas->IsActiveSelf());
    const Node* tip = b->GetNode().FindChild("Tip");
    for (int t = 0; t < tip->GetChildCount(); ++t) markers += tip->GetChild(t)->IsActiveSelf();
  }
  // 500 to start with buys the first building only; the others wait for it.
  EXPECT_EQ(markers, 1);
  EXPECT_TRUE(TipShown("RoundBox_1"));
  EXPECT_NEAR(LocalData::multiplier, 1.0f, 1e-6f);
  EXPECT_FALSE(sailButton->GetNode().IsActiveSelf());
  EXPECT_FALSE(app.records->Has("Level1"));
}

TEST_F(ShippedLevel1, AReturningPlayerFindsTheBuiltStationAndTheWornConverterAsksForRepair) {
  BuildData saved = Asset();
  float expected = 1.0f;
  for (BuildInfo& info : saved.levelBuildData) {
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
    if (info.id == "Converter_1") info.curHealth = 0;
    expected += static_cast<float>(IncomePoints(info, info.maxLevel)) / 100.0f;
  }
  ASSERT_TRUE(SaveRecord(*app.records, "Level1", saved));
  BuildingsManager& m = Make();
  EXPECT_NEAR(LocalData::multiplier, expected, 1e-5f);
  EXPECT_TRUE(sailButton->GetNode().IsActiveSelf());
  EXPECT_TRUE(marker->IsActiveSelf());
  EXPECT_EQ(ObjectPool::Instance().CountAlive("BuildTip"), 0);

  BuildController& converter = Building("Converter_1");
  EXPECT_EQ(m.Converter(), converter.GetNode().FindChild(DataAssets::LevelName(converter.GetBuildInfo()->maxLevel)));
  ASSERT_TRUE(converter.fixCanvas->IsActiveSelf());
  for (int i = 0; i < m.BuildList()->GetChildCount(); ++i) {
    auto* b = m.BuildList()->GetChild(i)->GetComponent<BuildController>();
    SCOPED_TRACE(b->Id());
    EXPECT_TRUE(b->isDone);
    EXPECT_TRUE(b->GetNode().FindChild(DataAssets::LevelName(b->GetBuildInfo()->maxLevel))->IsActiveSelf());
    EXPECT_EQ(b->fixCanvas->IsActiveSelf(), b == &converter);
  }

  // The shipped repair button sends a ship to the request.
  Button* fix = converter.fixCanvas->Find("Canvas/Btn")->GetComponent<Button>();
  ASSERT_NE(fix, nullptr);
  fix->onClick.Invoke();
  ASSERT_EQ(fixOrders.size(), 1u);
  EXPECT_EQ(fixOrders[0], converter.fixCanvas.Get());

  // Once the scene stands, the camera rig glides onto the centre of what is built.
  RunFor(0.5f, 0.25f);
  EXPECT_GT(glm::length(m.SpaceStationLength()), 1.0f);
  EXPECT_NEAR(glm::distance(rig->GetPosition(), m.SpaceStationCenter()), 0.0f, 1e-3f);
  // A second after load every sound building has lost a point, and the record says so.
  RunFor(0.5f, 0.25f);
  EXPECT_EQ(Stored(1)->levelBuildData[0].curHealth, saved.levelBuildData[0].maxHealth - 1);
}

}  // namespace
}  // namespace dy
