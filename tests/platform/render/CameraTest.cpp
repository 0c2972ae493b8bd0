/*
 * Pins down the camera's mapping between screen and world, and the rule by which FindMain picks a
 * camera. The CameraMath tests run over several poses, fields of view and screen sizes, one of
 * them orthographic, and compare ScreenToWorldPoint, WorldToScreenPoint and ScreenPointToRay with
 * one another, so an error in one shows as a disagreement. The tests after them use fixed scenes
 * with values worked out by hand. Screen points are in pixels with y growing upwards, and their z
 * is the distance along the camera's forward axis.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/app/App.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

// Compares axis by axis, so a failure shows which axis is off, and adds the case name to the
// message.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraCase {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;
  float fov;
  bool orthographic;
  glm::vec2 screen;
};

// A new App is built for each test, and the camera belongs to a node in its active scene. The
// pointer is therefore good for the length of one test and must not be deleted here.
class CameraMath : public ::testing::TestWithParam<CameraCase> {
 protected:
  App app;
  Camera* camera = nullptr;
  void SetUp() override {
    const CameraCase& c = GetParam();
    Node& node = app.scenes.GetActiveScene().CreateNode("Camera");
    node.SetPosition(c.position);
    node.SetEulerAngles(c.euler);
    camera = &node.AddComponent<Camera>();
    camera->fieldOfView = c.fov;
    camera->orthographic = c.orthographic;
  }
};

TEST_P(CameraMath, ScreenPointsRoundTripThroughTheWorld) {
  const CameraCase& c = GetParam();
  // Two opposite corners, the centre, and a point off both axes, which would expose swapped or
  // mirrored axes that the centre would hide.
  const glm::vec2 points[] = {{0, 0}, c.screen * 0.5f, c.screen, {c.screen.x * 0.2f, c.screen.y * 0.9f}};
  for (glm::vec2 p : points) {
    for (float depth : {1.0f, 10.0f, 250.0f}) {
      const glm::vec3 world = camera->ScreenToWorldPoint({p, depth}, c.screen);
      const glm::vec3 back = camera->WorldToScreenPoint(world, c.screen);
      // Rounding errors grow with distance, so the tolerance does too: about 0.02 pixels at depth
      // 1 and 0.52 at depth 250.
      const float tol = 2e-3f * depth + 0.02f;
      EXPECT_NEAR(back.x, p.x, tol) << c.name;
      EXPECT_NEAR(back.y, p.y, tol) << c.name;
      EXPECT_NEAR(back.z, depth, 1e-3f * depth) << c.name;
      // The ray through the screen point passes through the same world point.
      const Ray ray = camera->ScreenPointToRay(p, c.screen);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // The direction has length 1, so this dot product is the distance along the ray to the point
      // nearest to world. If the ray really passes through world, GetPoint gives world back.
      const float along = glm::dot(world - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), world, 2e-3f * depth + 1e-3f, c.name);
    }
  }
}

TEST_P(CameraMath, CentreRayRunsAlongTheForwardAxis) {
  const CameraCase& c = GetParam();
  const Ray ray = camera->ScreenPointToRay(c.screen * 0.5f, c.screen);
  ExpectNear(ray.direction, camera->GetNode().GetForward(), 1e-4f, c.name);
  // The origin is on the near plane, straight ahead.
  ExpectNear(ray.origin, c.position + camera->GetNode().GetForward() * camera->nearClip, 1e-3f, c.name);
}

// Fixes the signs of the screen axes, which a round trip can't do: two mistakes that cancel out
// would pass there. One unit to the right or up, seen from 20 units away, must move the point by
// more than a pixel on that axis and hardly at all on the other. A point behind the camera keeps a
// negative z, here -5, which is how a caller can tell it apart.
TEST_P(CameraMath, PointsRightAndAboveLandRightAndAbove) {
  const CameraCase& c = GetParam();
  const Node& n = camera->GetNode();
  const glm::vec3 ahead = c.position + n.GetForward() * 20.0f;
  const glm::vec3 centre = camera->WorldToScreenPoint(ahead, c.screen);
  const glm::vec3 right = camera->WorldToScreenPoint(ahead + n.GetRight(), c.screen);
  const glm::vec3 up = camera->WorldToScreenPoint(ahead + n.GetUp(), c.screen);
  const glm::vec3 behind = camera->WorldToScreenPoint(c.position - n.GetForward() * 5.0f, c.screen);
  EXPECT_NEAR(centre.x, c.screen.x * 0.5f, 0.01f) << c.name;
  EXPECT_NEAR(centre.y, c.screen.y * 0.5f, 0.01f) << c.name;
  EXPECT_GT(right.x, centre.x + 1.0f) << c.name;
  EXPECT_NEAR(right.y, centre.y, 0.01f) << c.name;
  EXPECT_GT(up.y, centre.y + 1.0f) << c.name;
  EXPECT_NEAR(up.x, centre.x, 0.01f) << c.name;
  EXPECT_NEAR(behind.z, -5.0f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraMath,
                         ::testing::Values(CameraCase{"origin", {0, 0, 0}, {0, 0, 0}, 60, false, {540, 960}},
                                           CameraCase{"orbit", {3, 12, -20}, {45, -40, 0}, 60, false, {540, 960}},
                                           CameraCase{
                                               "wide landscape", {-5, 2, 7}, {10, 200, 0}, 90, false, {1920, 1080}},
                                           CameraCase{"narrow zoom", {0, 50, 0}, {89, 0, 0}, 40, false, {1080, 2340}},
                                           CameraCase{"orthographic", {1, 2, 3}, {30, 60, 0}, 60, true, {512, 512}}),
                         [](const auto& info) {
                           // GoogleTest takes letters, digits and underscores in these names, so
                           // "wide landscape" becomes "wide_landscape". The cast matters because
                           // isalnum is undefined for negative char values.
                           std::string s = info.param.name;
                           for (char& ch : s) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return s;
                         });

// The field of view is vertical. At 90 degrees the half height of 480 pixels covers 10 units at
// depth 10, so one unit to the right is 48 pixels from the centre, x = 318. At 40 degrees it is
// about 132 pixels, x = 402.
TEST(CameraFov, NarrowerFieldOfViewSpreadsTheSamePointFurtherFromCentre) {
  App app;
  Camera& cam = app.scenes.GetActiveScene().CreateNode("Camera").AddComponent<Camera>();
  const glm::vec2 screen(540, 960);
  cam.fieldOfView = 90;
  const float wide = cam.WorldToScreenPoint({1, 0, 10}, screen).x;
  cam.fieldOfView = 40;
  const float narrow = cam.WorldToScreenPoint({1, 0, 10}, screen).x;
  EXPECT_GT(narrow, wide);
  // At 90 degrees, a point at 45 degrees up sits on the top edge.
  cam.fieldOfView = 90;
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 10, 10}, screen).y, 960.0f, 0.05f);
}

TEST(CameraRig, TurningThePivotOrbitsTheCameraAroundIt) {
  App app;
  Node& pivot = app.scenes.GetActiveScene().CreateNode("Pivot");
  pivot.SetPosition({10, 0, 5});
  Node& camNode = pivot.CreateChild("Main Camera");
  // Cameras look along +z, so a child 30 units back on z has the pivot straight ahead of it, and
  // turning the pivot carries the camera round with it.
  camNode.SetLocalPosition({0, 0, -30});
  Camera& cam = camNode.AddComponent<Camera>();
  const glm::vec2 screen(540, 960);
  struct Turn {
    glm::vec3 euler;
  };
  // The last turn is two full rounds and half a degree, so angles beyond 360 are covered too.
  for (Turn t : {Turn{{0, 0, 0}}, Turn{{45, -40, 0}}, Turn{{60, 170, 0}}, Turn{{0, 720.5f, 0}}}) {
    pivot.SetEulerAngles(t.euler);
    // The pivot stays in the middle of the screen, 30 units away, whatever the turn.
    const glm::vec3 s = cam.WorldToScreenPoint(pivot.GetPosition(), screen);
    EXPECT_NEAR(s.x, 270.0f, 0.01f);
    EXPECT_NEAR(s.y, 480.0f, 0.01f);
    EXPECT_NEAR(s.z, 30.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(camNode.GetPosition(), pivot.GetPosition()), 30.0f, 1e-3f);
  }
}

// With several candidates the tree order decides, and a camera gone is never the answer.
TEST(CameraFindMain, TreeOrderDecidesBetweenLikeCamerasAndAGoneOneIsForgotten) {
  App app;
  Scene& scene = app.scenes.GetActiveScene();
  Node& second = scene.CreateNode("Second");
  Node& first = scene.CreateNode("First");
  // Creation order, the order the cameras are added and tree order now differ, so the answer shows
  // which one counts.
  first.SetSiblingIndex(0);
  Camera& b = second.AddComponent<Camera>();
  Camera& a = first.AddComponent<Camera>();
  // With no tag on either node, the first in the tree wins; once both are tagged, the same rule
  // decides between them.
  EXPECT_EQ(Camera::FindMain(app.scenes), &a) << "first in the tree, though enabled later";
  first.SetTag("MainCamera");
  second.SetTag("MainCamera");
  EXPECT_EQ(Camera::FindMain(app.scenes), &a);
  Destroy(&first);
  app.scenes.FlushDestroys();
  EXPECT_EQ(Camera::FindMain(app.scenes), &b);
  // A camera of a template, in no scene, is no candidate; nor one of another app.
  Node loose("Template");
  loose.AddComponent<Camera>();
  App other;
  other.scenes.GetActiveScene().CreateNode("Other").AddComponent<Camera>();
  EXPECT_EQ(Camera::FindMain(app.scenes), &b);
  {
    // This camera dies at the end of the block without having been in a scene. If a record of it
    // stayed behind, the FindMain call below could return a dangling pointer.
    auto dropped = std::make_unique<Node>("Dropped");
    dropped->AddComponent<Camera>();
  }
  second.SetActive(false);
  EXPECT_EQ(Camera::FindMain(app.scenes), nullptr);
}

// A tagged camera wins over an earlier untagged one, but only while its node is active and the
// component is enabled. Otherwise the first usable camera is taken, and null comes back when none
// is left, so callers have to handle null.
TEST(CameraFindMain, PrefersTheActiveTaggedCameraThenTheFirstActiveOne) {
  App app;
  Scene& scene = app.scenes.GetActiveScene();
  EXPECT_EQ(Camera::FindMain(app.scenes), nullptr);
  Node& a = scene.CreateNode("A");
  Camera& first = a.AddComponent<Camera>();
  Node& b = scene.CreateNode("B");
  Camera& tagged = b.AddComponent<Camera>();
  EXPECT_EQ(Camera::FindMain(app.scenes), &first);
  b.SetTag("MainCamera");
  EXPECT_EQ(Camera::FindMain(app.scenes), &tagged);
  b.SetActive(false);
  EXPECT_EQ(Camera::FindMain(app.scenes), &first);
  b.SetActive(true);
  // The node is active again here, so this covers the component's own switch apart from the
  // node's.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::FindMain(app.scenes), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::FindMain(app.scenes), nullptr);
  // A camera that survives scene loads counts too.
  Node& kept = scene.CreateNode("Kept");
  Camera& keptCamera = kept.AddComponent<Camera>();
  // The other two cameras are disabled by now, so the answer can come only from the node marked to
  // survive.
  app.scenes.MarkSurvive(kept);
  EXPECT_EQ(Camera::FindMain(app.scenes), &keptCamera);
}

}  // namespace
}  // namespace dy
