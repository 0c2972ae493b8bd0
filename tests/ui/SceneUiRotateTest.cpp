/*
 * Tests a world-space panel that keeps its front turned to the main camera. The fixture puts the
 * camera on a rig and the panel beside the origin; a test turns one of them, runs a frame and
 * compares directions both in the world and on the screen. The aim is only up to date after Frame,
 * so each change needs a Frame before its check. The last test also uses the panel's transform
 * version to see that still frames write nothing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/app/App.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "ui/SceneUiRotate.h"

namespace dy {
namespace {

// A camera on an orbit rig around the origin and a floating panel over a building.
class SceneUiRotateTest : public ::testing::Test {
 protected:
  SceneUiRotateTest() {
    Scene& scene = app.scenes.GetActiveScene();
    rig = &scene.CreateNode("CameraRig");
    Node& cam = rig->CreateChild("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    // The rig stands at the origin, so a yaw of the rig carries the camera round a circle of
    // radius 12 at height 6 while it keeps looking at the origin.
    cam.SetLocalPosition({0, 6, -12});
    cam.LookAt({0, 0, 0});
    panel = &scene.CreateNode("RepairPanel");
    panel->SetPosition({1, 2, 0.5f});
    canvas = &panel->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    panel->AddComponent<SceneUiRotate>();
  }
  void Frame() {
    app.scenes.GetBehaviours().RunUpdates();
    app.scenes.GetBehaviours().RunLateUpdates();
  }
  // Where the panel's own right and up directions point on the screen.
  glm::vec2 ScreenDirection(glm::vec3 localDir) const {
    // Projects the panel's centre and a point half a unit along the given local direction; the
    // difference is in pixels, and its sign tells a mirrored or upside-down panel from an upright
    // one.
    const glm::vec2 size(app.screenSize);
    const glm::vec3 a = camera->WorldToScreenPoint(panel->GetPosition(), size);
    const glm::vec3 b = camera->WorldToScreenPoint(panel->TransformPoint(localDir * 0.5f), size);
    return glm::vec2(b - a);
  }
  void ExpectFacesCamera(const char* when) {
    const glm::vec3 f = panel->GetForward(), cf = camera->GetNode().GetForward();
    // A dot product of 1 means the panel's forward runs along the camera's own view direction, not
    // towards the camera; that is how its front side shows.
    EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4) << when;
    const glm::vec2 right = ScreenDirection({1, 0, 0});
    const glm::vec2 up = ScreenDirection({0, 1, 0});
    EXPECT_GT(right.x, 10.0f) << when << ": the panel's right is on the screen's right (front side)";
    EXPECT_GT(up.y, 10.0f) << when << ": the panel's up is up on the screen";
  }

  App app;
  Node* rig = nullptr;
  Camera* camera = nullptr;
  Node* panel = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(SceneUiRotateTest, MakesTheMainCameraTheEventCamera) {
  EXPECT_FALSE(canvas->worldCamera);
  Frame();
  EXPECT_EQ(canvas->worldCamera.Get(), &camera->GetNode());
}

TEST_F(SceneUiRotateTest, ShowsItsFrontFromEveryOrbitAngle) {
  Frame();
  ExpectFacesCamera("start");
  for (float yaw : {45.0f, 90.0f, 180.0f, 270.0f}) {
    rig->SetLocalEulerAngles({0, yaw, 0});
    Frame();
    ExpectFacesCamera(("after orbiting " + std::to_string(static_cast<int>(yaw))).c_str());
  }
  // It is turned, not moved.
  EXPECT_NEAR(glm::length(panel->GetPosition() - glm::vec3(1, 2, 0.5f)), 0.0f, 1e-5);
}

TEST_F(SceneUiRotateTest, WithoutTurningThePanelWouldBeSeenFromBehind) {
  Frame();
  // Disabled, the panel keeps its last rotation, so a camera moved half a circle round sees its
  // back and the panel's right points left on the screen.
  panel->GetComponent<SceneUiRotate>()->SetEnabled(false);
  rig->SetLocalEulerAngles({0, 180, 0});
  Frame();
  EXPECT_LT(ScreenDirection({1, 0, 0}).x, -10.0f) << "mirrored: the back side faces the camera";
  panel->GetComponent<SceneUiRotate>()->SetEnabled(true);
  Frame();
  ExpectFacesCamera("turned again");
}

TEST_F(SceneUiRotateTest, CameraLookingStraightDownGivesAValidTurn) {
  Frame();
  camera->GetNode().SetLocalPosition({0, 20, 0});
  // At a pitch of 90 degrees the view direction is parallel to the world's up, where a rotation
  // built from forward and up can degenerate into NaN; hence the test for finite components.
  camera->GetNode().SetRotation(EulerToQuat({90, 0, 0}));
  Frame();
  const glm::quat q = panel->GetRotation();
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  EXPECT_NEAR(glm::dot(panel->GetForward(), camera->GetNode().GetForward()), 1.0f, 1e-4);
}

// While neither the camera nor the panel turns, the panel is left alone (its canvas is not marked
// for new transforms); whatever turns it, the camera or something else, has it aimed again.
TEST_F(SceneUiRotateTest, ReAimsOnlyAfterATurn) {
  Node& carrier = app.scenes.GetActiveScene().CreateNode("Ship");
  // As a child of the carrier, the panel can be turned in the world without a change to its own
  // local rotation.
  panel->SetParent(&carrier);
  Frame();
  ExpectFacesCamera("start");
  const unsigned still = panel->GetTransformVersion();
  Frame();
  Frame();
  EXPECT_EQ(panel->GetTransformVersion(), still) << "a still frame leaves the panel's transform alone";

  struct Turn {
    const char* what;
    std::function<void()> apply;
  };
  const Turn turns[] = {
      {"the camera orbits",
       [&] {
         rig->SetLocalEulerAngles({0, 70, 0});
       }},
      {"the carrier turns",
       [&] {
         carrier.SetLocalEulerAngles({0, 120, 30});
       }},
      {"something sets the panel's rotation",
       [&] {
         panel->SetLocalEulerAngles({10, 200, 0});
       }},
      {"the camera turns in place",
       [&] {
         camera->GetNode().SetLocalEulerAngles({35, 10, 0});
       }},
  };
  // The turns add up, as nothing is reset between them; each one starts from the pose the last one
  // left.
  for (const Turn& turn : turns) {
    turn.apply();
    Frame();
    ExpectFacesCamera(turn.what);
  }
}

}  // namespace
}  // namespace dy
