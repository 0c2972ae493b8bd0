/*
 * Follows drifting objects from spawn through drift, tap and expiry to delivery at the recycle
 * point or the converter, and back into the pool for reuse. Most tests spawn a node, place it by
 * hand and let Run advance the world, then read what the fixture recorded in lowered, coins,
 * missions and noviceEnds. Those records build up within a test, so loops clear the ones they
 * compare. Coins are recorded on delivery, but their mission counts only after PayCoins, unless
 * payAtOnce is set.
 */
#include <climits>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drift/DriftObjectFixture.h"

namespace dy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds nothing to DriftWorld; it gives these tests a suite name of their own.
class DriftObject : public DriftWorld {};

// ---- Drifting and lifetime ---------------------------------------------------------------------

TEST_F(DriftObject, DriftsAlongTheSideItWasPlacedOn) {
  struct Case {
    Direction side;
    glm::vec3 axis;
  };
  const Case cases[] = {
      {Direction::Left, {0, 0, 1}},
      {Direction::Right, {0, 0, 1}},
      {Direction::Top, {1, 0, 0}},
      {Direction::Down, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    Node& node = SpawnDrift(DriftType::Meteorite, kFarAway, c.side);
    const DriftController& drift = Drift(node);
    EXPECT_EQ(drift.createDirection, c.side);
    const glm::vec3 before = node.GetPosition();
    Run(2.0f);
    const glm::vec3 moved = node.GetPosition() - before;
    // MoveTime acts as a speed in units per second and MoveDirection as its sign. Over the 2
    // seconds run, a speed of 0.3 with direction -1 on the Top side gives (-0.6, 0, 0).
    const glm::vec3 expected = c.axis * (drift.MoveTime() * 2.0f * static_cast<float>(drift.MoveDirection()));
    EXPECT_NEAR(glm::distance(moved, expected), 0.0f, 1e-3f);
    ObjectPool::Instance().UnSpawn(&node);
  }
}

TEST_F(DriftObject, EachStartDrawsASpeedBetweenTwoAndFiveTenthsAndEitherSense) {
  Node& node = SpawnDrift(DriftType::Meteorite);
  std::set<int> senses;
  // Both extremes start outside the speed range on the wrong side, so the first draw replaces
  // them.
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Drift(node).StartMove(Direction::Top, DriftType::Meteorite);
    senses.insert(Drift(node).MoveDirection());
    lowest = std::min(lowest, Drift(node).MoveTime());
    highest = std::max(highest, Drift(node).MoveTime());
  }
  EXPECT_THAT(senses, ElementsAre(-1, 1));
  EXPECT_GE(lowest, DriftController::kMinSpeed);
  EXPECT_LE(highest, DriftController::kMaxSpeed);
  // These two bounds catch a draw that stays in range but hardly varies. For an even draw between
  // 0.2 and 0.5, one sample falls below 0.25 with a chance of 1 in 6, so 200 samples practically
  // cannot all miss it; the same holds above 0.45.
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.45f);
}

