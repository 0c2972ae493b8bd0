#include <gtest/gtest.h>

#include "SpaceshipManagerFixture.h"
#include "core/Data.h"

namespace dy::testing {
namespace {

class SpaceshipManagerFleetTest : public FleetWorld {
 protected:
  std::optional<SpaceshipData> Stored() {
    const auto json = app.records->Load(Data::Spaceship);
    if (!json) return std::nullopt;
    return json->get<SpaceshipData>();
  }

  // The row ids as the list shows them, and whether each shows "Unlock" or "Lock".
  std::vector<std::pair<std::string, bool>> Rows() {
    std::vector<std::pair<std::string, bool>> rows;
    Node* list = SceneRef().Find("List");
    for (int i = 0; list != nullptr && i < list->GetChildCount(); ++i) {
      Node& row = *list->GetChild(i);
      const auto* item = row.GetComponent<UiSpaceshipItem>();
      EXPECT_NE(row.FindChild("Unlock")->IsActiveSelf(), row.FindChild("Lock")->IsActiveSelf());
      rows.emplace_back(item->spaceshipInfo->id, row.FindChild("Unlock")->IsActiveSelf());
    }
    return rows;
  }
};

// Without a stored record the catalogue's flags decide which ships fly, one per unlocked record in
// list order, and the list shows unlocked rows first; nothing is written by merely starting.
TEST_F(SpaceshipManagerFleetTest, WithoutARecordTheCatalogueDecides) {
  MakeFleet();
  EXPECT_EQ(ShipNames(), (std::vector<std::string>{"Fighter", "Battleship"}));
  EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, bool>>{
                        {"Fighter_1", true}, {"Battleship_1", true}, {"Hovership_1", false}, {"Ufo_1", false}}));
  EXPECT_FALSE(Stored().has_value());
}

// Unlocking saves the whole record at once; the ship comes with its movement off, shows first in
// the list, and the next scene start makes it like every other unlocked ship. The catalogue the
// manager was given stays as it was.
TEST_F(SpaceshipManagerFleetTest, AnUnlockIsSavedAndLoadedOverTheCatalogue) {
  SpaceshipManager& fleet = MakeFleet();
  Node* ufo = fleet.CreateDesignatedSpaceship("Ufo_1");
  ASSERT_NE(ufo, nullptr);
  EXPECT_EQ(ufo->GetName(), "Ufo");
  EXPECT_FALSE(ufo->GetComponent<SpaceshipController>()->Movement()->IsEnabled());
  const auto stored = Stored();
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->list.size(), catalogue.list.size());
  for (const SpaceshipInfo& info : stored->list) EXPECT_EQ(info.isUnlock, info.id != "Hovership_1") << info.id;
  EXPECT_FALSE(catalogue.list[2].isUnlock);
  EXPECT_EQ(Rows()[2], (std::pair<std::string, bool>{"Ufo_1", true}));
  EXPECT_EQ(Rows()[3].second, false);

  // A later scene: the record is read over a fresh catalogue.
  Destroy(&fleet.GetNode());
  Destroy(&ShipParent());
  shipParent = nullptr;
  Destroy(SceneRef().Find("List"));
  app.Tick(kFrame);
  MakeFleet();
  EXPECT_EQ(ShipNames(), (std::vector<std::string>{"Fighter", "Ufo", "Battleship"}));
}

// An id that no record carries makes nothing and writes nothing.
TEST_F(SpaceshipManagerFleetTest, AnUnknownShipIdChangesNothing) {
  SpaceshipManager& fleet = MakeFleet();
  EXPECT_EQ(fleet.CreateDesignatedSpaceship("Nope_1"), nullptr);
  EXPECT_EQ(ShipNames(), (std::vector<std::string>{"Fighter", "Battleship"}));
  EXPECT_FALSE(Stored().has_value());
}

// A record whose type has no template is saved as unlocked but makes no ship.
TEST_F(SpaceshipManagerFleetTest, AShipWithoutATemplateIsUnlockedButNotMade) {
  templates.erase(templates.begin() + static_cast<int>(SpaceshipType::Hovership));
  SpaceshipManager& fleet = MakeFleet();
  EXPECT_EQ(fleet.CreateDesignatedSpaceship("Hovership_1"), nullptr);
  ASSERT_TRUE(Stored().has_value());
  EXPECT_TRUE(Stored()->list[1].isUnlock);
}

// A ship parked on its building is no candidate for orders; once presented it is the last child,
// glides down to the flight plane and flies only when it is there.
TEST_F(SpaceshipManagerFleetTest, AParkedShipGetsNoOrderUntilItIsPresented) {
  SpaceshipManager& fleet = MakeFleet();
  Node& parking = SceneRef().CreateNode("NewSpaceshipPos");
  parking.SetPosition({5.0f, 2.0f, 0.0f});
  Node* ufo = fleet.CreateDesignatedSpaceship("Ufo_1");
  ASSERT_NE(ufo, nullptr);
  ufo->SetParent(&parking, false);
  auto& parked = *ufo->GetComponent<SpaceshipController>();

  for (int k = 0; k < 4; ++k) fleet.InsertOperationCommand(SpaceshipStatus::GotoFix, &FarTarget());
  EXPECT_TRUE(parked.CommandStack().empty());

  fleet.UnlockSpaceship(ufo);
  EXPECT_EQ(unlockPagesOpened, 1);
  EXPECT_EQ(ShipNames().back(), "Ufo");
  EXPECT_FALSE(parked.Movement()->IsEnabled());
  EXPECT_TRUE(RunUntil([&] { return parked.Movement()->IsEnabled(); }, 3.0f));
  EXPECT_NEAR(ufo->GetLocalPosition().y, 0.0f, 1e-3f);
  fleet.InsertOperationCommand(SpaceshipStatus::GotoFix, &FarTarget());
  EXPECT_EQ(parked.CommandStack().size(), 1u) << "the idle newcomer takes the next order";
}

}  // namespace
}  // namespace dy::testing
