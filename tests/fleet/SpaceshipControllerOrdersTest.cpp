// The orders from dispatch to close against a real station: build, collect, repair, and game time.

#include <algorithm>

#include <gtest/gtest.h>

#include "fleet/SpaceshipFixture.h"

namespace dy {
namespace {

using testing::SpaceshipWorld;
using S = SpaceshipStatus;

class SpaceshipOrders : public SpaceshipWorld {
 protected:
  // The usual station with one ship; purchases and repair buttons reach that ship.
  SpaceshipController& StationWithShip() {
    AddStandardLevels();
    Create();
    SpaceshipController& ship = MakeShip({0, 0, -15});
    ports.insertGotoBuild = [&ship](Node& n) { Order(ship, S::GotoBuild, &n); };
    ports.insertGotoFix = [&ship](Node& n) { Order(ship, S::GotoFix, &n); };
    return ship;
  }

  Node& Drift(const std::string& tag, glm::vec3 at) {
    Node& n = SceneRef().CreateNode(tag);
    n.SetTag(tag);
    n.SetPosition(at);
    return n;
  }
};

TEST_F(SpaceshipOrders, APurchaseIsFetchedAndBroughtInAndTheBuildCompletesOnlyWhenTheShipIsBack) {
  SpaceshipController& ship = StationWithShip();
  BuildController& b = Building("A_1");
  LocalData::money = 500;
  manager->BuildBtnAddListener(*b.GetBuildInfo());
  ASSERT_EQ(b.GetBuildInfo()->curLevel, 1);
  EXPECT_EQ(manager->curBuildNum, 1);
  EXPECT_EQ(ship.status, S::GotoBuild);
  Node* model = b.GetNode().FindChild("Level1");
  ASSERT_NE(model, nullptr);

  // The first frame picks the pick-up point, and no later frame picks it again.
  Frames(1);
  EXPECT_EQ(ship.status, S::Build);
  EXPECT_TRUE(model->IsActiveSelf());
  const glm::vec3 waiting = model->GetPosition();
  Frames(20);
  EXPECT_NEAR(model->GetLocalPosition().z, BuildController::kWaitingDistance, 1e-4f);
  EXPECT_EQ(ObjectPool::Instance().CountAlive("BuildEffect"), 1);
  const glm::vec3 pickUp = waiting + BuildController::PickUpOffset(Direction::Left);
  EXPECT_NEAR(ship.Agent()->GetDestination().x, pickUp.x, 1e-3f);
  EXPECT_NEAR(ship.Agent()->GetDestination().z, pickUp.z, 1e-3f);

  // At the pick-up point the ship waits for the model to grow, then carries it with the beam on.
  ASSERT_TRUE(RunUntil([&] { return ship.Agent()->IsStopped(); }));
  EXPECT_EQ(ship.status, S::Build);
  RunFor(0.9f);
  EXPECT_EQ(ship.status, S::Build);
  EXPECT_FALSE(BeamOn(ship));
  ASSERT_TRUE(RunUntil([&] { return ship.status == S::BuildDone; }, 0.2f));
  EXPECT_EQ(ship.BuildModel(), model);
  EXPECT_EQ(b.FollowSpaceship(), &ship.GetNode());
  EXPECT_TRUE(BeamOn(ship));
  EXPECT_FALSE(ship.Agent()->IsStopped());
  EXPECT_EQ(Plays(ClipName(ShipSound::BuildMove)), 1);
  Frames(2);
  const auto* beam = ship.GetNode().Find("Effects/Build")->GetComponent<LineRenderer>();
  EXPECT_NEAR(glm::distance(beam->GetPosition(0), ship.GetNode().GetPosition()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(beam->GetPosition(1), model->GetPosition()), 0.0f, 1e-4f);
  EXPECT_EQ(manager->curBuildNum, 1);

  // Back at the building: the model settles, the construction completes and the ship is free.
  ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }));
  EXPECT_FALSE(BeamOn(ship));
  EXPECT_FALSE(CanvasShown(ship));
  EXPECT_EQ(ship.status, S::Patrol);
  EXPECT_EQ(Plays(ClipName(ShipSound::BuildDone)), 1);
  EXPECT_EQ(manager->curBuildNum, 1);
  RunFor(BuildController::kSettleSeconds + 0.05f);
  EXPECT_EQ(manager->curBuildNum, 0);
  EXPECT_TRUE(b.isDone);
  EXPECT_NEAR(glm::length(model->GetLocalPosition()), 0.0f, 1e-3f);
}