TEST_F(DriftObject, AnUntappedObjectExpiresAfterTwoMinutesOfGameTimeATappedOneNever) {
  struct Case {
    const char* name;
    bool tapped;
    float timeScale;
    float seconds;
    bool activeAfter;
  };
  // The limit is 120 seconds of scaled time, and the first two cases sit half a second either side
  // of it. At double speed 60.5 seconds count as 121, which is past the limit; at scale 0 even 300
  // seconds count as none.
  const Case cases[] = {
      {"just before", false, 1.0f, 119.5f, true},
      {"just after", false, 1.0f, 120.5f, false},
      {"double speed halves the wait", false, 2.0f, 60.5f, false},
      {"stopped game time never expires", false, 0.0f, 300.0f, true},
      {"tapped", true, 1.0f, 300.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lowered.clear();
    // Set in every case, because the scale outlives the loop body and the stopped clock of one
    // case would otherwise carry over into the next.
    app.time.SetTimeScale(c.timeScale);
    Node& node = SpawnDrift(DriftType::Wreckage);
    if (c.tapped) Drift(node).BeCollected();
    Run(c.seconds);
    EXPECT_EQ(node.IsActiveSelf(), c.activeAfter);
    if (c.activeAfter) {
      EXPECT_THAT(lowered, IsEmpty());
      ObjectPool::Instance().UnSpawn(&node);
    } else {
      EXPECT_THAT(lowered, ElementsAre(DriftType::Wreckage));
    }
  }
}

TEST_F(DriftObject, StopMoveHaltsTheDriftAndTheLifetime) {
  Node& node = SpawnDrift(DriftType::Meteorite);
  Run(1.0f);
  Drift(node).StopMove();
  const glm::vec3 at = node.GetPosition();
  const float age = Drift(node).TempTime();
  // Longer than the 120 second lifetime, so a piece whose age still advanced would be gone by the
  // end.
  Run(130.0f);
  EXPECT_TRUE(node.IsActiveSelf());
  EXPECT_EQ(node.GetPosition(), at);
  EXPECT_FLOAT_EQ(Drift(node).TempTime(), age);
}

TEST_F(DriftObject, AnObjectNeverStartedNeitherDriftsNorExpires) {
  Node& node = SpawnDrift(DriftType::Meteorite, kFarAway, Direction::Left, false);
  Run(130.0f);
  EXPECT_TRUE(node.IsActiveSelf());
  // Exact equality is intended: with no drift step applied, the position must be untouched, not
  // merely close.
  EXPECT_EQ(node.GetPosition(), kFarAway);
}

// ---- Taps and reuse ----------------------------------------------------------------------------

TEST_F(DriftObject, ATappedObjectLeavesTheTapLayerButKeepsDrifting) {
  Node& node = SpawnDrift(DriftType::Meteorite, kFarAway, Direction::Top);
  Run(kFrame);
  // The ray starts 50 units above the object and points straight down, so it meets the object
  // wherever the drift has taken it in one frame. The mask admits the drift layer alone, which is
  // why the same ray misses once the tap has moved the node to layer 0.
  const Ray ray{kFarAway + glm::vec3(0, 50, 0), {0, -1, 0}};
  const int tapMask = 1 << BaseUtils::DriftLayer;
  ASSERT_TRUE(app.physics->Raycast(ray, 500.0f, tapMask).has_value());
  Drift(node).BeCollected();
  EXPECT_EQ(node.GetLayer(), 0);
  EXPECT_TRUE(Drift(node).IsCollection());
  EXPECT_FALSE(app.physics->Raycast(ray, 500.0f, tapMask).has_value());
  const glm::vec3 before = node.GetPosition();
  Run(1.0f);
  // Even the slowest drift, 0.2 units per second, covers twice this distance in the second that
  // was run.
  EXPECT_GT(glm::distance(before, node.GetPosition()), 0.1f);
}

TEST_F(DriftObject, SwitchedOffItResetsAndAReusedOneIsNewAndTappableAgain) {
  Node& node = SpawnDrift(DriftType::Meteorite, kFarAway, Direction::Left);
  Drift(node).BeCollected();
  Run(3.0f);
  // Returning the node to the pool is what triggers the reset; the checks below read the inactive
  // node before anything starts it again.
  ObjectPool::Instance().UnSpawn(&node);
  EXPECT_EQ(node.GetLayer(), BaseUtils::DriftLayer);
  EXPECT_TRUE(node.GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(Drift(node).IsCollection());
  EXPECT_FALSE(Drift(node).IsMove());
  EXPECT_FLOAT_EQ(Drift(node).TempTime(), 0.0f);

  Node& again = SpawnDrift(DriftType::Meteorite, kFarAway, Direction::Down);
  ASSERT_EQ(&again, &node);
  // Starts the node a second time with a type other than the one it was spawned with, so both the
  // side and the type must come from this call and not from earlier use.
  Drift(again).StartMove(Direction::Down, DriftType::Wreckage);
  EXPECT_EQ(Drift(again).createDirection, Direction::Down);
  EXPECT_EQ(Drift(again).driftType, DriftType::Wreckage);
  EXPECT_TRUE(Drift(again).IsMove());
  Run(kFrame);
  const Ray ray{again.GetPosition() + glm::vec3(0, 50, 0), {0, -1, 0}};
  const auto hit = app.physics->Raycast(ray, 500.0f, 1 << BaseUtils::DriftLayer);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->node, &again);
}

TEST_F(DriftObject, EachSwitchOffLowersItsOwnCountOnceAndABlockLowersNone) {
  const DriftType types[] = {DriftType::Meteorite, DriftType::Wreckage, DriftType::MaterialTank,
                             DriftType::MeteoriteStack};
  for (DriftType type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    lowered.clear();
    Node& node = SpawnDrift(type);
    ObjectPool::Instance().UnSpawn(&node);
    // The repeat is deliberate: the node is already inactive, so its count must not drop a second
    // time.
    ObjectPool::Instance().UnSpawn(&node);
    if (type == DriftType::MeteoriteStack) {
      EXPECT_THAT(lowered, IsEmpty());
    } else {
      EXPECT_THAT(lowered, ElementsAre(type));
    }
  }
}

// The drop-off of a piece its trigger has already taken (the usual case: it went back to the pool
// on the way in).
TEST_F(DriftObject, RecycleGoesBackUnderTheSpawnerWhereItIsAndMakesTheBodyMove) {
  Node& ship = SceneRef().CreateNode("Ship");
  ship.SetPosition({5, 10, -3});
  Node& node = SpawnDrift(DriftType::Meteorite);
  node.SetParent(&ship, false);
  node.SetLocalPosition({0, -1, 0});
  // Going back to the pool first makes the body kinematic and marks the piece as already taken, so
  // Recycle only has to reparent it and free the body.
  ObjectPool::Instance().UnSpawn(&node);
  ASSERT_TRUE(node.GetComponent<Rigidbody>()->isKinematic);
  Drift(node).Recycle();
  EXPECT_EQ(node.GetParent(), spawner);
  // Changing the parent must keep the world position: the ship at (5, 10, -3) plus the local
  // offset (0, -1, 0) gives (5, 9, -3).
  EXPECT_NEAR(glm::distance(node.GetPosition(), glm::vec3(5, 9, -3)), 0.0f, 1e-4f);
  EXPECT_FALSE(node.GetComponent<Rigidbody>()->isKinematic);
}

// ---- Payouts -----------------------------------------------------------------------------------

TEST(DriftPayout, IsTheIntegerPartOfIncomeTimesMultiplier) {
  struct Case {
    DriftType type;
    float multiplier;
    int paid;
  };
  // A meteorite is worth 250 and a block 500 before the multiplier. The fraction is dropped: 250
  // times 1.37 is 342.5 and pays 342. Wreckage and tanks have no income, so no multiplier makes
  // them pay.
  const Case cases[] = {
      {DriftType::Meteorite, 1.0f, 250},
      {DriftType::Meteorite, 1.37f, 342},
      {DriftType::MeteoriteStack, 2.0f, 1000},
      {DriftType::MeteoriteStack, 1.37f, 685},
      {DriftType::Wreckage, 3.0f, 0},
      {DriftType::MaterialTank, 3.0f, 0},
      // A runaway multiplier holds at the limit instead of wrapping; a broken one pays nothing.
      {DriftType::Meteorite, 1e30f, INT_MAX},
      {DriftType::Meteorite, -2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    EXPECT_EQ(DriftController::RecyclePayout(c.type, c.multiplier), c.paid);
  }
}

TEST_F(DriftObject, TheRecyclePointPaysThroughTheCoinAnimationAndTakesEveryType) {
  struct Case {
    DriftType type;
    float multiplier;
    std::vector<int> coins;
    int driftMissions;
  };
  const Case cases[] = {
      {DriftType::Meteorite, 1.37f, {342}, 1},
      {DriftType::MeteoriteStack, 2.0f, {1000}, 0},
      {DriftType::Wreckage, 2.0f, {}, 0},
      {DriftType::MaterialTank, 2.0f, {}, 0},
  };
  MakeRecyclePoint();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    coins.clear();
    missions.clear();
    LocalData::multiplier = c.multiplier;
    Node& node = SpawnDrift(c.type, kFarAway, Direction::Left, c.type != DriftType::MeteoriteStack);
    Drift(node).BeCollected();
    Run(kFrame);
    // Being tapped earns nothing by itself; the payout has to come from entering the recycle
    // point's trigger below.
    EXPECT_THAT(coins, IsEmpty());
    node.SetPosition({0.5f, 0.0f, 0.0f});
    Run(kFrame);
    EXPECT_FALSE(node.IsActiveSelf());
    // For wreckage and tanks the list must be empty, so a payout of zero may not start a coin
    // animation either.
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(MissionsOf(MissionType::Drift), 0) << "the mission counts when the coins pay";
    PayCoins();
    EXPECT_EQ(MissionsOf(MissionType::Drift), c.driftMissions);
    EXPECT_EQ(noviceEnds, 0);
  }
}

// Wreckage carried to the converter may pass over the recycle point on the way: while a converter
// works it goes on untouched; without one the recycle point takes it as it takes everything.
TEST_F(DriftObject, WreckageBoundForTheConverterPassesTheRecyclePoint) {
  MakeRecyclePoint();
  ConverterController& working = MakeConverter();
  BuildingsManager& station = MakeStation(nullptr);
  for (const bool converter : {true, false}) {
    SCOPED_TRACE(converter);
    station.SetConverter(converter ? &working.GetNode() : nullptr);
    Node& piece = SpawnDrift(DriftType::Wreckage, kFarAway);
    Drift(piece).BeCollected();
    Run(kFrame);
    piece.SetPosition({0.5f, 0.0f, 0.0f});
    Run(kFrame);
    EXPECT_EQ(piece.IsActiveSelf(), converter);
    Node& meteorite = SpawnDrift(DriftType::Meteorite, {0.5f, 0.0f, 0.0f});
    Run(kFrame);
    EXPECT_FALSE(meteorite.IsActiveSelf()) << "a meteorite is paid either way";
    // In the second round the recycle point has already taken the piece, and this repeated return
    // changes nothing.
    ObjectPool::Instance().UnSpawn(&piece);
  }
  // The list is not cleared between rounds, so it holds one meteorite from each; wreckage taken in
  // the second round adds no entry, not even a zero.
  EXPECT_THAT(coins, ::testing::ElementsAre(250, 250));
}

// A ship that reaches its drop point with a piece no trigger took (its way missed the trigger, or
// the converter changed under it) does not leave it hanging there, holding a place in the field:
// the piece is delivered where it was bound, wreckage to the working converter and the rest to
// the recycle point, with what that delivery pays.
TEST_F(DriftObject, APieceDroppedOffUntakenIsDeliveredAllTheSame) {
  struct Case {
    const char* name;
    DriftType type;
    bool converterWorks;
    std::vector<int> coins;
    int driftMissions;
    int converted;  // pieces the converter holds afterwards (queued or turned into a block)
  } cases[] = {
      {"wreckage with a working converter", DriftType::Wreckage, true, {}, 1, 1},
      {"wreckage with none", DriftType::Wreckage, false, {}, 0, 0},
      {"a meteorite", DriftType::Meteorite, true, {250}, 1, 0},
      {"a resource block", DriftType::MeteoriteStack, true, {500}, 0, 0},
  };
  ConverterController& converter = MakeConverter();
  converter.resourceTemplate = nullptr;  // every piece stays in the queue, where it is counted
  BuildingsManager& station = MakeStation(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coins.clear();
    missions.clear();
    // The queue is never emptied between cases, so each one compares against its own starting
    // length. The first case takes it from 0 to 1, and the others must leave it at 1.
    const int queued = converter.QueueNum();
    station.SetConverter(c.converterWorks ? &converter.GetNode() : nullptr);
    Node& piece = SpawnDrift(c.type, kFarAway, Direction::Left, c.type != DriftType::MeteoriteStack);
    Drift(piece).BeCollected();
    Drift(piece).StopMove();
    Run(kFrame);

    // The piece is still active and far from both triggers, so this call has to make the delivery
    // itself. The second run afterwards leaves time for the converter's shrink to finish.
    Drift(piece).Recycle();
    Run(1.0f);

    EXPECT_FALSE(piece.IsActiveSelf()) << "left where the ship dropped it";
    EXPECT_EQ(piece.GetLocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(coins, c.coins);
    // A meteorite's mission counts here, with its coins. Wreckage given to the converter counts
    // one although it pays nothing, while a block pays 500 and counts none.
    PayCoins();
    EXPECT_EQ(MissionsOf(MissionType::Drift), c.driftMissions);
    EXPECT_EQ(converter.QueueNum() - queued, c.converted);
  }
}

// A piece that a trigger has taken is the trigger's: the drop-off that follows changes nothing.
TEST_F(DriftObject, ADropOffAfterTheConverterTookThePieceChangesNothing) {
  ConverterController& converter = MakeConverter();
  converter.resourceTemplate = nullptr;
  MakeStation(&converter);
  Node& piece = SpawnDrift(DriftType::Wreckage);
  Drift(piece).BeCollected();
  Drift(piece).StopMove();
  Run(kFrame);
  piece.SetPosition(converter.GetNode().GetPosition() + glm::vec3(0, 3.6f, 0));
  // One frame lets the trigger take the piece but is too short for the shrink to end. Recycle
  // therefore meets a node that is still active and must recognise it as taken, or the queue and
  // the mission would both reach 2.
  Run(kFrame);
  Drift(piece).Recycle();
  Run(1.0f);
  EXPECT_FALSE(piece.IsActiveSelf());
  EXPECT_EQ(converter.QueueNum(), 1);
  EXPECT_EQ(MissionsOf(MissionType::Drift), 1);
}

TEST_F(DriftObject, WithoutTheCoinAnimationTheMoneyIsPaidAtOnce) {
  payAtOnce = true;
  MakeRecyclePoint();
  LocalData::multiplier = 1.37f;
  const int before = LocalData::money;
  Node& node = SpawnDrift(DriftType::Meteorite, {0.5f, 0.0f, 0.0f});
  Run(kFrame);
  EXPECT_FALSE(node.IsActiveSelf());
  // Compared with the earlier balance because money is static and may not start at zero. The sum
  // is 250 times 1.37 with the fraction dropped.
  EXPECT_EQ(LocalData::money, before + 342);
  EXPECT_EQ(MissionsOf(MissionType::Drift), 1) << "and counts for its mission with it";
}

TEST_F(DriftObject, ADeliveryDuringTheTutorialEndsItAndNoneAfter) {
  struct Case {
    bool gameInit;
    int noviceEnds;
  };
  // While gameInit is false the tutorial is still running, so the delivery ends it once; with it
  // true the same delivery must leave noviceEnds at 0.
  const Case cases[] = {{false, 1}, {true, 0}};
  MakeRecyclePoint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameInit);
    noviceEnds = 0;
    LocalData::gameInit = c.gameInit;
    Node& node = SpawnDrift(DriftType::Meteorite, kFarAway, Direction::Left, false);
    Run(kFrame);
    node.SetPosition({0, 0, 0});
    Run(kFrame);
    EXPECT_FALSE(node.IsActiveSelf());
    EXPECT_EQ(noviceEnds, c.noviceEnds);
  }
}

