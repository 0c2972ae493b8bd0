/*
 * Checks ray casts against colliders, the registration of colliders with physics, and the shape
 * routines for ray hits and overlaps. The ray table builds a small scene for each case and
 * compares the nearest hit, while the tests after it change a scene between casts to see that
 * moves, layers and switches count at once. The last two tables call the shape functions directly,
 * with no app or scene. Most distances follow from a ray that starts at y = 10 and points down, so
 * a hit at height h is 10 - h away.
 */
#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/Shapes.h"

namespace dy::test {
namespace {

constexpr float kTol = 1e-4f;
const Ray kDown{{0, 10, 0}, {0, -1, 0}};  // straight down onto the origin from 10 units up

struct RayCase {
  const char* what;
  // Fills the scene of the test's own app, so cases can't see each other's colliders.
  std::function<void(PhysicsFixture&)> build;
  Ray ray;
  float maxDistance;
  int mask;
  const char* expectNode;  // "" = no hit
  // In world units along the ray; this and the normal are not looked at when no hit is expected.
  float expectDistance;
  glm::vec3 expectNormal;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RayCase; without
// it, failures would print the parameter as raw bytes.
void PrintTo(const RayCase& c, std::ostream* out) { *out << c.what; }

class RaycastCases : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, FindsTheNearestHitOrNothing) {
  const RayCase& c = GetParam();
  c.build(*this);
  const auto hit = physics().Raycast(c.ray, c.maxDistance, c.mask);
  if (std::string(c.expectNode).empty()) {
    // The streamed text is evaluated only when the expectation fails, which means there is a hit,
    // so reading hit-> is fine here.
    EXPECT_FALSE(hit.has_value()) << "hit " << hit->node->GetName();
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->node->GetName(), c.expectNode);
  // The hit names both a node and a collider, and the two have to belong together.
  EXPECT_EQ(&hit->collider->GetNode(), hit->node);
  EXPECT_NEAR(hit->distance, c.expectDistance, kTol);
  // The direction is normalized because distances count world units, not multiples of the
  // direction's length.
  const glm::vec3 expectPoint = c.ray.origin + glm::normalize(c.ray.direction) * c.expectDistance;
  EXPECT_NEAR(glm::distance(hit->point, expectPoint), 0.0f, kTol);
  EXPECT_NEAR(glm::distance(hit->normal, c.expectNormal), 0.0f, kTol);
}

const float kInf = Physics::kNoLimit;
const int kAll = Physics::kAllLayers;
const glm::vec3 kUp{0, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastCases,
    ::testing::Values(
        RayCase{"box straight below", [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}, {2, 2, 2}); }, kDown, kInf,
                kAll, "Box", 9.0f, kUp},
        RayCase{"sphere straight below", [](PhysicsFixture& f) { f.Ball("Ball", {0, 0, 0}, 1.5f); }, kDown, kInf,
                kAll, "Ball", 8.5f, kUp},
        RayCase{"box beside the ray", [](PhysicsFixture& f) { f.Box("Box", {3, 0, 0}, {2, 2, 2}); }, kDown, kInf, kAll,
                "", 0, {}},
        RayCase{"sphere just beside the ray", [](PhysicsFixture& f) { f.Ball("Ball", {1.01f, 0, 0}, 1.0f); }, kDown,
                kInf, kAll, "", 0, {}},
        RayCase{"box behind the origin", [](PhysicsFixture& f) { f.Box("Box", {0, 20, 0}); }, kDown, kInf, kAll, "", 0,
                {}},
        RayCase{"sphere behind the origin", [](PhysicsFixture& f) { f.Ball("Ball", {0, 20, 0}); }, kDown, kInf, kAll,
                "", 0, {}},
        RayCase{"origin inside the box", [](PhysicsFixture& f) { f.Box("Box", {0, 10, 0}, {4, 4, 4}); }, kDown, kInf,
                kAll, "", 0, {}},
        RayCase{"origin inside the sphere", [](PhysicsFixture& f) { f.Ball("Ball", {0, 10, 0}, 2.0f); }, kDown, kInf,
                kAll, "", 0, {}},
        RayCase{"beyond the maximum distance", [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}, {2, 2, 2}); }, kDown,
                8.99f, kAll, "", 0, {}},
        RayCase{"exactly at the maximum distance", [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}, {2, 2, 2}); },
                kDown, 9.0f, kAll, "Box", 9.0f, kUp},
        RayCase{"layer not in the mask",
                [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}).SetLayer(8); }, kDown, kInf, 1 << 0, "", 0, {}},
        RayCase{"only layer 8 in the mask: the farther layer-8 box",
                [](PhysicsFixture& f) {
                  // Near is closer but not on layer 8, so the mask 256 (1 << 8) lets the ray pass
                  // through it to Far, whose top is at 0.5.
                  f.Box("Near", {0, 5, 0});
                  f.Box("Far", {0, 0, 0}).SetLayer(8);
                },
                kDown, kInf, 256, "Far", 9.5f, kUp},
        RayCase{"layer 31 with the all-layers mask",
                [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}).SetLayer(31); }, kDown, kInf, kAll, "Box", 9.5f, kUp},
        RayCase{"nearest of several, registered far first",
                [](PhysicsFixture& f) {
                  // The nearest one is neither first nor last in order of creation, so returning
                  // either end of the list would fail. The tops are at -4.5, 4.5 and 0.5, which
                  // makes Near 5.5 away.
                  f.Box("Far", {0, -5, 0});
                  f.Ball("Near", {0, 4, 0});
                  f.Box("Middle", {0, 0, 0});
                },
                kDown, kInf, kAll, "Near", 5.5f, kUp},
        RayCase{"triggers are hit too",
                [](PhysicsFixture& f) { f.Box("Trigger", {0, 0, 0}).GetComponent<BoxCollider>()->isTrigger = true; },
                kDown, kInf, kAll, "Trigger", 9.5f, kUp},
        RayCase{"box offset by its center",
                [](PhysicsFixture& f) { f.Box("Box", {3, 0, 0}).GetComponent<BoxCollider>()->center = {-3, 2, 0}; },
                kDown, kInf, kAll, "Box", 7.5f, kUp},
        RayCase{"box turned 45 degrees about z is met on its slanted face",
                [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}, {2, 2, 2}).SetEulerAngles({0, 0, 45}); },
                Ray{{0.1f, 10, 0}, {0, -1, 0}}, kInf, kAll, "Box", 10.1f - std::sqrt(2.0f),
                glm::normalize(glm::vec3(1, 1, 0))},
        RayCase{"thin box turned 90 degrees about z stands upright",
                [](PhysicsFixture& f) { f.Box("Box", {0.8f, 0, 0}, {4, 0.2f, 1}).SetEulerAngles({0, 0, 90}); },
                kDown, kInf, kAll, "", 0, {}},
        RayCase{"scaled box",
                [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}).SetLocalScale({1, 6, 1}); }, kDown, kInf, kAll, "Box",
                7.0f, kUp},
        RayCase{"box under a scaled, turned parent",
                [](PhysicsFixture& f) {
                  // The parent's scale doubles both the child's offset and its size: the center is
                  // at y = 2, the half height is 1 and the top at 3, hence 7. The quarter turn
                  // about y leaves the top face pointing up.
                  Node& parent = f.scene().CreateNode("Parent");
                  parent.SetLocalScale({2, 2, 2});
                  parent.SetEulerAngles({0, 90, 0});
                  Node& child = parent.CreateChild("Child");
                  child.SetLocalPosition({0, 1, 0});
                  child.AddComponent<BoxCollider>().size = {1, 1, 1};
                },
                kDown, kInf, kAll, "Child", 7.0f, kUp},
        RayCase{"sphere grows with the largest scale",
                [](PhysicsFixture& f) { f.Ball("Ball", {0, 0, 0}, 1.0f).SetLocalScale({1, 1, 3}); }, kDown, kInf,
                kAll, "Ball", 7.0f, kUp},
        RayCase{"sideways ray into a box face", [](PhysicsFixture& f) { f.Box("Box", {0, 0, 0}, {2, 2, 2}); },
                Ray{{-10, 0.5f, 0.5f}, {1, 0, 0}}, kInf, kAll, "Box", 9.0f, {-1, 0, 0}},
        RayCase{"slanted ray", [](PhysicsFixture& f) { f.Ball("Ball", {0, 0, 0}, 1.0f); },
                Ray{{-10, 10, 0}, glm::normalize(glm::vec3(1, -1, 0))}, kInf, kAll, "Ball", std::sqrt(200.0f) - 1.0f,
                glm::normalize(glm::vec3(-1, 1, 0))}),
    [](const ::testing::TestParamInfo<RayCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique in the suite,
      // so two descriptions that differ only in punctuation would clash.
      std::string name;
      // The cast is needed because std::isalnum is undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

using RaycastTest = PhysicsFixture;

TEST_F(RaycastTest, FollowsTheNodeAsItMoves) {
  Node& box = Box("Box", {0, 0, 0});
  ASSERT_TRUE(physics().Raycast(kDown).has_value());
  // Nothing runs between the move and the cast, no frame and no update, so the cast must work from
  // the node's current position.
  box.SetPosition({5, 0, 0});
  EXPECT_FALSE(physics().Raycast(kDown).has_value());
  box.SetPosition({0, 3, 0});
  const auto hit = physics().Raycast(kDown);
  ASSERT_TRUE(hit.has_value());
  // The box is 1 high around y = 3, so its top is at 3.5.
  EXPECT_NEAR(hit->distance, 6.5f, kTol);
}

TEST_F(RaycastTest, LayerChangesTakeEffectAtOnce) {
  Node& box = Box("Box", {0, 0, 0});
  box.SetLayer(8);
  EXPECT_TRUE(physics().Raycast(kDown, 500.0f, 256).has_value());
  box.SetLayer(0);  // what a tapped drift object does so that later taps miss it
  EXPECT_FALSE(physics().Raycast(kDown, 500.0f, 256).has_value());
}

TEST_F(RaycastTest, SwitchedOffCollidersAreNotHit) {
  Node& box = Box("Box", {0, 0, 0});
  Node& parent = scene().CreateNode("Parent");
  Node& child = parent.CreateChild("Child");
  // Straight below the box, so the ball is hit only while the box's collider is out of the way.
  child.SetLocalPosition({0, -3, 0});
  child.AddComponent<SphereCollider>();

  box.GetComponent<BoxCollider>()->SetEnabled(false);
  auto hit = physics().Raycast(kDown);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->node, &child);

  // Switching off the parent takes the child's collider away too. The box's collider is still
  // disabled, so the count drops to zero.
  parent.SetActive(false);
  EXPECT_FALSE(physics().Raycast(kDown).has_value());
  EXPECT_EQ(physics().GetColliderCount(), 0u);

  parent.SetActive(true);
  // With both back, the box is in front again and hides the ball.
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  hit = physics().Raycast(kDown);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->node, &box);
  EXPECT_EQ(physics().GetColliderCount(), 2u);
}

