// The order queue, starting a state (display and icons), patrol, sailing and the state dump.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fleet/SpaceshipFixture.h"
#include "platform/ui/UiSystem.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

using testing::SpaceshipWorld;
using S = SpaceshipStatus;

class SpaceshipQueue : public SpaceshipWorld {
 protected:
  // The default place is 20 units along x and on the ground, 10 below the flight plane, so a ship
  // at its start still has a way to fly.
  Node& Target(const std::string& name, const std::string& tag = "Untagged", glm::vec3 at = {20, 0, 0}) {
    Node& n = SceneRef().CreateNode(name);
    n.SetTag(tag);
    n.SetPosition(at);
    return n;
  }
};

TEST_F(SpaceshipQueue, ASailOrderRunsAtOnceOnAnIdleShipAndRightBehindTheRunningOrderOnABusyOne) {
  SpaceshipController& idle = MakeShip();
  Node& next = Target("NextLevel");
  Order(idle, S::Sail, &next);
  // The order stays at the front of the queue while it runs. It is not taken out when it starts.
  EXPECT_EQ(QueuedStatuses(idle), std::vector<S>{S::Sail});
  EXPECT_TRUE(idle.IsExecuteCommand());
  EXPECT_EQ(idle.status, S::Sail);
  EXPECT_EQ(idle.MoveDestination(), &next);
  EXPECT_TRUE(EffectOn(idle, "Smoke"));

  SpaceshipController& busy = MakeShip({5, 0, 0});
  Node& rock = Target("Rock", "Meteorite");
  Node& fix = Target("Fix");
  Node& tank = Target("Tank", "Meteorite");
  Order(busy, S::GotoCollection, &rock);
  Order(busy, S::GotoFix, &fix);
  Order(busy, S::GotoCollection, &tank);
  // Before this call the queue holds collect, fix, collect. The sail order goes in at index 1 and
  // pushes the two waiting orders back to 2 and 3.
  Order(busy, S::Sail, &next);
  // The running collect order goes on; the sail order waits only for it.
  EXPECT_EQ(QueuedStatuses(busy), (std::vector<S>{S::GotoCollection, S::Sail, S::GotoFix, S::GotoCollection}));
  EXPECT_EQ(busy.status, S::GotoCollection);
  EXPECT_EQ(busy.MoveDestination(), &rock);
  EXPECT_FALSE(EffectOn(busy, "Smoke"));
  // The status alone would not show whose order sits there, so its target is compared as well.
  EXPECT_EQ(busy.CommandStack()[1]->moveTarget.Get(), &next);
}

TEST_F(SpaceshipQueue, OrdersWaitTheirTurnAndTheLastClosedOrderLeavesTheShipPatrollingWithTheDisplayHidden) {
  AddStandardLevels();
  Create();
  SpaceshipController& ship = MakeShip();
  Node& first = Target("First", "Junk", {0, 0, 12});
  Node& second = Target("Second", "Junk", {12, 0, 0});
  Order(ship, S::GotoCollection, &first);
  Order(ship, S::GotoCollection, &second);
  EXPECT_EQ(ship.MoveDestination(), &first);
  EXPECT_TRUE(CanvasShown(ship));

  // A target of no known kind is pulled in and then simply held: the order closes where it is.
  ASSERT_TRUE(RunUntil([&] { return ship.MoveDestination() == &second; }));
  // The closed order has left the front, so the second one is now both the running order and the
  // only one.
  EXPECT_EQ(QueuedStatuses(ship), std::vector<S>{S::GotoCollection});
  // A collected target ends up as a child of the ship, which is how the tests recognise a finished
  // pull.
  EXPECT_EQ(first.GetParent(), &ship.GetNode());
  // The progress fill is back at zero for the new order, while the display stays on between the
  // two.
  EXPECT_EQ(Fill(ship), 0.0f);
  EXPECT_TRUE(CanvasShown(ship));

  ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }));
  EXPECT_EQ(ship.status, S::Patrol);
  EXPECT_FALSE(ship.IsExecuteCommand());
  EXPECT_FALSE(CanvasShown(ship));
  // Thirty more frames catch a display that would come back once the ship is patrolling.
  Frames(30);
  EXPECT_FALSE(CanvasShown(ship));
}

