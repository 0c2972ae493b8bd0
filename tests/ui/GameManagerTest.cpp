#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"
#include "ui/GameManager.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The main scene's camera rig with the manager made the way "Main" makes it: fields first, then
// the node is switched on.
class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    app.screenSize = {540, 960};
    app.input = std::make_shared<Input>();
    app.tweens = std::make_shared<Tweens>();
    app.ui = std::make_shared<UiSystem>();
    GameSprites::AddTo(app.ui->GetSprites());
    LocalData::Bind(nullptr, &app.time);
    Scene& scene = app.scenes.GetActiveScene();
    rig = &scene.CreateNode("CameraRig");
    Node& cam = rig->CreateChild("Main Camera");
    cam.SetLocalPosition({0, 18, -30});
    camera = &cam.AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
  }
  ~GameManagerTest() override {
    LocalData::Bind(nullptr, nullptr);
    LocalData::Reset();
  }

  GameManager& Create() {
    Node& node = app.scenes.GetActiveScene().CreateNode("GameManager");
    node.SetActive(false);
    auto& gm = node.AddComponent<GameManager>();
    gm.mainCameraParent = rig->GetHandle();
    gm.mainCamera = camera;
    gm.iconData.spaceShips = {"ship_a", "ship_b"};
    node.SetActive(true);
    manager = &gm;
    return gm;
  }

  void Frame() { app.Tick(kDt); }
  Input& In() { return *app.input; }

  // A one-finger drag of `delta` pixels in `steps` even moves, the finger then lifted.
  void Drag(glm::vec2 from, glm::vec2 delta, int steps = 4) {
    In().InjectPress(from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      In().InjectMove(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame();
    }
    In().InjectRelease(from + delta);
    Frame();
  }
  // Two fingers on a horizontal line through the screen's centre, `start` pixels apart, moved
  // to `end` apart in `steps` frames, then lifted.
  void Pinch(float start, float end, int steps = 4) {
    const glm::vec2 c(270, 480);
    auto at = [&](float d, int finger) { return c + glm::vec2(finger == 0 ? -0.5f : 0.5f, 0) * d; };
    In().InjectPress(at(start, 0), 0);
    In().InjectPress(at(start, 1), 1);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      const float d = start + (end - start) * static_cast<float>(i) / static_cast<float>(steps);
      In().InjectMove(at(d, 0), 0);
      In().InjectMove(at(d, 1), 1);
      Frame();
    }
    In().InjectRelease(at(end, 0), 0);
    In().InjectRelease(at(end, 1), 1);
    Frame();
  }
  // A screen canvas with one image covering the rectangle [x0, x1] x [y0, y1] in pixels.
  void AddUiPanel(glm::vec2 min, glm::vec2 max) {
    Node& canvas = app.scenes.GetActiveScene().CreateNode("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    Node& panel = canvas.CreateChild("Panel");
    auto& rt = panel.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(min);
    rt.SetSizeDelta(max - min);
    panel.AddComponent<Image>();
  }

  glm::vec3 PivotEuler() const { return rig->GetEulerAngles(); }

  App app;
  Node* rig = nullptr;
  Camera* camera = nullptr;
  GameManager* manager = nullptr;
};

// The rotation the Euler angles give, to compare angles that may differ by whole turns.
float AngleBetween(glm::quat a, glm::quat b) {
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

TEST_F(GameManagerTest, CreationResetsTheClockAndThePoolsAndBindsTheIcons) {
  app.time.SetTimeScale(2.0f);
  LocalData::curGameTimeScale = 2;
  Node model("Flash");
  ObjectPool::Instance().Bind(&app.scenes);
  Node& pooled = ObjectPool::Instance().Spawn("Flash", model, nullptr);
  ASSERT_TRUE(ObjectPool::Instance().HasPool("Flash"));
  const NodeHandle pooledHandle = pooled.GetHandle();

  GameManager& gm = Create();
  app.scenes.FlushDestroys();

  EXPECT_EQ(GameManager::Instance(), &gm);
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 1.0f);
  EXPECT_EQ(LocalData::curGameTimeScale, 1);
  EXPECT_FALSE(ObjectPool::Instance().HasPool("Flash"));
  EXPECT_FALSE(pooledHandle) << "the earlier scene's pooled node is destroyed";
  EXPECT_EQ(gm.IconData().spaceShips.size(), 2u);
  EXPECT_EQ(gm.MainCameraParent(), rig);
  ObjectPool::Instance().Bind(nullptr);
}

