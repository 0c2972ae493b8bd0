#include "platform/app/App.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

using Log = std::vector<std::string>;

// Writes every step it sees into a shared log.
class Recorder : public Behaviour<Recorder> {
 public:
  explicit Recorder(Log* log = nullptr) : log_(log) {}
  void Update() override { log_->push_back("update"); }
  void LateUpdate() override { log_->push_back("late"); }
  void OnTriggerEnter(Collider&) override { log_->push_back("trigger"); }
  void OnDestroy() override { log_->push_back("destroyed"); }
  bool HandlesTaps() const override { return true; }
  bool OnTapped() override {
    log_->push_back("tapped");
    return true;
  }

 private:
  Log* log_;
};

Routine Steps(Log& log) {
  while (true) {
    log.push_back("routine");
    co_await WaitForEndOfFrame{};
    log.push_back("end of frame");
    co_await WaitForNextFrame{};
  }
}

class AppTickTest : public ::testing::Test {
 protected:
  AppTickTest() {
    app.routines = std::make_shared<Routines>(&app.time);
    app.tweens = std::make_shared<Tweens>();
    app.physics = std::make_shared<Physics>();
    app.input = std::make_shared<Input>();
  }
  // Declared first so that it outlives the scene's teardown, which still writes to it.
  Log log;
  App app;
};

TEST_F(AppTickTest, StepsRunInTheFixedFrameOrder) {
  Scene& scene = app.scenes.GetActiveScene();
  Node& a = scene.CreateNode("A");
  auto& recorder = a.AddComponent<Recorder>(&log);
  a.AddComponent<BoxCollider>().isTrigger = true;
  a.AddComponent<Rigidbody>();
  Node& b = scene.CreateNode("B");
  b.SetPosition({5.0f, 0.0f, 0.0f});
  b.AddComponent<BoxCollider>();
  app.routines->Start(recorder, Steps(log));
  app.Tick(0.0f);  // the first frame starts everything
  log.clear();
  // A tween that brings B into A's trigger this frame, and a node destroyed during the update.
  app.tweens->Move(b, glm::vec3(0.0f), 0.001f).SetEase(Ease::Linear).OnUpdate([this] { log.push_back("tween"); });
  Node& doomed = scene.CreateNode("Doomed");
  doomed.AddComponent<Recorder>(&log);
  app.Tick(0.0f);
  log.clear();
  Destroy(&doomed);
  app.Tick(0.1f);
  const Log expected = {"update", "routine", "tween", "trigger", "late", "destroyed", "end of frame"};
  // The doomed recorder also updates and lates; keep only the first of each step.
  Log firsts;
  for (const auto& step : log) {
    if (std::find(firsts.begin(), firsts.end(), step) == firsts.end()) firsts.push_back(step);
  }
  EXPECT_EQ(firsts, expected);
}

// Frame-end steps run after everything else of the frame, every frame, in the order added; a step
// added while they run starts with the next frame, and a step may remove itself or another one.
TEST_F(AppTickTest, FrameEndStepsCloseEveryFrame) {
  Node& a = app.scenes.GetActiveScene().CreateNode("A");
  a.AddComponent<Recorder>(&log);
  app.Tick(0.0f);
  log.clear();
  int late = 0;
  const int first = app.AddFrameEndStep([this] { log.push_back("end 1"); });
  int second = 0;
  second = app.AddFrameEndStep([this, &second, &late] {
    log.push_back("end 2");
    app.RemoveFrameEndStep(second);
    app.AddFrameEndStep([&late] { ++late; });
  });
  app.Tick(0.1f);
  EXPECT_EQ(log, (Log{"update", "late", "end 1", "end 2"}));
  EXPECT_EQ(late, 0) << "added while the steps ran: next frame";
  log.clear();
  app.Tick(0.1f);
  EXPECT_EQ(log, (Log{"update", "late", "end 1"})) << "the second removed itself";
  EXPECT_EQ(late, 1);
  app.RemoveFrameEndStep(first);
  log.clear();
  app.Tick(0.1f);
  EXPECT_EQ(log, (Log{"update", "late"}));
  EXPECT_EQ(late, 2);
}