// ---- The converter's trigger -------------------------------------------------------------------

TEST_F(DriftObject, WreckageInTheConverterPaysNothingCountsOnceAndComesBackAtFullScale) {
  ConverterController& converter = MakeConverter();
  const glm::vec3 inside = converter.GetNode().GetPosition() + glm::vec3(0, 3.6f, 0);
  Node& piece = SpawnDrift(DriftType::Wreckage);
  Drift(piece).BeCollected();
  Drift(piece).StopMove();
  Run(kFrame);
  piece.SetPosition(inside);
  // Stops partway through the shrink: the piece is still active at a scale between 0 and 1. A
  // further 0.2 seconds is enough for it to finish and return to the pool.
  Run(0.2f);
  EXPECT_TRUE(piece.IsActiveSelf());
  EXPECT_LT(piece.GetLocalScale().x, 1.0f);
  EXPECT_GT(piece.GetLocalScale().x, 0.0f);
  Run(0.2f);
  EXPECT_FALSE(piece.IsActiveSelf());
  // The scale must be restored on the way back to the pool, or the next spawn of this node would
  // come out shrunk to nothing.
  EXPECT_EQ(piece.GetLocalScale(), glm::vec3(1.0f));
  EXPECT_THAT(coins, IsEmpty());
  EXPECT_EQ(MissionsOf(MissionType::Drift), 1);
  EXPECT_THAT(lowered, ElementsAre(DriftType::Wreckage));
  // The piece either waits in the queue or has already been turned into the block being worked on,
  // so the two are added and must give one in both cases.
  EXPECT_EQ(converter.QueueNum() + (converter.IsRun() ? 1 : 0), 1);

  Run(1.0f);
  EXPECT_EQ(MissionsOf(MissionType::Drift), 1);
  Node& reused = SpawnDrift(DriftType::Wreckage);
  ASSERT_EQ(&reused, &piece);
  EXPECT_EQ(reused.GetLocalScale(), glm::vec3(1.0f));
}