TEST_F(GameManagerTest, LeavingTheSceneEndsTheInstance) {
  GameManager& gm = Create();
  Destroy(&gm.GetNode());
  app.scenes.FlushDestroys();
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

// Screen y grows upward: dragging up lowers the pitch (down to 0), dragging down raises it (up
// to 60); yaw follows x without a limit.
TEST_F(GameManagerTest, OneFingerOrbitsWithThePitchClamped) {
  struct Case {
    const char* name;
    glm::vec2 startOffs;
    glm::vec2 drag;
    glm::vec2 wantOffs;
  };
  const Case cases[] = {
      {"right and a little up", {45, -40}, {100, 50}, {40, -30}},
      {"up past the horizon", {45, -40}, {0, 600}, {0, -40}},
      {"down past the top", {45, -40}, {0, -600}, {60, -40}},
      {"left, yaw goes negative", {30, 0}, {-400, 0}, {30, -40}},
      {"yaw keeps counting past a turn", {30, 350}, {200, 0}, {30, 370}},
  };
  GameManager& gm = Create();
  for (const Case& c : cases) {
    gm.offs = c.startOffs;
    Drag({100, 100}, c.drag);
    EXPECT_NEAR(gm.offs.x, c.wantOffs.x, 1e-3) << c.name;
    EXPECT_NEAR(gm.offs.y, c.wantOffs.y, 1e-3) << c.name;
    const glm::quat want = EulerToQuat({c.wantOffs.x, c.wantOffs.y, 0});
    EXPECT_LT(AngleBetween(rig->GetRotation(), want), 0.1f) << c.name;
  }
}

TEST_F(GameManagerTest, TheAxesSettingLimitsWhatADragTurns) {
  struct Case {
    RotationAxes axes;
    glm::vec2 wantOffs;
  };
  const Case cases[] = {
      {RotationAxes::MouseXAndY, {35, -30}},
      {RotationAxes::MouseX, {45, -30}},
      {RotationAxes::MouseY, {45, -40}},
  };
  for (const Case& c : cases) {
    GameManager& gm = manager != nullptr ? *manager : Create();
    gm.rotationAxes = c.axes;
    gm.offs = {45, -40};
    rig->SetEulerAngles({10, 10, 0});
    Drag({100, 100}, {100, 100});
    EXPECT_NEAR(gm.offs.x, c.wantOffs.x, 1e-3) << static_cast<int>(c.axes);
    EXPECT_NEAR(gm.offs.y, c.wantOffs.y, 1e-3) << static_cast<int>(c.axes);
    // Whatever the setting, a one-finger frame writes the rig from offs.
    EXPECT_LT(AngleBetween(rig->GetRotation(), EulerToQuat({c.wantOffs.x, c.wantOffs.y, 0})), 0.1f)
        << static_cast<int>(c.axes);
  }
}

TEST_F(GameManagerTest, ADragOnTheUiDoesNotTurnTheCamera) {
  AddUiPanel({0, 0}, {540, 200});
  GameManager& gm = Create();
  const glm::quat before = rig->GetRotation();
  Drag({270, 100}, {60, 60});  // stays on the bar
  EXPECT_EQ(gm.offs, glm::vec2(45, -40));
  EXPECT_LT(AngleBetween(rig->GetRotation(), before), 1e-4f);
  // The same drag above the bar turns it.
  Drag({270, 500}, {60, 60});
  EXPECT_NEAR(gm.offs.x, 39.0f, 1e-3);
  EXPECT_NEAR(gm.offs.y, -34.0f, 1e-3);
}

// 20 pixels of finger distance make one degree; a step that would leave [40, 90] is dropped whole.
TEST_F(GameManagerTest, TwoFingersZoomWithinTheRange) {
  struct Case {
    const char* name;
    float startFov;
    float startDistance, endDistance;
    int steps;
    float wantFov;
  };
  const Case cases[] = {
      {"apart zooms in", 60, 300, 500, 4, 50},
      {"together zooms out", 60, 500, 300, 4, 70},
      {"88 to 92 in one step stays at 88", 88, 380, 300, 1, 88},
      {"88 towards 92 in two steps stops at 90", 88, 380, 300, 2, 90},
      {"exactly 90 is allowed", 86, 380, 300, 1, 90},
      {"exactly 40 is allowed", 45, 300, 400, 1, 40},
      {"41 to 39 stays at 41", 41, 300, 340, 1, 41},
  };
  GameManager& gm = Create();
  for (const Case& c : cases) {
    camera->fieldOfView = c.startFov;
    Pinch(c.startDistance, c.endDistance, c.steps);
    EXPECT_NEAR(camera->fieldOfView, c.wantFov, 1e-3) << c.name;
  }
  EXPECT_EQ(gm.offs, glm::vec2(45, -40)) << "a pinch does not orbit";
}

// Lifting one finger and putting it down far away must not make the view jump.
TEST_F(GameManagerTest, TheFrameTheSecondFingerLandsChangesNothing) {
  Create();
  const glm::vec2 a(200, 480), b(340, 480);
  In().InjectPress(a, 0);
  In().InjectPress(b, 1);
  Frame();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  In().InjectRelease(b, 1);
  Frame();  // one finger: an orbit frame
  In().InjectPress({520, 900}, 1);
  Frame();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f) << "the landing frame only remembers the fingers";
  In().InjectMove({520 - 40, 900}, 1);
  Frame();
  const float oldD = glm::distance(a, glm::vec2(520, 900));
  const float newD = glm::distance(a, glm::vec2(480, 900));
  EXPECT_NEAR(camera->fieldOfView, 60.0f + (oldD - newD) / 20.0f, 1e-3);
}

