/*
 * Checks where nodes end up in the scene hierarchy and how Euler angles turn into quaternions and
 * back. The scene cases build small chains of nodes, change a parent or an ancestor, and compare
 * world values read before and after. Nodes destroyed in a loop are flushed before the next round.
 * The Euler cases need no scene. Rotations are mostly compared by the angle between them, because
 * different Euler triples can describe the same rotation.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

class Transforms : public ::testing::Test {
 protected:
  // Must stay declared before the reference below, which is taken from it while the fixture is
  // being constructed.
  SceneManager scenes{nullptr};
  Scene& scene = scenes.GetActiveScene();
};

struct Placement {
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
};

// Parents of the reparenting cases: plain, moved, rotated on one and on all axes, scaled
// uniformly, and a grandparent chain carrying both.
const Placement kParents[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  {{5, -2, 3}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}}, {{-4, 1, 0}, {30, 45, 60}, {1, 1, 1}},
    {{2, 0, -1}, {0, 0, 0}, {2, 2, 2}}, {{3, 3, 3}, {10, 200, 300}, {0.5f, 0.5f, 0.5f}},
};

TEST_F(Transforms, SetParentKeepingWorldPlacement) {
  for (const Placement& p : kParents) {
    // Six grandparents for each of six parents gives 36 chains. The scales are uniform because a
    // rotated child under an uneven scale would be sheared, which position, rotation and scale
    // cannot express.
    for (const Placement& g : kParents) {
      Node& grand = scene.CreateNode("Grand");
      grand.SetLocalPosition(g.position);
      grand.SetLocalEulerAngles(g.euler);
      grand.SetLocalScale(g.scale);
      Node& parent = grand.CreateChild("Parent");
      parent.SetLocalPosition(p.position);
      parent.SetLocalEulerAngles(p.euler);
      parent.SetLocalScale(p.scale);
      Node& item = scene.CreateNode("Item");
      item.SetLocalPosition({7, -3, 2});
      item.SetLocalEulerAngles({15, 25, 35});
      // Three different factors, so that swapped axes would show. The x factor 2 is the one the
      // point check below relies on.
      item.SetLocalScale({2, 3, 4});
      const glm::vec3 pos = item.GetPosition();
      const glm::quat rot = item.GetRotation();
      const glm::vec3 scale = item.GetLossyScale();

      // The local values have to change to hold the world ones. Under a plain parent and a
      // grandparent at (2, 0, -1) scaled by 2, the position (7, -3, 2) becomes local (2.5, -1.5,
      // 1.5) and the scale (2, 3, 4) becomes (1, 1.5, 2).
      item.SetParent(&parent, true);
      ExpectNear(item.GetPosition(), pos, 1e-3f);
      EXPECT_LT(RotationGapDegrees(item.GetRotation(), rot), 0.01f);
      ExpectNear(item.GetLossyScale(), scale, 1e-3f);
      // A point on the item lands where it did before.
      ExpectNear(item.TransformPoint({1, 0, 0}), pos + rot * glm::vec3(2, 0, 0), 1e-3f);

      // And back out to the root, still in place.
      item.SetParent(nullptr, true);
      // Without a parent, local and world values are the same, so the local ones are compared with
      // the world values taken at the start.
      ExpectNear(item.GetLocalPosition(), pos, 1e-3f);
      ExpectNear(item.GetLocalScale(), scale, 1e-3f);
      Destroy(&grand);
      Destroy(&item);
      scenes.FlushDestroys();
    }
  }
}

TEST_F(Transforms, SetParentKeepingLocalValues) {
  for (const Placement& p : kParents) {
    Node& parent = scene.CreateNode("Parent");
    parent.SetLocalPosition(p.position);
    parent.SetLocalEulerAngles(p.euler);
    parent.SetLocalScale(p.scale);
    Node& item = scene.CreateNode("Item");
    item.SetLocalPosition({1, 2, 3});
    item.SetLocalEulerAngles({0, 90, 0});
    item.SetLocalScale({2, 2, 2});
    item.GetPosition();  // caches the world matrix before the move

    // With false the local values stay and the item moves in the world: under the parent at (2, 0,
    // -1) scaled by 2 it goes to (4, 4, 5). A matrix cached before the move would fail the world
    // checks.
    item.SetParent(&parent, false);
    ExpectNear(item.GetLocalPosition(), {1, 2, 3});
    ExpectNear(item.GetLocalScale(), {2, 2, 2});
    // Read from right to left: (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0)
    // and moved to (3, 2, 3) before the parent's matrix applies.
    const glm::mat4 expected = parent.GetLocalToWorld() * glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)) *
                               glm::mat4_cast(EulerToQuat({0, 90, 0})) * glm::scale(glm::mat4(1), glm::vec3(2));
    ExpectNear(item.GetPosition(), glm::vec3(expected[3]), 1e-3f);
    ExpectNear(item.TransformPoint({0, 0, 1}), glm::vec3(expected * glm::vec4(0, 0, 1, 1)), 1e-3f);
    Destroy(&parent);
    scenes.FlushDestroys();
  }
}

TEST_F(Transforms, WorldSettersAndCachedMatricesFollowAncestors) {
  Node& a = scene.CreateNode("A");
  Node& b = a.CreateChild("B");
  Node& c = b.CreateChild("C");
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.GetPosition(), {0, 0, 1});
  const unsigned before = c.GetTransformVersion();
  // Changes the grandparent after c's position has been read, so the cached result two levels down
  // has to be dropped.
  a.SetLocalEulerAngles({0, 90, 0});
  ExpectNear(c.GetPosition(), {1, 0, 0});
  EXPECT_NE(c.GetTransformVersion(), before);
  b.SetLocalScale({3, 3, 3});
  ExpectNear(c.GetPosition(), {3, 0, 0});
  // The world position is divided by b's scale of 3, which gives local y = 2. The yaw of a turns
  // about y and leaves it alone.
  c.SetPosition({0, 6, 0});
  ExpectNear(c.GetPosition(), {0, 6, 0});
  ExpectNear(c.GetLocalPosition(), {0, 2, 0});
  c.SetRotation(EulerToQuat({0, 0, 0}));
  EXPECT_LT(RotationGapDegrees(c.GetRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
  // To cancel a's yaw of 90, c needs a local yaw of -90, which reads as 270.
  ExpectNear(c.GetLocalEulerAngles(), {0, 270, 0}, 1e-3f);
  ExpectNear(c.InverseTransformPoint(c.TransformPoint({1, 2, 3})), {1, 2, 3}, 1e-3f);
  // The step is in world units: b's scale of 3 does not stretch it.
  c.Translate({1, 0, 0});
  ExpectNear(c.GetPosition(), {1, 6, 0});
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
  // Offsets from the eye, which stands at (1, 1, 1). The last two point straight up and almost
  // straight down, where the direction is parallel or nearly parallel to the y axis and gives no
  // usable sideways axis.
  const glm::vec3 targets[] = {{0, 0, 5}, {3, 0, 0}, {-1, 2, -3}, {0, 10, 0}, {0, -4, 0.001f}};
  for (const glm::vec3 t : targets) {
    Node& n = scene.CreateNode("Eye");
    n.SetPosition({1, 1, 1});
    n.LookAt(t + glm::vec3(1, 1, 1));
    ExpectNear(n.GetForward(), glm::normalize(t), 1e-3f);
    Destroy(&n);
    scenes.FlushDestroys();
  }
}

TEST(Euler, ReadingsAreInZeroTo360) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // The pitches stay within 90 degrees of level; beyond that the same rotation may read back as
  // another triple. Wrapping gives -89 as 271, 730 as 10 and -20 as 340.
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}}, {{-90 + 1, 0, 0}, {271, 0, 0}}, {{0, -45, 0}, {0, 315, 0}},
      {{0, 360, 0}, {0, 0, 0}},     {{0, 0, 720 + 10}, {0, 0, 10}}, {{10, 370, -20}, {10, 10, 340}},
  };
  for (const Case& c : cases) {
    Node n("N");
    n.SetLocalEulerAngles(c.in);
    ExpectNear(n.GetLocalEulerAngles(), c.out, 2e-3f);
  }
}

TEST(Euler, RoundTripsKeepTheRotation) {
  // A grid over all three angles, with pitches near and at the poles where yaw and roll merge.
  const float pitches[] = {-90, -89.99f, -89.9f, -89.5f, -60, -10, 0, 10, 45, 89.5f, 89.9f, 89.99f, 90, 135, 270};
  float worst = 0.0f;
  for (float x : pitches) {
    // Both steps are exact in binary, so the angles gather no rounding error. Yaw ends at 345 and
    // roll at 356.25.
    for (float y = -180; y <= 360; y += 37.5f) {
      for (float z = -180; z <= 360; z += 41.25f) {
        const glm::quat q = EulerToQuat({x, y, z});
        const glm::vec3 e = QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          // The upper end is excluded: a full turn has to read as 0.
          EXPECT_LT(e[i], 360.0f);
        }
        const float gap = RotationGapDegrees(EulerToQuat(e), q);
        worst = std::max(worst, gap);
        EXPECT_LT(gap, 0.002f) << x << " " << y << " " << z;
      }
    }
  }
  // Puts the largest gap in the test report, so drift toward the limit can be seen while the test
  // still passes.
  RecordProperty("worst_gap_degrees", std::to_string(worst));
}

TEST(Euler, AxesFollowTheConventions) {
  // Yaw turns forward (+z) toward +x, pitch turns it down (toward -y), y is up.
  ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  ExpectNear(EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  // Roll is applied first, then pitch, then yaw.
  const glm::quat composed = EulerToQuat({0, 90, 0}) * EulerToQuat({90, 0, 0}) * EulerToQuat({0, 0, 90});
  // At pitch 90 the yaw and the roll cancel, so this triple equals a pitch of 90 alone.
  EXPECT_LT(RotationGapDegrees(EulerToQuat({90, 90, 90}), composed), 0.01f);
}

}  // namespace
}  // namespace dy::test