// Two levels of one building bought in quick succession, however the orders meet the ships.
enum class Meeting {
  SecondWhileTheFirstWaits,  // the second purchase while the first level's model waits to be fetched
  BothBeforeTheShipStarts,   // the ship was busy: both orders reach it after both purchases
  TwoShipsAtOnce,            // each purchase goes to a ship of its own, both idle
};

class TwoQuickPurchases : public SpaceshipOrders, public ::testing::WithParamInterface<Meeting> {};

// Each level's model is carried in, in purchase order, and stands in place at the end; while a
// model waits or rides outside the station, the station's centre and size leave it out.
TEST_P(TwoQuickPurchases, EachLevelIsCarriedInAndTheCentreLeavesOutWhatWaitsOutside) {
  const Meeting meeting = GetParam();
  AddStandardLevels();
  Create();
  Frames(1);  // the start step measures the station
  const glm::vec3 centre = manager->SpaceStationCenter();
  const glm::vec3 length = manager->SpaceStationLength();

  std::vector<SpaceshipController*> ships = {&MakeShip({0, 0, -15})};
  if (meeting == Meeting::TwoShipsAtOnce) ships.push_back(&MakeShip({4, 0, -15}, "Fighter2"));
  std::vector<Node*> held;
  int sent = 0;
  ports.insertGotoBuild = [&](Node& n) {
    if (meeting == Meeting::BothBeforeTheShipStarts) {
      held.push_back(&n);
    } else {
      Order(*ships[static_cast<size_t>(sent++) % ships.size()], S::GotoBuild, &n);
    }
  };

  BuildController& b = Building("A_1");
  LocalData::money = 100000;
  manager->BuildBtnAddListener(*b.GetBuildInfo());
  if (meeting == Meeting::SecondWhileTheFirstWaits) Frames(3);
  manager->BuildBtnAddListener(*b.GetBuildInfo());
  ASSERT_EQ(b.GetBuildInfo()->curLevel, 2);
  for (Node* n : held) Order(*ships[0], S::GotoBuild, n);
  Frames(3);

  // A model waiting 60 units out, shrunk to nothing, is not part of the station.
  manager->SetSpaceStationCenter();
  EXPECT_NEAR(glm::distance(manager->SpaceStationCenter(), centre), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(manager->SpaceStationLength(), length), 0.0f, 1e-3f);

  // Which model each ship carries in, in the order the carrying starts.
  std::vector<std::string> carried;
  std::vector<const Node*> lastCarried(ships.size(), nullptr);
  const bool done = RunUntil(
      [&] {
        for (size_t i = 0; i < ships.size(); ++i) {
          const Node* model = ships[i]->status == S::BuildDone ? ships[i]->BuildModel() : nullptr;
          if (model != nullptr && model != lastCarried[i]) carried.push_back(model->GetName());
          lastCarried[i] = model;
        }
        return manager->curBuildNum == 0;
      },
      60.0f);
  ASSERT_TRUE(done);
  // Two ships fly side by side: which one comes back first is theirs to settle.
  if (meeting == Meeting::TwoShipsAtOnce) std::sort(carried.begin(), carried.end());
  EXPECT_EQ(carried, (std::vector<std::string>{"Level1", "Level2"}));
  for (const char* level : {"Level1", "Level2"}) {
    SCOPED_TRACE(level);
    const Node* model = b.GetNode().FindChild(level);
    EXPECT_TRUE(model->IsActiveSelf());
    EXPECT_NEAR(glm::length(model->GetLocalPosition()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(model->GetLocalScale(), glm::vec3(1.0f)), 0.0f, 1e-3f);
  }
  // A's two models stand where A stands, inside the box B and C already spanned.
  EXPECT_NEAR(glm::distance(manager->SpaceStationCenter(), centre), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(manager->SpaceStationLength(), length), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Meetings, TwoQuickPurchases,
                         ::testing::Values(Meeting::SecondWhileTheFirstWaits, Meeting::BothBeforeTheShipStarts,
                                           Meeting::TwoShipsAtOnce),
                         [](const ::testing::TestParamInfo<Meeting>& info) {
                           switch (info.param) {
                             case Meeting::SecondWhileTheFirstWaits:
                               return "SecondWhileTheFirstWaits";
                             case Meeting::BothBeforeTheShipStarts:
                               return "BothBeforeTheShipStarts";
                             case Meeting::TwoShipsAtOnce:
                               return "TwoShipsAtOnce";
                           }
                           return "Unknown";
                         });

TEST_F(SpaceshipOrders, ARepairDescendsHoversClimbsAndCreditsTheMissionBeforeTheBuildingIsFixed) {
  SpaceshipController& ship = StationWithShip();
  BuildController& c = Building("C_1");
  c.GetBuildInfo()->curHealth = 1;
  c.IntegrityStep(BuildController::kIntegrityTick);
  ASSERT_TRUE(c.GetBuildInfo()->isNeedFix);
  Node* fix = c.GetNode().FindChild("Fix");
  std::vector<bool> needFixAtCredit;
  std::vector<float> heightAtCredit;
  ports.handleMissionData = [&](MissionType type, int n) {
    EXPECT_EQ(type, MissionType::FixBuild);
    EXPECT_EQ(n, 1);
    needFixAtCredit.push_back(c.GetBuildInfo()->isNeedFix);
    heightAtCredit.push_back(ship.GetNode().GetPosition().y);
  };
  c.RequestFix();
  EXPECT_EQ(ship.status, S::GotoFix);
  EXPECT_EQ(ship.MoveDestination(), fix);

  ASSERT_TRUE(RunUntil([&] { return ship.status == S::Fix; }));
  Frames(1);
  EXPECT_TRUE(ship.Agent()->IsStopped());
  EXPECT_FALSE(ship.Movement()->IsEnabled());
  // From the plane (height 10) down to 3 above the request (height 0): d = 10 / 5 = 2 s.
  RunFor(2.0f);
  EXPECT_NEAR(ship.GetNode().GetPosition().y, 3.0f, 0.05f);
  EXPECT_TRUE(EffectOn(ship, "Fix"));
  EXPECT_EQ(Plays(ClipName(ShipSound::BuildFix)), 1);
  RunFor(1.9f);
  EXPECT_EQ(Fill(ship), 0.0f);
  RunFor(3.2f);
  EXPECT_EQ(Fill(ship), 1.0f);
  ASSERT_EQ(needFixAtCredit, std::vector<bool>{true});
  EXPECT_NEAR(heightAtCredit[0], 3.0f, 0.05f);
  EXPECT_FALSE(EffectOn(ship, "Fix"));
  EXPECT_FALSE(CanvasShown(ship));
  EXPECT_FALSE(ship.GetNode().GetComponent<AudioSource>()->IsPlaying());
  EXPECT_TRUE(c.GetBuildInfo()->isNeedFix);

  ASSERT_TRUE(RunUntil([&] { return !c.GetBuildInfo()->isNeedFix; }, 2.1f));
  EXPECT_EQ(c.GetBuildInfo()->curHealth, c.GetBuildInfo()->maxHealth);
  EXPECT_NEAR(ship.GetNode().GetLocalPosition().y, 0.0f, 1e-3f);
  EXPECT_EQ(ship.status, S::Standby);
  EXPECT_TRUE(ship.Movement()->IsEnabled());
  EXPECT_FALSE(ship.Agent()->IsStopped());
  Frames(2);
  EXPECT_TRUE(ship.CommandStack().empty());
  EXPECT_EQ(ship.status, S::Patrol);
  EXPECT_EQ(needFixAtCredit.size(), 1u);
}

TEST_F(SpaceshipOrders, ShipSoundsPlayOnlyWithSoundOnButTheRepairSilencesTheShipEitherWay) {
  struct Case {
    bool soundOn;
    int plays;
  } cases[] = {{true, 1}, {false, 0}};
  SpaceshipController& ship = StationWithShip();
  BuildController& c = Building("C_1");
  auto* source = ship.GetNode().GetComponent<AudioSource>();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.soundOn);
    ports.getSoundAudio = [&] { return k.soundOn; };
    const int before = Plays(ClipName(ShipSound::BuildFix));
    // Something already sounding on the ship, which the switch replaces and the repair stops.
    source->SetClip(app.audio->GetClip(ClipName(ShipSound::Inhale)));
    source->SetLoop(true);
    source->Play();
    c.GetBuildInfo()->curHealth = 1;
    c.IntegrityStep(BuildController::kIntegrityTick);
    c.RequestFix();
    ASSERT_TRUE(RunUntil([&] { return EffectOn(ship, "Fix"); }));
    EXPECT_EQ(Plays(ClipName(ShipSound::BuildFix)) - before, k.plays);
    EXPECT_EQ(source->GetClip()->name, k.soundOn ? ClipName(ShipSound::BuildFix) : ClipName(ShipSound::Inhale));
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return !EffectOn(ship, "Fix"); }, 6.0f));
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }, 3.0f));
  }
}