TEST_F(DriftObject, OnlyWreckageIsSwallowedByTheConverter) {
  ConverterController& converter = MakeConverter();
  const glm::vec3 inside = converter.GetNode().GetPosition() + glm::vec3(0, 3.6f, 0);
  // The block type matters most here, since the converter makes its blocks inside its own trigger
  // and must not take them back in.
  for (DriftType type : {DriftType::Meteorite, DriftType::MeteoriteStack, DriftType::MaterialTank}) {
    SCOPED_TRACE(static_cast<int>(type));
    Node& node = SpawnDrift(type, kFarAway, Direction::Left, type != DriftType::MeteoriteStack);
    Drift(node).StopMove();
    Run(kFrame);
    node.SetPosition(inside);
    Run(1.0f);
    EXPECT_TRUE(node.IsActiveSelf());
    EXPECT_EQ(node.GetLocalScale(), glm::vec3(1.0f));
    ObjectPool::Instance().UnSpawn(&node);
  }
  EXPECT_EQ(MissionsOf(MissionType::Drift), 0);
}

// ---- What a collecting ship does to the object ---------------------------------------------------

TEST_F(DriftObject, TheShipStepsReachTheObjectAndLeaveOtherNodesAlone) {
  DriftObjects ship;
  Node& node = SpawnDrift(DriftType::Meteorite);
  Run(kFrame);
  // Started by hand so that StopObjectFlash has a running flash to stop.
  Flash(node).StartObjectFlash();
  ship.StopMove(node);
  ship.StopObjectFlash(node);
  EXPECT_FALSE(Drift(node).IsMove());
  EXPECT_FALSE(Flash(node).IsFlash());
  // The pool leaves the body kinematic, which makes the change done by Recycle visible.
  ObjectPool::Instance().UnSpawn(&node);
  ASSERT_TRUE(node.GetComponent<Rigidbody>()->isKinematic);
  ship.Recycle(node);
  EXPECT_FALSE(node.GetComponent<Rigidbody>()->isKinematic);

  // This node carries no drift components, so each ship step must pass over it without effect. The
  // parent check shows that Recycle did not move it under the spawner.
  Node& plain = SceneRef().CreateNode("Plain");
  ship.StopMove(plain);
  ship.StopObjectFlash(plain);
  ship.Recycle(plain);
  ship.ResetParentConverter(plain);
  EXPECT_EQ(plain.GetParent(), nullptr);
}

}  // namespace
}  // namespace dy::testing