TEST_F(SpaceshipQueue, ATargetThatIsGoneDoesNotHoldUpTheQueue) {
  AddStandardLevels();
  Create();
  SpaceshipController& ship = MakeShip();
  // A build order for a node that is no building, and a drift object that vanishes mid-pull.
  Node& notABuilding = Target("Rubble");
  Node& rock = Target("Rock", "Meteorite", {6, 0, 6});
  Node& last = Target("Last", "Meteorite", {-6, 0, 6});
  Order(ship, S::GotoBuild, &notABuilding);
  Order(ship, S::GotoCollection, &rock);
  Order(ship, S::GotoCollection, &last);
  // A single frame is enough to drop the build order and start the next one.
  Frames(1);
  EXPECT_EQ(ship.MoveDestination(), &rock);
  // The agent stops when the ship has reached the rock and begins to pull, so the rock is
  // destroyed in the middle of the pull.
  ASSERT_TRUE(RunUntil([&] { return ship.Agent()->IsStopped(); }));
  Destroy(&rock);
  ASSERT_TRUE(RunUntil([&] { return ship.MoveDestination() == &last; }, 3.0f));
  // The stop made for the pull has to be lifted again, or the ship would have a new destination
  // and never fly to it.
  EXPECT_FALSE(ship.Agent()->IsStopped());
  ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }));
  EXPECT_EQ(last.GetParent(), &ship.GetNode());
}

TEST_F(SpaceshipQueue, StartingAStateShowsTheDisplayAndTheIconOfItsTarget) {
  app.ui = std::make_shared<UiSystem>();
  GameSprites::AddTo(app.ui->GetSprites());
  struct Case {
    S status;
    const char* tag;
    bool shown;
    const char* icon;  // "" when the icon is left as it was
  } cases[] = {
      {S::GotoCollection, "Wreckage", true, "StatusWreckage"},
      {S::GotoCollection, "Meteorite", true, "StatusCollect"},
      {S::GotoCollection, "MeteoriteStack", true, "StatusCollect"},
      {S::GotoCollection, "Untagged", true, "StatusCollect"},
      {S::GotoFix, "Untagged", true, "StatusRepair"},
      {S::GotoBuild, "Untagged", true, "StatusBuild"},
      {S::Build, "Untagged", true, "StatusBuild"},
      {S::Sail, "Untagged", true, "StatusSail"},
      {S::Collecting, "Wreckage", true, ""},
      {S::Fix, "Untagged", true, ""},
      {S::Patrol, "Untagged", false, ""},
      {S::Back, "Untagged", false, ""},
      {S::Standby, "Untagged", false, ""},
      {S::BuildDone, "Untagged", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SpaceshipStatusName(c.status)) + " " + c.tag);
    // Each case gets a new ship whose icon has no sprite yet, so an empty name proves that the
    // state left the icon alone.
    SpaceshipController& ship = MakeShip();
    Node& target = Target("T", c.tag);
    // The state is set directly, without an order, and no frame runs before the checks. They see
    // only what this call did.
    ship.SetSpaceshipStatus(&target, c.status);
    EXPECT_EQ(ship.status, c.status);
    EXPECT_EQ(CanvasShown(ship), c.shown);
    EXPECT_EQ(IconName(ship), c.icon);
    EXPECT_EQ(EffectOn(ship, "Smoke"), c.status == S::Sail);
    // The destination is the target's x of 20 in each case, even for the states that hide the
    // display.
    EXPECT_NEAR(ship.Agent()->GetDestination().x, 20.0f, 1e-4f);
  }
}

TEST_F(SpaceshipQueue, TheFleetsOwnIconsAreUsedByIndexWhenItSuppliesThem) {
  SpriteRegistry sprites;
  const char* names[] = {"A0", "A1", "A2", "A3", "A4"};
  // The digit in each name is its index in the list handed to the fleet, so the icon name read
  // back tells which index was used.
  for (const char* name : names) sprites.Add(Sprite{name, nullptr});
  std::vector<std::shared_ptr<const Sprite>> icons;
  for (const char* name : names) icons.push_back(sprites.Find(name));
  BareFleet(icons);
  SpaceshipController& ship = MakeShip();
  Node& wreck = Target("W", "Wreckage");
  Node& fix = Target("F");
  ship.SetSpaceshipStatus(&wreck, S::GotoCollection);
  // Wreckage takes index 4, and below the fix order takes 1 and the sail order 3, on the same
  // ship, so each start replaces the icon before it.
  EXPECT_EQ(IconName(ship), "A4");
  ship.SetSpaceshipStatus(&fix, S::GotoFix);
  EXPECT_EQ(IconName(ship), "A1");
  ship.SetSpaceshipStatus(&fix, S::Sail);
  EXPECT_EQ(IconName(ship), "A3");
}