TEST_F(RaycastTest, DegenerateRaysAndLimitsFindNothing) {
  Box("Box", {0, 0, 0});
  // A zero direction can't be normalized, and the cast has to answer with no hit instead of
  // spreading NaN.
  EXPECT_FALSE(physics().Raycast(Ray{{0, 10, 0}, {0, 0, 0}}).has_value());
  EXPECT_FALSE(physics().Raycast(kDown, -1.0f).has_value());
  // An empty mask selects no layer, even with no limit on distance.
  EXPECT_FALSE(physics().Raycast(kDown, kInf, 0).has_value());
  // An unnormalised direction still measures distance in world units.
  const auto hit = physics().Raycast(Ray{{0, 10, 0}, {0, -4, 0}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 9.5f, kTol);
}

TEST(PhysicsRegistration, ColliderOutsideAnAppWithPhysicsIsNotRegistered) {
  // A scene manager on its own belongs to no app, so the collider has no physics to find.
  SceneManager noApp;
  Node& n = noApp.GetActiveScene().CreateNode("Loose");
  EXPECT_FALSE(n.AddComponent<BoxCollider>().IsRegistered());

  // Here there is an app, but its physics is never set.
  App appWithoutPhysics;
  Node& m = appWithoutPhysics.scenes.GetActiveScene().CreateNode("NoPhysics");
  EXPECT_FALSE(m.AddComponent<SphereCollider>().IsRegistered());
}

TEST(PhysicsRegistration, FreedCollidersAndAFreedPhysicsLeaveNothingDangling) {
  App app;
  app.physics = std::make_shared<Physics>();
  Node& n = app.scenes.GetActiveScene().CreateNode("Box");
  auto& collider = n.AddComponent<BoxCollider>();
  EXPECT_TRUE(collider.IsRegistered());
  {
    // A template copy outside any scene is never registered; dropping it is harmless.
    auto copy = n.CloneTree();
    EXPECT_FALSE(copy->GetComponent<BoxCollider>()->IsRegistered());
  }
  // Dropping the unregistered copy must not remove the original's entry.
  EXPECT_EQ(app.physics->GetColliderCount(), 1u);
  // Unlike the loose copy above, an instantiated one joins the scene and registers by itself.
  Node& other = app.scenes.GetActiveScene().Instantiate(n);
  EXPECT_TRUE(other.GetComponent<BoxCollider>()->IsRegistered());
  EXPECT_EQ(app.physics->GetColliderCount(), 2u);

  app.physics.reset();  // physics goes first; colliders switched off later must not touch it
  // The collider was not told anything by the test; it has to notice by itself that its physics is
  // gone.
  EXPECT_FALSE(collider.IsRegistered());
  n.SetActive(false);
  other.SetActive(false);
}

struct OverlapCase {
  const char* what;
  Shape a;
  Shape b;
  bool overlap;
};

// Takes half extents, unlike the Box helper of the fixture, which takes full sizes.
Shape MakeBox(glm::vec3 center, glm::vec3 half, glm::vec3 euler = {0, 0, 0}) {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.box.center = center;
  s.box.halfExtents = half;
  // The columns of the rotation matrix are the box's own axes in world space.
  s.box.axes = glm::mat3_cast(EulerToQuat(euler));
  return s;
}

Shape MakeSphere(glm::vec3 center, float radius) {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.sphere = {center, radius};
  return s;
}

// A box under any affine transform, as a drawn part's box sits under its node's transform: exact
// where the transform turns or shears it (a box around it would take more), straight down onto
// the point (x, z) from 10 units up.
TEST(TransformedBoxRay, Table) {
  const auto turned = [](float yawDegrees) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  };
  // Doubles x only. Applied before a turn it gives a longer box, but applied after one it shears
  // the box, which the rhombus cases rely on.
  const glm::mat4 stretched = glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
  const struct Case {
    const char* what;
    glm::mat4 toWorld;
    // The world x and z the ray comes down on.
    glm::vec2 at;
    bool hits;
  } cases[] = {
      {"unit box, centre", glm::mat4(1.0f), {0, 0}, true},
      {"unit box, just beside", glm::mat4(1.0f), {1.05f, 0}, false},
      {"moved and stretched, inside", glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) * stretched, {6.9f, 0}, true},
      {"moved and stretched, beyond",
       glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) * stretched,
       {7.1f, 0},
       false},
      {"turned, along a diagonal", turned(45), {1.35f, 0}, true},
      {"turned, in the corner its upright box would add", turned(45), {1.2f, 1.2f}, false},
      // Stretched after turning: a rhombus 2.83 long across x and 1.41 across z.
      {"sheared, on the long diagonal", stretched * turned(45), {2.7f, 0}, true},
      {"sheared, off the rhombus", stretched * turned(45), {2.0f, 1.0f}, false},
      {"flattened to nothing", glm::scale(glm::mat4(1.0f), glm::vec3(0.0f)), {0, 0}, false},
  };
  // At 45 degrees the box reaches sqrt(2) = 1.41 along x, so 1.35 hits. The point (1.2, 1.2) would
  // be within an upright box around it, but lies 2.4 / sqrt(2) = 1.70 along the box's own axis,
  // beyond its half extent of 1. The flattened box has a transform with no inverse and must give a
  // miss.
  for (const Case& c : cases) {
    const Ray ray{{c.at.x, 10, c.at.y}, {0, -1, 0}};
    const auto hit = IntersectRay(ray, c.toWorld, glm::vec3(0.0f), glm::vec3(1.0f));
    EXPECT_EQ(hit.has_value(), c.hits) << c.what;
    // Reads the hit only if there is one and it was expected; a wrong answer has already been
    // reported above.
    if (hit && c.hits) {
      // None of the transforms that hit changes y, so the top stays at y = 1 and the distance at 9
      // for all of them.
      EXPECT_NEAR(hit->distance, 9.0f, kTol) << c.what;
      EXPECT_NEAR(glm::distance(hit->normal, kUp), 0.0f, kTol) << c.what;
    }
  }
}