TEST_F(GameManagerTest, ThreeFingersChangeNothing) {
  GameManager& gm = Create();
  In().InjectPress({100, 400}, 0);
  In().InjectPress({300, 400}, 1);
  In().InjectPress({500, 400}, 2);
  Frame();
  const glm::quat before = rig->GetRotation();
  for (int i = 1; i <= 4; ++i) {
    In().InjectMove({100 - 30.0f * i, 400 + 30.0f * i}, 0);
    In().InjectMove({300, 400}, 1);
    In().InjectMove({500 + 30.0f * i, 400}, 2);
    Frame();
  }
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_EQ(gm.offs, glm::vec2(45, -40));
  EXPECT_LT(AngleBetween(rig->GetRotation(), before), 1e-4f);
}

TEST_F(GameManagerTest, DeveloperKeysSetTheClockDirectly) {
  Create();
  LocalData::curGameTimeScale = 1;
  In().InjectKeyDown(Key::F5);
  Frame();
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 3.0f);
  EXPECT_EQ(LocalData::curGameTimeScale, 1) << "the game's own time scale is not touched";
  Frame();
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 3.0f);
  In().InjectKeyDown(Key::F6);
  Frame();
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 1.0f);
}

TEST_F(GameManagerTest, WhileTheTutorialRunsNothingMovesTheCameraOrTheClock) {
  GameManager& gm = Create();
  gm.SetIsRotate(false);
  const glm::quat before = rig->GetRotation();
  Drag({100, 100}, {200, 200});
  Pinch(300, 500);
  In().InjectKeyDown(Key::F5);
  Frame();
  EXPECT_EQ(gm.offs, glm::vec2(45, -40));
  EXPECT_LT(AngleBetween(rig->GetRotation(), before), 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(app.time.GetTimeScale(), 1.0f);
  gm.SetIsRotate(true);
  Drag({100, 100}, {100, 0});
  EXPECT_NEAR(gm.offs.y, -30.0f, 1e-3);
}

TEST_F(GameManagerTest, TheTutorialTurnTakesTheShortWayInOneAndAHalfSeconds) {
  GameManager& gm = Create();
  rig->SetLocalEulerAngles({45, -40, 0});
  gm.SetMainCameraNoviceRotate();
  EXPECT_EQ(gm.offs, glm::vec2(45, 80));
  const glm::quat start = EulerToQuat({45, -40, 0});
  const glm::quat target = EulerToQuat({45, 80, 0});
  const float total = AngleBetween(start, target);
  for (int i = 0; i < 45; ++i) Frame();  // 0.75 s
  const float fromStart = AngleBetween(start, rig->GetLocalRotation());
  const float toTarget = AngleBetween(rig->GetLocalRotation(), target);
  EXPECT_GT(toTarget, 0.5f) << "not there yet";
  EXPECT_NEAR(fromStart + toTarget, total, 0.5f) << "on the short arc between the two";
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_LT(AngleBetween(rig->GetLocalRotation(), target), 0.1f);
}

// Where a world point shows, as fractions of the screen from the bottom-left, seen from `eye`
// through a rig turned by `rig`.
glm::vec2 ScreenFraction(glm::vec3 p, glm::vec3 eye, glm::quat rig, float fieldOfView, float aspect) {
  const glm::mat3 axes = glm::mat3_cast(rig);
  const glm::vec3 v = p - eye;
  const float depth = glm::dot(v, axes[2]);
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  return (glm::vec2(glm::dot(v, axes[0]) / (depth * t * aspect), glm::dot(v, axes[1]) / (depth * t)) + 1.0f) * 0.5f;
}

bool AllCornersFree(const Bounds& box, glm::vec3 pivot, glm::quat rig, float fov, float aspect, float distance) {
  const glm::vec3 eye = pivot - glm::mat3_cast(rig)[2] * distance;
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
    const glm::vec2 at = ScreenFraction(box.center + corner * box.extents, eye, rig, fov, aspect);
    if (glm::any(glm::lessThan(at, GameManager::kFreeScreenMin - 1e-4f)) ||
        glm::any(glm::greaterThan(at, GameManager::kFreeScreenMax + 1e-4f))) {
      return false;
    }
  }
  return true;
}

