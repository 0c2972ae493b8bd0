#include <gtest/gtest.h>

#include "drift/DriftManagerFixture.h"

namespace dy::testing {
namespace {

class DriftManagerTapTest : public DriftWorld {
 protected:
  // One object of `type` in the middle of the view, drifting.
  Node& Place(DriftType type, glm::vec3 at = {0.0f, 0.0f, -20.0f}) {
    Node* node = field->CreateDrift(type);
    if (node == nullptr) throw std::runtime_error("no drift object");
    node->SetPosition(at);
    return *node;
  }
};

// A tapped meteorite or wreckage piece is marked, flashes, leaves the tap layer, raises the drift
// counter, sounds, and goes to the fleet as one collect order; a second tap misses it.
TEST_F(DriftManagerTapTest, ATappedPieceIsSentForOnceAndCannotBeTappedAgain) {
  MakeField(1);
  for (DriftType type : {DriftType::Meteorite, DriftType::Wreckage}) {
    SCOPED_TRACE(static_cast<int>(type));
    Node& piece = Place(type);
    const int before = LocalData::driftCount;
    const int ordersBefore = SpaceshipManager::Instance()->HeldOrderCount();
    TapOn(piece);
    const auto* drift = piece.GetComponent<DriftController>();
    EXPECT_TRUE(drift->IsCollection());
    EXPECT_TRUE(drift->IsMove()) << "it keeps drifting until a ship stops it";
    EXPECT_TRUE(piece.GetComponent<DriftFlash>()->IsFlash());
    EXPECT_NE(piece.GetLayer(), BaseUtils::DriftLayer);
    EXPECT_EQ(LocalData::driftCount, before + 1);
    EXPECT_EQ(SpaceshipManager::Instance()->HeldOrderCount(), ordersBefore + 1);

    TapOn(piece);
    EXPECT_EQ(LocalData::driftCount, before + 1) << "the second tap misses";
    EXPECT_EQ(SpaceshipManager::Instance()->HeldOrderCount(), ordersBefore + 1);
    ObjectPool::Instance().UnSpawn(&piece);
  }
  EXPECT_EQ(DriftSounds(), 2);
}

// The order reaches the least busy ship as a collect order about the piece.
TEST_F(DriftManagerTapTest, TheOrderGoesToAShip) {
  MakeField();
  SpaceshipController& ship = MakeShip();
  Frames(1);
  Node& piece = Place(DriftType::Meteorite);
  TapOn(piece);
  EXPECT_EQ(ship.status, SpaceshipStatus::GotoCollection);
  EXPECT_EQ(ship.MoveDestination(), &piece);
}

// Taps that must do nothing: over the UI (even right over a meteorite), beyond 500 units, on a
// collider that is not on the drift layer, on a drift-layer node with another tag, and a press
// that is not the start of a touch.
TEST_F(DriftManagerTapTest, TapsThatDoNothing) {
  MakeField();
  struct Case {
    const char* name;
    std::function<Node&()> setUp;
  };
  Node* meteorNode = nullptr;
  const Case cases[] = {
      {"over the UI",
       [&]() -> Node& {
         Node& m = Place(DriftType::Meteorite);
         const glm::vec2 at = ScreenOf(m.GetPosition());
         AddUiPanel(at - glm::vec2(40.0f), at + glm::vec2(40.0f));
         return m;
       }},
      {"beyond 500 units",
       [&]() -> Node& {
         // Straight below the camera, 560 units away.
         return Place(DriftType::Meteorite, {0.0f, -500.0f, 0.0f});
       }},
      {"off the drift layer",
       [&]() -> Node& {
         Node& m = Place(DriftType::Meteorite);
         m.SetLayer(0);
         return m;
       }},
      {"another tag",
       [&]() -> Node& {
         Node& m = Place(DriftType::Meteorite);
         m.SetTag("Untagged");
         return m;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPool::Instance().ClearPools();
    meteorNode = &c.setUp();
    TapOn(*meteorNode);
    EXPECT_FALSE(meteorNode->GetComponent<DriftController>()->IsCollection());
    EXPECT_EQ(LocalData::driftCount, 0);
    EXPECT_EQ(SpaceshipManager::Instance()->HeldOrderCount(), 0);
    EXPECT_FALSE(meteorNode->GetComponent<DriftFlash>()->IsFlash());
  }
  // Held down over a meteorite that drifts under the finger: only the frame the touch begins
  // counts.
  ObjectPool::Instance().ClearPools();
  Node& late = Place(DriftType::Meteorite, {30.0f, 0.0f, 30.0f});
  const glm::vec2 at = ScreenOf({0.0f, 0.0f, -20.0f});
  app.input->InjectPress(at);
  Frames(1);
  late.SetPosition({0.0f, 0.0f, -20.0f});
  Frames(3);
  app.input->InjectRelease(at);
  Frames(1);
  EXPECT_FALSE(late.GetComponent<DriftController>()->IsCollection());
}

struct TankCase {
  float multiplier;
  int baseIncome;
  int reward;
  const char* label;
};

class DriftManagerTankTest : public DriftManagerTapTest, public ::testing::WithParamInterface<TankCase> {};

// A tapped tank goes back to the pool at once, which frees its place under the cap, and the page
// opens with the reward: the integer part of multiplier x base income x 10.
TEST_P(DriftManagerTankTest, ATappedTankLeavesAtOnceAndOpensThePageWithItsReward) {
  const TankCase& c = GetParam();
  DriftManager& m = MakeField(-1, c.baseIncome);
  LocalData::multiplier = c.multiplier;
  RunFor(20.2f);
  ASSERT_EQ(Live("MaterialTank").size(), 1u);
  Node& tank = *Live("MaterialTank").front();
  tank.SetPosition({0.0f, 0.0f, -20.0f});
  EXPECT_EQ(m.Kind(DriftType::MaterialTank)->num, 1);
  TapOn(tank);
  EXPECT_FALSE(tank.IsActiveSelf());
  EXPECT_EQ(m.Kind(DriftType::MaterialTank)->num, 0) << "its place is free at once";
  EXPECT_EQ(m.materialTankRewardNum, c.reward);
  EXPECT_EQ(rewardText->GetText(), c.label);
  EXPECT_EQ(CheckSoundsPlayed(), 1);
  RunFor(0.6f);
  EXPECT_TRUE(page->GetComponent<dy::Canvas>()->IsEnabled());
  EXPECT_EQ(LocalData::driftCount, 0) << "a tank is no drift collection";
  EXPECT_EQ(SpaceshipManager::Instance()->HeldOrderCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rewards, DriftManagerTankTest,
                         ::testing::Values(TankCase{1.5f, 7, 105, "+105"}, TankCase{1.37f, 100, 1370, "+1.4K"},
                                           TankCase{2.0f, 2000, 40000, "+40K"}));

}  // namespace
}  // namespace dy::testing