TEST(ShapeOverlap, Table) {
  const glm::vec3 one(1.0f);
  // How far a box with half extents of 1 reaches sideways once turned by 45 degrees. At x = 2.3
  // its edge gets to 2.3 - 1.41 = 0.89, inside the other box's side at 1.
  const float diag = std::sqrt(2.0f);
  // Touching counts as overlapping. The sphere near the box corner is 0.6 off on each axis, which
  // makes 0.6 * sqrt(3) = 1.04, just more than its radius, although it would overlap along any
  // single axis.
  const OverlapCase cases[] = {
      {"spheres apart", MakeSphere({0, 0, 0}, 1), MakeSphere({2.1f, 0, 0}, 1), false},
      {"spheres touching", MakeSphere({0, 0, 0}, 1), MakeSphere({2, 0, 0}, 1), true},
      {"sphere inside sphere", MakeSphere({0, 0, 0}, 5), MakeSphere({1, 1, 1}, 1), true},
      {"boxes side by side", MakeBox({0, 0, 0}, one), MakeBox({2.05f, 0, 0}, one), false},
      {"boxes sharing a face", MakeBox({0, 0, 0}, one), MakeBox({2, 0, 0}, one), true},
      {"box inside box", MakeBox({0, 0, 0}, one * 4.0f), MakeBox({1, 1, 1}, one), true},
      {"turned box reaches with its edge", MakeBox({0, 0, 0}, one), MakeBox({2.3f, 0, 0}, one, {0, 0, 45}), true},
      {"turned box edge falls short", MakeBox({0, 0, 0}, one), MakeBox({1.0f + diag + 0.05f, 0, 0}, one, {0, 0, 45}),
       false},
      // Two ridges crossing at right angles, one above the other: no face separates them, only the
      // axis across both edges.
      {"crossed edges just apart", MakeBox({0, 0, 0}, one, {45, 0, 0}),
       MakeBox({0, 2.0f * diag + 0.05f, 0}, one, {0, 0, 45}), false},
      {"crossed edges just touching", MakeBox({0, 0, 0}, one, {45, 0, 0}),
       MakeBox({0, 2.0f * diag - 0.05f, 0}, one, {0, 0, 45}), true},
      {"sphere near a box corner but outside", MakeBox({0, 0, 0}, one), MakeSphere({1.6f, 1.6f, 1.6f}, 1.0f), false},
      {"sphere touching a box face", MakeBox({0, 0, 0}, one), MakeSphere({0, 1.9f, 0}, 1.0f), true},
      {"sphere against a turned box's corner gap", MakeBox({0, 0, 0}, one, {0, 0, 45}),
       MakeSphere({1.3f, 1.3f, 0}, 0.5f), false},
      {"sphere inside a box", MakeBox({0, 0, 0}, one * 3.0f), MakeSphere({0.5f, 0, 0}, 0.2f), true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << c.what;
    // Swapped as well, so that box against sphere and sphere against box must agree.
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

}  // namespace
}  // namespace dy::test