TEST_F(SpaceshipOrders, ACarriedObjectGoesWhereItsKindPaysOut) {
  struct Case {
    const char* tag;
    glm::vec3 dropAt;  // on the plane
    int resets;
  } cases[] = {
      {"Meteorite", {0, kPlaneHeight, 0}, 0},
      {"Wreckage", {-8, kPlaneHeight, 5}, 0},
      {"MeteoriteStack", {0, kPlaneHeight, 0}, 1},
  };
  AddStandardLevels();
  Create();
  Node& converter = SceneRef().CreateNode("Converter");
  converter.CreateChild("Entrance").SetPosition({-8, 0, 5});
  manager->SetConverter(&converter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    SpaceshipController& ship = MakeShip({15, 0, 15});
    std::vector<std::string> calls;
    int resets = 0;
    ports.stopMove = [&](Node&) { calls.push_back("stopMove"); };
    ports.stopObjectFlash = [&](Node&) { calls.push_back("stopObjectFlash"); };
    ports.recycle = [&](Node& n) {
      calls.push_back("recycle");
      n.SetParent(nullptr, true);
    };
    ports.resetParentConverter = [&](Node&) {
      ++resets;
      EXPECT_EQ(ship.status, S::Back);
    };
    Node& object = Drift(c.tag, {25, 0, 25});
    Order(ship, S::GotoCollection, &object);
    ASSERT_TRUE(RunUntil([&] { return ship.status == S::Collecting; }));
    Frames(1);
    EXPECT_TRUE(ship.Agent()->IsStopped());
    EXPECT_EQ(calls, (std::vector<std::string>{"stopMove", "stopObjectFlash"}));
    EXPECT_TRUE(EffectOn(ship, "Drift"));
    const glm::vec3 shipAt = ship.GetNode().GetPosition();
    ASSERT_TRUE(RunUntil([&] { return ship.status == S::Back; }, 1.6f));
    EXPECT_NEAR(glm::distance(object.GetPosition(), shipAt), 0.0f, 1e-3f);
    EXPECT_EQ(object.GetParent(), &ship.GetNode());
    EXPECT_FALSE(EffectOn(ship, "Drift"));
    EXPECT_FALSE(CanvasShown(ship));
    EXPECT_EQ(resets, c.resets);
    EXPECT_NEAR(glm::distance(ship.Agent()->GetDestination(), c.dropAt), 0.0f, 1e-3f);
    EXPECT_EQ(Plays(ClipName(ShipSound::Inhale)), &c - cases + 1);

    ASSERT_TRUE(RunUntil([&] { return ship.status == S::Standby; }));
    EXPECT_EQ(calls.back(), "recycle");
    const glm::vec3 at = ship.GetNode().GetPosition();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(c.dropAt.x, c.dropAt.z)), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }, 0.1f));
    Destroy(&ship.GetNode());
    Frames(1);
  }
}