TEST_F(AppTickTest, TapReachesTheNodeUnderThePointerThroughTheMainCamera) {
  Scene& scene = app.scenes.GetActiveScene();
  Node& cameraNode = scene.CreateNode("Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetPosition({0.0f, 0.0f, -10.0f});
  cameraNode.AddComponent<Camera>();
  Node& target = scene.CreateNode("Target");
  target.AddComponent<BoxCollider>();
  target.AddComponent<Recorder>(&log);
  app.Tick(0.0f);
  log.clear();
  const glm::vec2 centre = glm::vec2(app.screenSize) * 0.5f;
  app.input->InjectPress(centre);
  app.Tick(0.016f);
  app.input->InjectRelease(centre);
  app.Tick(0.016f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tapped"), 1);
  // A tap beside the box reaches nothing.
  app.input->InjectPress({10.0f, 10.0f});
  app.Tick(0.016f);
  app.input->InjectRelease({10.0f, 10.0f});
  app.Tick(0.016f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tapped"), 1);
}

// A tap that a button takes is the button's alone, also when its click hides the button (and the
// canvas under it) before the frame asks what the tap landed on: a collect button over a building
// must not also open the building. This holds for screen canvases and for canvases standing in
// the 3-D scene, hidden by the click or left shown.
TEST_F(AppTickTest, ATapTakenByAButtonGoesNoFurther) {
  app.ui = std::make_shared<UiSystem>();
  Scene& scene = app.scenes.GetActiveScene();
  Node& cameraNode = scene.CreateNode("Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetPosition({0.0f, 0.0f, -10.0f});
  cameraNode.AddComponent<Camera>();
  Node& building = scene.CreateNode("Building");
  building.AddComponent<BoxCollider>().size = glm::vec3(4.0f);
  building.AddComponent<Recorder>(&log);
  const glm::vec2 centre = glm::vec2(app.screenSize) * 0.5f;
  const auto tap = [&](glm::vec2 at) {
    app.input->InjectPress(at);
    app.Tick(0.016f);
    app.input->InjectRelease(at);
    app.Tick(0.016f);
  };
  const auto taps = [&] { return std::count(log.begin(), log.end(), "tapped"); };

  struct Case {
    const char* name;
    CanvasRenderMode mode;
    bool hidesOnClick;
  };
  const Case cases[] = {{"world canvas, hidden by its click", CanvasRenderMode::WorldSpace, true},
                        {"world canvas, left shown", CanvasRenderMode::WorldSpace, false},
                        {"screen canvas, hidden by its click", CanvasRenderMode::ScreenSpaceOverlay, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In front of the building, over its centre on screen.
    Node& canvas = scene.CreateNode("Canvas");
    canvas.SetPosition({0.0f, 0.0f, -3.0f});
    canvas.AddComponent<RectTransform>().SetSizeDelta({200, 200});
    canvas.AddComponent<Canvas>().renderMode = c.mode;
    if (c.mode == CanvasRenderMode::WorldSpace) canvas.SetLocalScale(glm::vec3(0.01f));
    Node& btn = canvas.CreateChild("Btn");
    btn.AddComponent<RectTransform>().SetSizeDelta({200, 200});
    btn.AddComponent<Image>();
    int clicks = 0;
    const bool hides = c.hidesOnClick;
    btn.AddComponent<Button>().onClick.AddListener([&clicks, &canvas, hides] {
      ++clicks;
      if (hides) canvas.SetActive(false);
    });
    app.Tick(0.016f);
    log.clear();

    tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps(), 0) << "the building under the button was tapped too";

    // Once the button is gone, the same tap reaches the building.
    canvas.SetActive(false);
    app.Tick(0.016f);
    tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps(), 1);
    Destroy(&canvas);
    app.Tick(0.016f);
  }
}

TEST_F(AppTickTest, TimeScaleStopsGameTimeButNotRealTime) {
  app.time.SetTimeScale(0.0f);
  app.Tick(0.5f);
  EXPECT_EQ(app.time.GetTime(), 0.0);
  EXPECT_DOUBLE_EQ(app.time.GetUnscaledTime(), 0.5);
  app.time.SetTimeScale(2.0f);
  app.Tick(0.5f);
  EXPECT_DOUBLE_EQ(app.time.GetTime(), 1.0);
  EXPECT_EQ(app.time.GetFrameCount(), 2);
}

}  // namespace
}  // namespace dy

namespace dy {
namespace {

// Writes two preferences from its update and one from a tween's completion of the same frame.
class TwoWrites : public Behaviour<TwoWrites> {
 public:
  explicit TwoWrites(PreferenceStore* prefs = nullptr) : prefs_(prefs) {}
  void Update() override {
    prefs_->SetInt("Money", ++frames_ * 100);
    prefs_->SetInt("Diamond", frames_);
  }

 private:
  PreferenceStore* prefs_;
  int frames_ = 0;
};

// A frame is one transaction of the save: whatever its updates, clicks and callbacks write is one
// commit at the frame's end, so a kill never keeps half of what one of them did.
TEST(AppTickSave, EveryFrameIsOneCommit) {
  testing::StoreTestDir dir;
  App app;
  app.tweens = std::make_shared<Tweens>();
  app.database = std::make_shared<Database>(dir / "save.db");
  app.prefs = std::make_shared<PreferenceStore>(app.database);
  Node& node = app.scenes.GetActiveScene().CreateNode("Writer");
  node.AddComponent<TwoWrites>(app.prefs.get());
  int commits = 0;
  sqlite3_commit_hook(
      app.database->GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
  app.tweens->Move(node, glm::vec3(1.0f), 0.01f).OnComplete([&] { app.prefs->SetInt("LevelName", 2); });
  app.Tick(0.02f);
  EXPECT_EQ(commits, 1);
  app.Tick(0.02f);
  EXPECT_EQ(commits, 2);
  auto other = std::make_shared<Database>(dir / "save.db");
  PreferenceStore stored(other);
  EXPECT_EQ(stored.GetInt("Money", 0), 200);
  EXPECT_EQ(stored.GetInt("LevelName", 0), 2);
  app.scenes.Clear();
}

}  // namespace
}  // namespace dy
