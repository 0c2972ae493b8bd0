#include "core/LoadingManager.h"

#include <gtest/gtest.h>

#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/device/PublisherKit.h"
#include "platform/routine/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "scenes/LoadingScene.h"

namespace dy {
namespace {

constexpr float kFrame = 0.02f;

// Counts how often "Main" came to life.
class MainProbe : public Behaviour<MainProbe> {
 public:
  explicit MainProbe(int* awakes = nullptr) : awakes_(awakes) {}
  void Awake() override { ++*awakes_; }
  bool WantsUpdate() const override { return false; }

 private:
  int* awakes_;
};

class LoadingManagerTest : public ::testing::Test {
 protected:
  LoadingManagerTest() {
    app.routines = std::make_shared<Routines>(&app.time);
    app.tweens = std::make_shared<Tweens>();
    app.device = std::make_shared<Device>();
    app.publisher = std::make_shared<PublisherKit>();
    LocalData::Reset();
  }

  // "Main" built in `steps` frames of a background load.
  void RegisterMain(int steps) {
    std::vector<SceneStep> build(static_cast<size_t>(steps), [](Scene&) {});
    build.back() = [this](Scene& s) { s.CreateNode("World").AddComponent<MainProbe>(&mainAwakes); };
    app.scenes.Register("Main", build);
    app.scenes.Register("Loading", {BuildLoadingScene});
  }

  LoadingManager* Manager() {
    Node* screen = app.scenes.GetActiveScene().Find("Canvas/LoadingScreen");
    return screen ? screen->GetComponent<LoadingManager>() : nullptr;
  }
  float Fill() {
    Node* fill = app.scenes.GetActiveScene().Find("Canvas/LoadingScreen/Progress/Fill");
    return fill ? fill->GetComponent<Image>()->GetFillAmount() : -1.0f;
  }
  // Runs frames until `seconds` of real time have passed since the boot scene opened.
  void RunUntil(float seconds) {
    while (elapsed + kFrame / 2 < seconds) {
      app.Tick(kFrame);
      elapsed += kFrame;
      if (LoadingManager* m = Manager()) maxSwitches = std::max(maxSwitches, m->GetSwitchCount());
    }
  }
  void Boot() {
    app.scenes.LoadScene("Loading");
    app.Tick(0.0f);  // the switch to the boot scene happens at the end of this frame
  }

  App app;
  int mainAwakes = 0;
  int maxSwitches = 0;
  float elapsed = 0.0f;
};

TEST_F(LoadingManagerTest, FastLoadWaitsForTheLastPiece) {
  RegisterMain(1);
  Boot();
  RunUntil(0.3f);
  EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Loading");
  EXPECT_FLOAT_EQ(Fill(), 0.9f);  // the load is at its hold point: the bar rests there
  RunUntil(1.55f);
  EXPECT_FLOAT_EQ(Fill(), 0.9f);
  RunUntil(1.7f);
  EXPECT_FLOAT_EQ(Fill(), 1.0f);  // the fourth piece landed at 1.6 s
  EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Loading");
  RunUntil(2.0f);  // and the 0.25 s settle has run
  EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Main");
  EXPECT_EQ(mainAwakes, 1);
  EXPECT_EQ(maxSwitches, 1);
}

TEST_F(LoadingManagerTest, SlowLoadSwitchesOnTheFrameItReachesTheHoldPoint) {
  // 150 build steps at one a frame of 0.02 s: the hold point comes at about 3 s, long after
  // the pieces have landed.
  RegisterMain(150);
  Boot();
  RunUntil(2.0f);
  EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Loading");
  EXPECT_LT(Fill(), 0.9f);
  EXPECT_GT(Fill(), 0.3f);  // the bar follows the load
  float firstFull = -1.0f;
  while (elapsed < 4.0f && firstFull < 0.0f) {
    RunUntil(elapsed + kFrame);
    if (Manager() != nullptr && Fill() == 1.0f) firstFull = elapsed;
  }
  EXPECT_NEAR(firstFull, 150 * kFrame, 3 * kFrame);
  RunUntil(firstFull + 0.3f);
  EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Main");
  EXPECT_EQ(mainAwakes, 1);
  EXPECT_EQ(maxSwitches, 1);
}

TEST_F(LoadingManagerTest, BootReadsTheStoreAndSetsTheDevice) {
  RegisterMain(1);
  LocalData::money = 12345;  // a stale value from before: the boot scene reads the store again
  Boot();
  app.Tick(kFrame);
  EXPECT_EQ(LocalData::money, 500);  // no store bound: what an empty store gives
  EXPECT_EQ(app.device->GetSleepTimeout(), Device::kNeverSleep);
  EXPECT_TRUE(app.device->GetRunInBackground());
  EXPECT_EQ(app.publisher->GetSetupCount(), 1);
}

}  // namespace
}  // namespace dy