TEST_F(SpaceshipOrders, ADropOffShowsAnInterstitialOnlyFromTheTenthDriftObjectAndWhenTheAdIsReady) {
  struct Case {
    int driftCount;
    bool allowed;
    bool loaded;
    int shown;
  } cases[] = {
      {0, true, true, 0},  {9, true, true, 0},   {10, true, true, 1},
      {11, true, true, 1}, {10, false, true, 0}, {10, true, false, 0},
  };
  AddStandardLevels();
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.driftCount << " " << c.allowed << " " << c.loaded);
    LocalData::driftCount = c.driftCount;
    SpaceshipController& ship = MakeShip({5, 0, 5});
    int shown = 0;
    ports.checkInterstitialAd = [&] { return c.allowed; };
    ports.interstitialAdIsLoad = [&] { return c.loaded; };
    ports.showInterstitialAd = [&] {
      ++shown;
      EXPECT_EQ(ship.status, S::Standby);
    };
    Node& rock = Drift("Meteorite", {8, 0, 8});
    Order(ship, S::GotoCollection, &rock);
    ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }));
    EXPECT_EQ(shown, c.shown);
    Destroy(&ship.GetNode());
    Frames(1);
  }
}

TEST_F(SpaceshipOrders, TheFlightAndTheTimedStepsFollowTheTimeScale) {
  // The same repair from the same start at several speeds: in game seconds the flight and the
  // timed steps (descent 2 s, wait 2 s, fill 3 s, climb 2 s) take the same time whatever the scale.
  struct Case {
    float timeScale;
  } cases[] = {{1.0f}, {2.0f}, {0.5f}};
  SpaceshipController& ship = StationWithShip();
  BuildController& c = Building("C_1");
  std::vector<float> flights;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.timeScale);
    app.time.SetTimeScale(k.timeScale);
    ship.GetNode().SetLocalPosition({0, 0, -15});
    ship.GetNode().SetLocalRotation(glm::quat(1, 0, 0, 0));
    ship.Agent()->SyncFromNode();
    c.GetBuildInfo()->curHealth = 1;
    c.IntegrityStep(BuildController::kIntegrityTick);
    ASSERT_TRUE(c.GetBuildInfo()->isNeedFix);
    c.RequestFix();
    int frames = 0;
    while (ship.status != S::Fix && frames < 6000) {
      app.Tick(testing::kFrame);
      ++frames;
    }
    flights.push_back(static_cast<float>(frames) * testing::kFrame * k.timeScale);
    frames = 0;
    while (c.GetBuildInfo()->isNeedFix && frames < 6000) {
      app.Tick(testing::kFrame);
      ++frames;
    }
    ASSERT_FALSE(c.GetBuildInfo()->isNeedFix);
    EXPECT_NEAR(static_cast<float>(frames) * testing::kFrame * k.timeScale, 9.0f, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return ship.CommandStack().empty(); }, 1.0f));
  }
  EXPECT_GT(flights[0], 0.3f);
  for (float f : flights) EXPECT_NEAR(f, flights[0], 0.1f);
}

}  // namespace
}  // namespace dy
