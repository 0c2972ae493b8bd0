#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "station/BuildListFixture.h"

namespace dy {
namespace {

using testing::Building;
using testing::ThreeBuildings;

constexpr float kFrame = 1.0f / 60.0f;

class QuickBuildPanel : public testing::BuildListFixture {};

// Counts the copies of it that came alive.
class AwakeCounter : public Behaviour<AwakeCounter> {
 public:
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

// The tap that opens the panel must not close it: for 0.2 s of game time a close is ignored.
TEST_F(QuickBuildPanel, ACloseWithinTheFirstTwoTenthsOfASecondIsIgnored) {
  struct Case {
    int frames;
    bool closes;
  } cases[] = {{0, false}, {6, false}, {11, false}, {13, true}, {30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    MakeStation(ThreeBuildings(), 1000);
    Station().OpenFastBuild(Controller("RoundBox_1"));
    EXPECT_TRUE(Panel().IsActiveSelf());
    EXPECT_TRUE(Station().isOpenFast);
    Frames(c.frames, kFrame);
    calls.clear();

    Station().CloseFastBuild();

    EXPECT_EQ(Panel().IsActiveSelf(), !c.closes);
    EXPECT_EQ(calls, c.closes ? std::vector<std::string>{"check"} : std::vector<std::string>{});
    ResetStation();
  }
}

TEST_F(QuickBuildPanel, OpeningAgainRestartsTheGuard) {
  MakeStation(ThreeBuildings(), 1000);
  Station().OpenFastBuild(Controller("RoundBox_1"));
  Frames(9, kFrame);  // 0.15 s
  Station().OpenFastBuild(Controller("Connector_1"));
  Frames(6, kFrame);  // 0.25 s after the first opening, 0.1 s after the second
  Station().CloseFastBuild();
  EXPECT_TRUE(Panel().IsActiveSelf());
  Frames(7, kFrame);
  Station().CloseFastBuild();
  EXPECT_FALSE(Panel().IsActiveSelf());
}

TEST_F(QuickBuildPanel, ThePanelShowsTheBuildingItWasOpenedFor) {
  BuildData data = ThreeBuildings();
  data.levelBuildData[0].curLevel = 1;
  MakeStation(data, 150);
  struct Case {
    const char* id;
    const char* name;
    const char* icon;
    const char* income;
    const char* price;
    bool pressable;
  } cases[] = {{"RoundBox_1", "build_name_roundBox", "Icon_RoundBox", "+20%", "200", false},
               {"Connector_1", "build_name_connector", "Icon_Connector", "+10%", "150", true},
               {"Ring_1", "build_name_ring", "Icon_Ring", "+10%", "400", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Station().OpenFastBuild(Controller(c.id));
    EXPECT_EQ(Station().fastBuildInfo, &Record(c.id));
    EXPECT_EQ(TermAt(Panel(), "Item/Name"), c.name);
    EXPECT_EQ(TermAt(Panel(), "Item/Description"), std::string(c.name).replace(6, 4, "describe"));
    EXPECT_EQ(SpriteAt(Panel(), "Item/Icon/Image"), c.icon);
    EXPECT_EQ(TextAt(Panel(), "Item/Income/Text"), c.income);
    EXPECT_EQ(TextAt(Panel(), "Item/BuildBtn/Price"), c.price);
    EXPECT_EQ(PanelButton().interactable, c.pressable);
    EXPECT_EQ(PanelButton().onClick.GetListenerCount(), 1);
  }
}

TEST_F(QuickBuildPanel, BuyingFromThePanelClosesItAtOnceThenBuys) {
  MakeStation(ThreeBuildings(), 1000);
  Station().OpenFastBuild(Controller("RoundBox_1"));
  ASSERT_TRUE(Station().isOpenFast);
  calls.clear();

  ASSERT_TRUE(Press(PanelButton()));

  EXPECT_FALSE(Station().isOpenFast);
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_EQ(Record("RoundBox_1").curLevel, 1);
  ASSERT_GE(calls.size(), 3u);
  // The close's check sound, then the purchase's own.
  EXPECT_EQ(calls[0], "check");
  EXPECT_EQ(calls[1], "check");
  EXPECT_EQ(calls[2], "money -100");
  // Opened again, it offers the following level at the price the row shows.
  Frames(20, kFrame);
  Station().OpenFastBuild(Controller("RoundBox_1"));
  EXPECT_EQ(TextAt(Panel(), "Item/BuildBtn/Price"), "200");
  EXPECT_EQ(TextAt(Row("RoundBox_1").GetNode(), "BuildBtn/Price"), "200");
  EXPECT_EQ(TextAt(Panel(), "Item/Income/Text"), "+20%");
}

// A purchase from the list behind an open panel must not leave the panel offering the new level
// at the old price.
TEST_F(QuickBuildPanel, APurchaseFromTheListRefreshesAnOpenPanelForTheSameBuilding) {
  MakeStation(ThreeBuildings(), 1000);
  Station().OpenFastBuild(Controller("RoundBox_1"));
  ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
  EXPECT_TRUE(Panel().IsActiveSelf());
  EXPECT_EQ(TextAt(Panel(), "Item/BuildBtn/Price"), "200");
  EXPECT_EQ(TextAt(Panel(), "Item/Income/Text"), "+20%");
  EXPECT_TRUE(PanelButton().interactable);
}

// The panel follows every purchase made behind it: it shows what its building offers next, or
// closes when its building offers nothing more to buy now (complete, or waiting for another one),
// even within the guard that keeps the opening tap from closing it.
TEST_F(QuickBuildPanel, AnOpenPanelFollowsEveryPurchaseFromTheList) {
  struct Case {
    const char* name;
    const char* openedFor;
    std::vector<const char*> bought;  // from the list, in this order
    int money;
    bool open;
    const char* price;  // while open
    bool pressable;
  } cases[] = {
      {"the next level", "RoundBox_1", {"RoundBox_1"}, 1000, true, "200", true},
      {"the next level, too dear now", "RoundBox_1", {"RoundBox_1"}, 250, true, "200", false},
      {"to its last level", "RoundBox_1", {"RoundBox_1", "RoundBox_1", "RoundBox_1"}, 1000, false, nullptr, false},
      {"its only level", "Ring_1", {"Ring_1"}, 1000, false, nullptr, false},
      {"to a level that waits for another building", "Connector_1", {"Connector_1"}, 1000, false, nullptr, false},
      {"another building", "Connector_1", {"RoundBox_1"}, 1000, true, "150", true},
      {"another building, leaving too little", "Connector_1", {"RoundBox_1"}, 200, true, "150", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildData data = ThreeBuildings();
    // Connector_1's second level waits for RoundBox_1's second.
    data.levelBuildData[1].unlockCondition[1] = BuildUnlockCondition{"RoundBox_1", 2, BuildName::RoundBox};
    MakeStation(data, c.money);
    Station().OpenFastBuild(Controller(c.openedFor));
    for (const char* id : c.bought) ASSERT_TRUE(Press(BuyButton(Row(id)))) << id;
    EXPECT_EQ(Panel().IsActiveSelf(), c.open);
    if (c.open) {
      EXPECT_EQ(TextAt(Panel(), "Item/BuildBtn/Price"), c.price);
      EXPECT_EQ(PanelButton().interactable, c.pressable);
    }
    ResetStation();
  }
}

// Sailing away leaves no panel standing over the next level's loading, guard or not.
TEST_F(QuickBuildPanel, ASailClosesThePanel) {
  for (const int frames : {0, 30}) {
    SCOPED_TRACE(frames);
    MakeStation(ThreeBuildings(), 1000);
    Station().OpenFastBuild(Controller("RoundBox_1"));
    Frames(frames, kFrame);
    Station().SpaceStationSail();
    EXPECT_FALSE(Panel().IsActiveSelf());
    ResetStation();
  }
}

TEST_F(QuickBuildPanel, TheBuyButtonFollowsTheBalanceWhileOpen) {
  MakeStation(ThreeBuildings(), 100);
  Station().OpenFastBuild(Controller("Ring_1"));
  struct Step {
    int change;
    bool pressable;
  } steps[] = {{0, false}, {299, false}, {1, true}, {-1, false}, {+5000, true}};
  for (const Step& s : steps) {
    if (s.change != 0) LocalData::HandleMoney(s.change);
    SCOPED_TRACE(LocalData::money);
    EXPECT_EQ(PanelButton().interactable, s.pressable);
    EXPECT_EQ(TextAt(Panel(), "Item/BuildBtn/Price"), "400");
  }
  ASSERT_TRUE(Press(PanelButton()));
  EXPECT_EQ(Record("Ring_1").status, BuildStatus::Done);
  EXPECT_FALSE(PanelButton().interactable) << "the panel's building is complete";
}

TEST_F(QuickBuildPanel, OpeningForAnotherBuildingRebindsTheButton) {
  MakeStation(ThreeBuildings(), 1000);
  Station().OpenFastBuild(Controller("RoundBox_1"));
  Station().OpenFastBuild(Controller("Connector_1"));
  EXPECT_EQ(PanelButton().onClick.GetListenerCount(), 1);

  ASSERT_TRUE(Press(PanelButton()));

  EXPECT_EQ(Record("RoundBox_1").curLevel, 0);
  EXPECT_EQ(Record("Connector_1").curLevel, 1);
  EXPECT_EQ(LocalData::money, 850);
}

TEST_F(QuickBuildPanel, TheBadgeCountsWhatCanBeBoughtNow) {
  struct Case {
    int money;
    bool shown;
    const char* text;
  } cases[] = {{99, false, nullptr}, {100, true, "1"}, {150, true, "2"}, {400, true, "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    MakeStation(ThreeBuildings(), c.money);
    EXPECT_EQ(Badge().IsActiveSelf(), c.shown);
    if (c.text != nullptr) {
      EXPECT_EQ(TextAt(Badge(), "Text"), c.text);
    }
    ResetStation();
  }
}

// At a purchase the new level's model is copied beside it in the ghost material, slightly smaller.
TEST_F(QuickBuildPanel, APurchaseLeavesAGhostCopyOfTheNewLevel) {
  MakeStation(ThreeBuildings(), 1000);
  Node& building = Controller("RoundBox_1").GetNode();
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
    const Node& model = *building.FindChild("Level" + std::to_string(level));
    const Node* ghost = building.FindChild("CreateTip", level - 1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->IsActiveSelf());
    EXPECT_EQ(ghost->GetLocalPosition(), model.GetLocalPosition());
    EXPECT_EQ(ghost->GetLocalScale(), glm::vec3(0.99f));
    const auto copies = ghost->GetComponentsInChildren<MeshRenderer>(true);
    const auto originals = model.GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(copies.size(), originals.size());
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i]->GetMaterialCount(), originals[i]->GetMaterialCount());
      for (const auto& material : copies[i]->GetSharedMaterials()) EXPECT_EQ(material, ghostMaterial);
      for (const auto& material : originals[i]->GetSharedMaterials()) EXPECT_NE(material, ghostMaterial);
    }
  }
  EXPECT_EQ(building.FindChild("CreateTip", 2), nullptr);
}

// The ghost is a picture of the level and nothing more: a level model that works (a converter's
// behaviour, its trigger, the world-space canvas with its collect button) is copied without any
// of it, so the ghost catches nothing, takes no tap and never comes alive.
TEST_F(QuickBuildPanel, TheGhostCopyIsOnlyAPicture) {
  MakeStation(ThreeBuildings(), 1000);
  Node& building = Controller("RoundBox_1").GetNode();
  Node& model = *building.FindChild("Level1");
  model.AddComponent<BoxCollider>().isTrigger = true;
  model.AddComponent<AwakeCounter>();
  Node& canvas = model.CreateChild("Canvas");
  canvas.AddComponent<RectTransform>().SetSizeDelta({100, 100});
  canvas.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  Node& btn = canvas.CreateChild("Btn");
  btn.AddComponent<RectTransform>().SetSizeDelta({100, 100});
  btn.AddComponent<Image>();
  btn.AddComponent<Button>();
  AwakeCounter::awakes = 0;

  ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
  Frames(2, kFrame);

  const Node* ghost = building.FindChild("CreateTip");
  ASSERT_NE(ghost, nullptr);
  ASSERT_TRUE(ghost->IsActiveInHierarchy());
  EXPECT_EQ(AwakeCounter::awakes, 0);
  std::vector<std::string> kinds;
  std::vector<const Node*> walk = {ghost};
  while (!walk.empty()) {
    const Node* n = walk.back();
    walk.pop_back();
    for (const auto& component : n->GetComponents()) {
      if (dynamic_cast<const MeshRenderer*>(component.get()) != nullptr) continue;
      kinds.push_back(n->GetName() + ": " + component->TypeName());
    }
    for (int i = 0; i < n->GetChildCount(); ++i) walk.push_back(n->GetChild(i));
  }
  EXPECT_EQ(kinds, std::vector<std::string>{});
  // The picture is whole: every drawn part of the level is there, in the ghost material.
  const auto copies = ghost->GetComponentsInChildren<MeshRenderer>(true);
  ASSERT_EQ(copies.size(), model.GetComponentsInChildren<MeshRenderer>(true).size());
  for (const MeshRenderer* copy : copies) {
    for (const auto& material : copy->GetSharedMaterials()) EXPECT_EQ(material, ghostMaterial);
  }
  EXPECT_EQ(ghost->FindChild("Part")->GetLocalPosition(), model.FindChild("Part")->GetLocalPosition());
}

}  // namespace
}  // namespace dy
