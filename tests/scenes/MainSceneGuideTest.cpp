/*
 * Walks the tutorial of "Main" by hand: a test sets the saved flag, builds the scene, lets
 * simulated time pass, then fires button handlers or manager notifications and reads what the
 * nodes and managers show. Progress lives in LocalData's static fields and in the managers'
 * singletons rather than in the fixture. Start therefore comes first in each test, since the other
 * helpers look nodes up in the active scene or ask a singleton.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "core/LocalData.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/ui/Selectable.h"
#include "station/BuildController.h"
#include "station/BuildingsManager.h"
#include "ui/GameManager.h"
#include "ui/NoviceGuidanceManager.h"
#include "ui/SignInPort.h"

namespace dy {
namespace {

// Both interface checks walk this list, so a path added here must be switched off by the tutorial
// and back on at its end.
constexpr const char* kHidden[] = {"Canvas/HandleBtn", "Canvas/BottomBtn", "Canvas/Assets", "Canvas/LevelProgress"};

class CountingSignIn : public SignInPort {
 public:
  void ShowSignIn() override { ++opened; }
  // A count rather than a flag, so that a second opening shows up as 2.
  int opened = 0;
};

// "Main" as a first start builds it (the tutorial not passed), with the sign-in page counted.
class MainSceneGuideTest : public testing::MainSceneFixture {
 protected:
  // The flag is written before the build, so that whatever reads it while the scene comes up
  // already sees the wanted value. The port belongs to the scene, so it can be bound only after
  // the build, and that happens before the ticks of Run.
  Scene& Start(bool passed) {
    LocalData::gameInit = passed;
    Scene& scene = BuildMain();
    scene.GetPorts().Bind<SignInPort>(signIn);
    Run(0.6f);
    return scene;
  }
  void Run(float seconds) {
    // The steps add up in float, so the number of ticks is approximate: about 30 for 0.6 and about
    // 15 for 0.3.
    for (float t = 0.0f; t < seconds; t += 0.02f) app.Tick(0.02f);
  }
  Node& At(const std::string& path) {
    Node* node = app.scenes.GetActiveScene().Find(path);
    EXPECT_NE(node, nullptr) << path;
    return *node;
  }
  NoviceGuidanceManager& Guide() { return *At("NoviceGuidanceManager").GetComponent<NoviceGuidanceManager>(); }
  // Null while the tutorial has made no hand, which is what the passed case expects; a hand that
  // was made and put away is non-null but inactive.
  Node* Hand() { return Guide().handTip.Get(); }
  void Click(const std::string& path) { At(path).GetComponent<Button>()->onClick.Invoke(); }
  // Calls the handler directly instead of simulating a touch, which lets a test tap a hand that is
  // already hidden.
  void TapHand() { Hand()->FindChild("Button")->GetComponent<Button>()->onClick.Invoke(); }
  bool InterfaceShown() {
    bool all = true;
    for (const char* path : kHidden) all = all && At(path).IsActiveSelf();
    return all;
  }
  // Not the negation of InterfaceShown: with one of the four nodes on and three off, both return
  // false.
  bool InterfaceHidden() {
    bool none = true;
    for (const char* path : kHidden) none = none && !At(path).IsActiveSelf();
    return none;
  }
  // The drift objects under the spawner that are switched on.
  int LiveDrift() {
    int n = 0;
    Node& field = DriftManager::Instance()->GetNode();
    for (int i = 0; i < field.GetChildCount(); ++i) {
      // Looks at direct children only; the spawner's other children and switched-off pieces do not
      // count.
      if (field.GetChild(i)->IsActiveSelf() && field.GetChild(i)->GetComponent<DriftController>() != nullptr) ++n;
    }
    return n;
  }

  CountingSignIn signIn;
};

TEST_F(MainSceneGuideTest, AFirstStartHidesTheInterfaceLocksTheCameraAndShowsTheHandAtTheBuilding) {
  Start(false);
  EXPECT_TRUE(InterfaceHidden());
  EXPECT_FALSE(GameManager::Instance()->IsRotate());
  EXPECT_EQ(GameManager::Instance()->noviceGuidanceObserver.size(), 1u);
  ASSERT_NE(Hand(), nullptr);
  EXPECT_TRUE(Hand()->IsActiveSelf());
  EXPECT_EQ(Hand()->GetLocalPosition(), Guide().buildTip);
  EXPECT_EQ(LiveDrift(), 0) << "nothing drifts during the tutorial";
}

TEST_F(MainSceneGuideTest, APassedTutorialSwitchesItselfOffAndLeavesTheGameAlone) {
  Start(true);
  EXPECT_FALSE(At("NoviceGuidanceManager").IsActiveSelf());
  EXPECT_TRUE(InterfaceShown());
  EXPECT_TRUE(GameManager::Instance()->IsRotate());
  EXPECT_TRUE(GameManager::Instance()->noviceGuidanceObserver.empty());
  EXPECT_EQ(Hand(), nullptr);
}

// The hand's tap opens the panel for "RoundBox_1" without its close control and with its own
// hand; the panel's build button buys, gives the panel its close control back, turns the camera
// and stores the key while this run goes on.
TEST_F(MainSceneGuideTest, TheGuidedPurchaseStoresTheKeyAndTheRunGoesOn) {
  Start(false);
  TapHand();
  EXPECT_FALSE(Hand()->IsActiveSelf());
  EXPECT_TRUE(At("Canvas/FastBuild").IsActiveSelf());
  EXPECT_FALSE(At("Canvas/FastBuild/Close").IsActiveSelf());
  EXPECT_TRUE(At("Canvas/FastBuild/Item/BuildBtn/Hand").IsActiveSelf());
  const BuildInfo* shown = BuildingsManager::Instance()->fastBuildInfo;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->id, "RoundBox_1");
  TapHand();
  EXPECT_TRUE(At("Canvas/FastBuild").IsActiveSelf()) << "a hidden hand's button does nothing more";

  const int money = LocalData::money;
  // Time passes between the hand's tap and the purchase, but none between the purchase and its
  // checks, so everything expected below has to happen inside the button's own handlers.
  Run(0.3f);
  Click("Canvas/FastBuild/Item/BuildBtn");
  // Only the direction is compared, so a new price does not break the test.
  EXPECT_LT(LocalData::money, money) << "the purchase ran";
  EXPECT_FALSE(At("Canvas/FastBuild/Item/BuildBtn/Hand").IsActiveSelf());
  EXPECT_TRUE(At("Canvas/FastBuild/Close").IsActiveSelf());
  EXPECT_EQ(GameManager::Instance()->offs, GameManager::kNoviceOffs);
  EXPECT_FALSE(LocalData::gameInit) << "this run of the tutorial goes on";
  EXPECT_TRUE(InterfaceHidden());
  EXPECT_FALSE(GameManager::Instance()->IsRotate());
}

// However many constructions finish during the tutorial, one meteorite waits with the hand on it;
// the hand's tap sends a ship for it, marked and flashing.
TEST_F(MainSceneGuideTest, OneMeteoriteHoweverManyConstructionsFinish) {
  Start(false);
  GameManager& game = *GameManager::Instance();
  game.NotifyNoviceDriftObservers();
  // Fatal, like the null check below, because the rest of the test works on this one piece.
  ASSERT_EQ(LiveDrift(), 1);
  Node* meteorite = Guide().NoviceDrift();
  ASSERT_NE(meteorite, nullptr);
  EXPECT_TRUE(Hand()->IsActiveSelf());
  EXPECT_EQ(Hand()->GetLocalPosition(), Guide().driftTip);
  game.NotifyNoviceDriftObservers();
  game.NotifyNoviceDriftObservers();
  EXPECT_EQ(LiveDrift(), 1);
  // The same pointer as before shows that the waiting piece was kept, not swapped for a new one
  // while the count stayed at 1.
  EXPECT_EQ(Guide().NoviceDrift(), meteorite);

  TapHand();
  EXPECT_FALSE(Hand()->IsActiveSelf());
  EXPECT_TRUE(meteorite->GetComponent<DriftFlash>()->IsFlash());
  EXPECT_TRUE(meteorite->GetComponent<DriftController>()->IsCollection());
  EXPECT_EQ(meteorite->GetLayer(), 0) << "taps miss a collected piece";
  const SpaceshipManager& fleet = *SpaceshipManager::Instance();
  // Starts from the orders still held and adds the ships already on their way. A waiting order
  // gives 1 + 0 and a ship sent at once gives 0 + 1, so the sum is 1 either way, while a doubled
  // order would give 2.
  int fetching = fleet.HeldOrderCount();
  Node& ships = At("SpaceshipParent");
  for (int i = 0; i < ships.GetChildCount(); ++i) {
    const auto* ship = ships.GetChild(i)->GetComponent<SpaceshipController>();
    if (ship != nullptr && ship->status == SpaceshipStatus::GotoCollection) ++fetching;
  }
  EXPECT_EQ(fetching, 1) << "one ship is sent, or the order waits for one";
}

// The delivery gives the game back and opens the sign-in page; a second delivery changes nothing.
TEST_F(MainSceneGuideTest, TheEndRestoresEverythingAndOpensTheSignInOnce) {
  Start(false);
  GameManager& game = *GameManager::Instance();
  // Sent without a purchase or a meteorite before it, so the restoring must not depend on those
  // steps having run.
  game.NotifyNoviceEndObservers();
  EXPECT_TRUE(LocalData::gameInit);
  EXPECT_TRUE(InterfaceShown());
  EXPECT_TRUE(game.IsRotate());
  EXPECT_EQ(signIn.opened, 1);
  game.NotifyNoviceEndObservers();
  EXPECT_EQ(signIn.opened, 1);
  EXPECT_TRUE(At("NoviceGuidanceManager").IsActiveSelf()) << "it stays registered and on";
}

}  // namespace
}  // namespace dy
