#include <gtest/gtest.h>

#include "SpaceshipManagerFixture.h"
#include "core/LocalData.h"

namespace dy::testing {
namespace {

class SpaceshipManagerOrdersTest : public FleetWorld {
 protected:
  // A child of the ships' parent as a test lays it out.
  enum class Kind { Ship, InactiveShip, NoController };
  struct Child {
    Kind kind;
    int queued;
  };

  // The children, in order; returns each child's controller (null for a plain node).
  std::vector<SpaceshipController*> Lay(const std::vector<Child>& children) {
    std::vector<SpaceshipController*> ships;
    for (const Child& c : children) {
      if (c.kind == Kind::NoController) {
        ShipParent().CreateChild("Plain");
        ships.push_back(nullptr);
        continue;
      }
      SpaceshipController& ship = MakeShip();
      for (int k = 0; k < c.queued; ++k) Order(ship, SpaceshipStatus::GotoCollection, &FarTarget());
      if (c.kind == Kind::InactiveShip) ship.GetNode().SetActive(false);
      ships.push_back(&ship);
    }
    return ships;
  }
};

// The order goes to the first idle ship, else to the ship with strictly fewest orders, skipping
// switched-off children and children that are no ship.
TEST_F(SpaceshipManagerOrdersTest, TheLeastBusyEligibleShipGetsTheOrder) {
  struct Case {
    const char* name;
    std::vector<Child> children;
    int chosen;
  };
  const std::vector<Case> cases = {
      {"2,0,0: the first idle ship", {{Kind::Ship, 2}, {Kind::Ship, 0}, {Kind::Ship, 0}}, 1},
      {"2,1,1: ties go to the earlier child", {{Kind::Ship, 2}, {Kind::Ship, 1}, {Kind::Ship, 1}}, 1},
      {"3,2,1: the fewest", {{Kind::Ship, 3}, {Kind::Ship, 2}, {Kind::Ship, 1}}, 2},
      {"1,1,1: the first", {{Kind::Ship, 1}, {Kind::Ship, 1}, {Kind::Ship, 1}}, 0},
      {"an idle but switched-off ship is passed over", {{Kind::InactiveShip, 0}, {Kind::Ship, 2}, {Kind::Ship, 1}}, 2},
      {"a child without a controller is passed over", {{Kind::NoController, 0}, {Kind::Ship, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = ShipParent().GetChildCount() - 1; i >= 0; --i) ShipParent().GetChild(i)->SetParent(nullptr);
    SpaceshipManager& fleet = MakeFleet(false);
    const std::vector<SpaceshipController*> ships = Lay(c.children);
    std::vector<std::size_t> before;
    for (SpaceshipController* ship : ships) before.push_back(ship != nullptr ? ship->CommandStack().size() : 0);

    EXPECT_EQ(fleet.FindTheSpaceshipWithTheLeastProgress(), ships[static_cast<std::size_t>(c.chosen)]);
    fleet.InsertOperationCommand(SpaceshipStatus::GotoFix, &FarTarget());
    for (std::size_t i = 0; i < ships.size(); ++i) {
      if (ships[i] == nullptr) continue;
      const std::size_t expected = before[i] + (static_cast<int>(i) == c.chosen ? 1 : 0);
      EXPECT_EQ(ships[i]->CommandStack().size(), expected) << "child " << i;
    }
    EXPECT_EQ(QueuedStatuses(*ships[static_cast<std::size_t>(c.chosen)]).back(), SpaceshipStatus::GotoFix);
    EXPECT_EQ(fleet.HeldOrderCount(), 0);
    Destroy(&fleet.GetNode());
    app.Tick(kFrame);
  }
}

// With no ship that can take an order, orders wait and then go out in the order they came (a new
// one behind them), as soon as a ship is there: a switched-on ship or a new one.
TEST_F(SpaceshipManagerOrdersTest, OrdersWithoutAShipAreHeldAndHandedOutInOrder) {
  struct Case {
    const char* name;
    bool shipSwitchedOff;  // else: no ship at all, only a plain child
  };
  for (const Case& c : {Case{"every ship switched off", true}, Case{"no ship at all", false}}) {
    SCOPED_TRACE(c.name);
    for (int i = ShipParent().GetChildCount() - 1; i >= 0; --i) ShipParent().GetChild(i)->SetParent(nullptr);
    SpaceshipManager& fleet = MakeFleet(false);
    SpaceshipController* ship = nullptr;
    if (c.shipSwitchedOff) {
      ship = &MakeShip();
      ship->GetNode().SetActive(false);
    } else {
      ShipParent().CreateChild("Plain");
    }
    Node& first = FarTarget("First");
    Node& second = FarTarget("Second");
    fleet.InsertOperationCommand(SpaceshipStatus::GotoBuild, &first);
    fleet.InsertOperationCommand(SpaceshipStatus::GotoFix, &second);
    EXPECT_EQ(fleet.HeldOrderCount(), 2);
    for (int f = 0; f < 3; ++f) app.Tick(kFrame);
    EXPECT_EQ(fleet.HeldOrderCount(), 2) << "nothing can take them yet";

    if (ship != nullptr) {
      ship->GetNode().SetActive(true);
    } else {
      ship = &MakeShip();
    }
    Node& third = FarTarget("Third");
    fleet.InsertOperationCommand(SpaceshipStatus::GotoCollection, &third);
    EXPECT_EQ(fleet.HeldOrderCount(), 0);
    ASSERT_EQ(ship->CommandStack().size(), 3u);
    EXPECT_EQ(ship->CommandStack()[0]->moveTarget.Get(), &first);
    EXPECT_EQ(ship->CommandStack()[1]->moveTarget.Get(), &second);
    EXPECT_EQ(ship->CommandStack()[2]->moveTarget.Get(), &third);
    EXPECT_EQ(QueuedStatuses(*ship),
              (std::vector{SpaceshipStatus::GotoBuild, SpaceshipStatus::GotoFix, SpaceshipStatus::GotoCollection}));
    Destroy(&fleet.GetNode());
    app.Tick(kFrame);
  }
}

// Held orders also go out on their own, on the fleet's next frame, without a further order.
TEST_F(SpaceshipManagerOrdersTest, HeldOrdersGoOutOnTheNextFrameAShipIsThere) {
  SpaceshipManager& fleet = MakeFleet(false);
  Node& target = FarTarget();
  fleet.InsertOperationCommand(SpaceshipStatus::GotoFix, &target);
  ASSERT_EQ(fleet.HeldOrderCount(), 1);
  SpaceshipController& ship = MakeShip();
  app.Tick(kFrame);
  EXPECT_EQ(fleet.HeldOrderCount(), 0);
  ASSERT_EQ(ship.CommandStack().size(), 1u);
  EXPECT_EQ(ship.CommandStack()[0]->moveTarget.Get(), &target);
  EXPECT_EQ(ship.status, SpaceshipStatus::GotoFix);
}

// Every eligible ship sails and counts; the level changes, and "Loading" opens, at the last
// ship's call only, and only once.
TEST_F(SpaceshipManagerOrdersTest, TheLevelChangesWhenTheLastSailingShipHasLeft) {
  SpaceshipManager& fleet = MakeFleet(false);
  std::vector<SpaceshipController*> ships;
  for (int i = 0; i < 3; ++i) ships.push_back(&MakeShip());
  SpaceshipController& off = MakeShip();
  off.GetNode().SetActive(false);
  ShipParent().CreateChild("Plain");
  LocalData::levelName = 2;
  Node& nextLevel = FarTarget("NextLevel");

  fleet.SetAllSpaceshipCommand(SpaceshipStatus::Sail, &nextLevel);
  EXPECT_EQ(fleet.curEnterNextLevelNum, 3);
  for (SpaceshipController* ship : ships) EXPECT_EQ(QueuedStatuses(*ship), std::vector{SpaceshipStatus::Sail});
  EXPECT_TRUE(off.CommandStack().empty());

  for (int call = 1; call <= 2; ++call) {
    fleet.IsEnterNextLevel();
    app.Tick(kFrame);
    EXPECT_EQ(LocalData::levelName, 2) << "after call " << call;
    EXPECT_EQ(SceneRef().GetName(), "") << "after call " << call;
  }
  fleet.IsEnterNextLevel();
  EXPECT_EQ(LocalData::levelName, 3);
  fleet.IsEnterNextLevel();
  EXPECT_EQ(LocalData::levelName, 3) << "the level changes once";
  app.Tick(kFrame);
  EXPECT_EQ(SceneRef().GetName(), "Loading");
}

// A sail with no ship to take it waits for one, then counts it, so that the level can still change.
TEST_F(SpaceshipManagerOrdersTest, ASailWithoutShipsWaitsForOne) {
  SpaceshipManager& fleet = MakeFleet(false);
  Node& nextLevel = FarTarget("NextLevel");
  fleet.SetAllSpaceshipCommand(SpaceshipStatus::Sail, &nextLevel);
  EXPECT_EQ(fleet.curEnterNextLevelNum, 0);
  EXPECT_EQ(fleet.HeldOrderCount(), 1);
  SpaceshipController& a = MakeShip();
  SpaceshipController& b = MakeShip();
  app.Tick(kFrame);
  EXPECT_EQ(fleet.HeldOrderCount(), 0);
  EXPECT_EQ(fleet.curEnterNextLevelNum, 2);
  EXPECT_EQ(QueuedStatuses(a), std::vector{SpaceshipStatus::Sail});
  EXPECT_EQ(QueuedStatuses(b), std::vector{SpaceshipStatus::Sail});
}

}  // namespace
}  // namespace dy::testing