TEST_F(SpaceshipQueue, AnIdleShipKeepsPickingFreshPatrolPointsAroundTheStation) {
  AddStandardLevels();
  Create();
  SpaceshipController& ship = MakeShip();
  // The first patrol point is picked during a frame, so one has to pass before the destination is
  // read.
  Frames(1);
  std::vector<glm::vec3> points{ship.Agent()->GetDestination()};
  for (int leg = 0; leg < 3; ++leg) {
    // The destination stays exactly the same during a leg, so a plain inequality is enough to
    // notice a new point.
    ASSERT_TRUE(RunUntil([&] { return ship.Agent()->GetDestination() != points.back(); }));
    // A new point only once the ship has flown the leg to its end.
    const glm::vec3 at = ship.GetNode().GetPosition();
    // Only x and z count here, and points.back() is still the end of the leg just flown, as the
    // new point is added afterwards.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(points.back().x, points.back().z)), 1.0f);
    points.push_back(ship.Agent()->GetDestination());
  }
  for (const glm::vec3& p : points) EXPECT_NEAR(p.y, kPlaneHeight, 1e-4f);
  EXPECT_EQ(ship.status, S::Patrol);
  EXPECT_TRUE(ship.CommandStack().empty());
}

TEST_F(SpaceshipQueue, ASailingShipShrinksAwayCallsTheFleetOnceAndKeepsItsOrderAndWhatWaitsBehind) {
  AddStandardLevels();
  Create();
  BareFleet();
  SpaceshipController& ship = MakeShip();
  const auto left = [this] { return ShipsLeft(); };
  Node& next = Target("NextLevel", "Untagged", {0, 0, 25});
  Node& rock = Target("Rock", "Meteorite", {-20, 0, 0});
  Order(ship, S::Sail, &next);
  Order(ship, S::GotoCollection, &rock);

  // The status returns to Patrol on arrival, before the ship has shrunk away, so the fleet's count
  // is still 0 at this moment.
  ASSERT_TRUE(RunUntil([&] { return ship.status == S::Patrol; }));
  EXPECT_NEAR(ship.GetNode().GetPosition().z, 25.0f, 1.0f);
  EXPECT_EQ(left(), 0);
  RunFor(0.4f);
  EXPECT_EQ(left(), 0);
  // Together with the 0.4 seconds before, this makes 0.55 seconds since arrival. The fleet is
  // called somewhere between those two times, with the scale at zero.
  RunFor(0.15f);
  EXPECT_EQ(left(), 1);
  EXPECT_NEAR(ship.GetNode().GetLocalScale().x, 0.0f, 1e-5f);
  // Five more seconds would show a second call to the fleet as a count of 2.
  RunFor(5.0f);
  EXPECT_EQ(left(), 1);
  // The sail order is never closed, so it keeps the front of the queue and the collect order
  // behind it does not start. The rock therefore has no parent.
  EXPECT_EQ(QueuedStatuses(ship), (std::vector<S>{S::Sail, S::GotoCollection}));
  EXPECT_EQ(ship.status, S::Patrol);
  EXPECT_EQ(rock.GetParent(), nullptr);
}

TEST_F(SpaceshipQueue, TheDumpShowsTypeStatusQueueMovementAndScale) {
  SpaceshipController& ship = MakeShip({}, "Ufo");
  Node& rock = Target("Rock", "Meteorite");
  Node& next = Target("NextLevel");
  Order(ship, S::GotoCollection, &rock);
  Order(ship, S::Sail, &next);
  // Movement and scale are set to values a new ship does not have, so the dump must read them from
  // the ship. No frame runs in between that could change them.
  ship.Movement()->SetEnabled(false);
  ship.GetNode().SetLocalScale(glm::vec3(0.5f));
  nlohmann::json out;
  ship.Dump(out);
  EXPECT_EQ(out["spaceshipType"], "Ufo");
  EXPECT_EQ(out["status"], "GotoCollection");
  EXPECT_EQ(out["queueLength"], 2);
  EXPECT_EQ(out["queue"][0]["status"], "GotoCollection");
  // Targets are written as scene paths, which tells apart nodes that share a name under different
  // parents.
  EXPECT_EQ(out["queue"][0]["target"], rock.GetPath());
  EXPECT_EQ(out["queue"][1]["status"], "Sail");
  EXPECT_EQ(out["queue"][1]["target"], next.GetPath());
  EXPECT_EQ(out["movement"], false);
  EXPECT_FLOAT_EQ(out["scale"].get<float>(), 0.5f);
}

}  // namespace
}  // namespace dy