// The framing distance shows every corner of the box in the free part of the screen, and no less
// would: from a little nearer, some corner leaves it. Taller screens need the camera further back
// for the same box; a box that fits close in stays at the least distance.
TEST(GameManagerFraming, TheCameraStandsJustFarEnoughBackForTheWholeBox) {
  const glm::quat rig = EulerToQuat({GameManager::kStartOffs.x, GameManager::kStartOffs.y, 0.0f});
  const struct Case {
    const char* what;
    Bounds box;
    glm::vec3 pivot;
    float aspect;
  } cases[] = {
      {"a level-sized station and lanes, 9:16", {{0, -2, 0}, {19, 3, 25}}, {0, -4, 0}, 9.0f / 16.0f},
      {"the same, 9:19.5", {{0, -2, 0}, {19, 3, 25}}, {0, -4, 0}, 9.0f / 19.5f},
      {"long across x", {{5, 0, -3}, {40, 2, 6}}, {5, 0, -3}, 9.0f / 16.0f},
      {"off the pivot", {{8, 0, 8}, {10, 1, 10}}, {0, 0, 0}, 9.0f / 16.0f},
  };
  float previous = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float d = GameManager::FramingDistance(c.box, c.pivot, rig, 60.0f, c.aspect);
    EXPECT_TRUE(AllCornersFree(c.box, c.pivot, rig, 60.0f, c.aspect, d));
    EXPECT_FALSE(AllCornersFree(c.box, c.pivot, rig, 60.0f, c.aspect, d * 0.98f));
    if (std::string(c.what) == "the same, 9:19.5") {
      EXPECT_GT(d, previous * 1.1f) << "a narrower screen needs more room";
    }
    previous = d;
  }
  const Bounds small{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FLOAT_EQ(GameManager::FramingDistance(small, {0, 0, 0}, rig, 60.0f, 9.0f / 16.0f),
                  GameManager::kMinCameraDistance);
}

// The station frames its view through the camera manager: the first framing places the camera at
// once, later ones glide there; both take the opening angles and lens, whatever the player has
// turned or zoomed since.
TEST_F(GameManagerTest, FramingPlacesTheCameraFromTheOpeningView) {
  GameManager& gm = Create();
  const Bounds box{{0, -2, 0}, {19, 3, 25}};
  const glm::quat opening = EulerToQuat({GameManager::kStartOffs.x, GameManager::kStartOffs.y, 0.0f});
  const float d = GameManager::FramingDistance(box, {0, -4, 0}, opening, 60.0f, 540.0f / 960.0f);
  gm.FrameStation(box, {0, -4, 0});
  EXPECT_NEAR(glm::distance(camera->GetNode().GetLocalPosition(), glm::vec3(0, 0, -d)), 0.0f, 1e-3f);

  // Turned and zoomed in, then the station grows.
  Drag({270, 400}, {100, 200});
  Pinch(100, 400);
  ASSERT_LT(camera->fieldOfView, 60.0f);
  const Bounds grown{{0, -2, 0}, {21, 3, 27}};
  const float further = GameManager::FramingDistance(grown, {0, -4, 0}, opening, 60.0f, 540.0f / 960.0f);
  ASSERT_GT(further, d);
  gm.FrameStation(grown, {0, -4, 0});
  EXPECT_LT(-camera->GetNode().GetLocalPosition().z, further - 0.1f) << "on its way";
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(glm::distance(camera->GetNode().GetLocalPosition(), glm::vec3(0, 0, -further)), 0.0f, 1e-3f);
}

struct Recorder : INoviceGuidanceObserver {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void NoviceGuidanceEnd() override { log.push_back(name + ":end"); }
  void NoviceGuidanceDrift() override { log.push_back(name + ":drift"); }
  std::vector<std::string>& log;
  std::string name;
};

TEST_F(GameManagerTest, ObserversAreToldInRegistrationOrderOncePerRegistration) {
  GameManager& gm = Create();
  std::vector<std::string> log;
  Recorder a(log, "a"), b(log, "b");
  gm.AddNoviceGuidanceObserver(&a);
  gm.AddNoviceGuidanceObserver(&b);
  gm.AddNoviceGuidanceObserver(&a);
  gm.NotifyNoviceDriftObservers();
  gm.NotifyNoviceEndObservers();
  const std::vector<std::string> want = {"a:drift", "b:drift", "a:drift", "a:end", "b:end", "a:end"};
  EXPECT_EQ(log, want);
}

}  // namespace
}  // namespace dy
