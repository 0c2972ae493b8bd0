/*
 * Exercises the one ObjectPool of the process on a real SceneManager: making copies, reusing idle
 * nodes, releasing, clearing, and losing nodes to a scene switch. Spawn looks under a pool name
 * for an idle node and copies the template only if there is none; UnSpawn makes a node idle by
 * switching it off where it stands. The templates live outside the scenes, owned by the fixture.
 * Because the pool outlives each test, the fixture empties it and binds its own scenes first, then
 * empties and unbinds it at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/ObjectPool.h"
#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts its disable steps, as the drift objects do to keep their live counts.
class Counter : public Behaviour<Counter> {
 public:
  // Copies spawned from a template go on counting into the same int, so one number covers the
  // disables of all pooled nodes in a test.
  explicit Counter(int* disables) : disables_(disables) {}
  void OnDisable() override { ++*disables_; }

 private:
  int* disables_;
};

class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names and entries may remain from an earlier test, so they go before this test's scenes are
    // bound.
    pool.ClearPools();
    pool.Bind(&scenes);
    meteorite = MakeTemplate("Meteorite", {1, 2, 3});
    wreckA = MakeTemplate("WreckageA", {0, 0, 0});
    wreckB = MakeTemplate("WreckageB", {0, 0, 0});
    spawner = &scenes.GetActiveScene().CreateNode("DriftManager");
    // Being off the origin tells world from local placement: a copy put at the template's (1, 2,
    // 3) in local terms would show up at x = 101.
    spawner->SetLocalPosition({100, 0, 0});
  }
  void TearDown() override {
    // The order matters: the pooled nodes are destroyed while their scenes still live, and the
    // unbind then leaves the pool without a pointer to a manager that is about to go.
    pool.ClearPools();
    scenes.FlushDestroys();
    pool.Bind(nullptr);
  }
  std::unique_ptr<Node> MakeTemplate(const char* name, glm::vec3 position) {
    auto t = std::make_unique<Node>(name);
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles({0, 90, 0});
    t->AddComponent<Counter>(&disables);
    return t;
  }
  ObjectPool& pool = ObjectPool::Instance();
  SceneManager scenes{nullptr};
  std::unique_ptr<Node> meteorite, wreckA, wreckB;
  Node* spawner = nullptr;
  int disables = 0;
};

TEST_F(Pool, IsOneProcessWideObject) { EXPECT_EQ(&ObjectPool::Instance(), &pool); }

TEST_F(Pool, FirstSpawnMakesTheNameAndACopy) {
  Node& m = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  EXPECT_TRUE(pool.HasPool("DriftMeteorite"));
  EXPECT_THAT(pool.GetNames(), ElementsAre("DriftMeteorite"));
  EXPECT_EQ(pool.CountAlive("DriftMeteorite"), 1);
  EXPECT_NE(&m, meteorite.get());
  // The pool name is only a key; the node carries its template's name.
  EXPECT_EQ(m.GetName(), "Meteorite");
  EXPECT_EQ(m.GetParent(), spawner);
  EXPECT_TRUE(m.IsActiveInHierarchy());
  // A new copy takes the template's stored placement as world values.
  EXPECT_NEAR(glm::distance(m.GetPosition(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST_F(Pool, SpawnsWithoutUnSpawnAreDistinct) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  Node& b = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(pool.CountAlive("DriftMeteorite"), 2);
  EXPECT_THAT(pool.GetNames(), ElementsAre("DriftMeteorite"));
}

TEST_F(Pool, TheLastIdleNodeIsReusedFirst) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  Node& b = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  Node& c = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  pool.UnSpawn(&b);
  pool.UnSpawn(&a);
  // a was released last, yet b comes back first, so reuse does not run backwards through the
  // releases. c stays active throughout, which leaves nothing idle for the fourth spawn, and d is
  // a new copy.
  EXPECT_EQ(&pool.Spawn("DriftMeteorite", *meteorite, spawner), &b);
  EXPECT_EQ(&pool.Spawn("DriftMeteorite", *meteorite, spawner), &a);
  Node& d = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  EXPECT_NE(&d, &a);
  EXPECT_NE(&d, &b);
  EXPECT_NE(&d, &c);
  EXPECT_EQ(pool.CountAlive("DriftMeteorite"), 4);
}

TEST_F(Pool, ReusedNodesKeepTheirWorldPlacement) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  a.SetPosition({7, 8, 9});
  pool.UnSpawn(&a);
  Node& other = scenes.GetActiveScene().CreateNode("Other");
  other.SetLocalPosition({-50, 0, 0});
  other.SetLocalScale({2, 2, 2});
  Node& again = pool.Spawn("DriftMeteorite", *meteorite, &other);
  ASSERT_EQ(&again, &a);
  EXPECT_EQ(again.GetParent(), &other);
  // Only the parent changes on reuse, and the local values are worked out anew: under a parent at
  // x = -50 with scale 2, world (7, 8, 9) is local (28.5, 4, 4.5).
  EXPECT_NEAR(glm::distance(again.GetPosition(), glm::vec3(7, 8, 9)), 0.0f, 1e-3f);
  EXPECT_TRUE(again.IsActiveSelf());
  // A fresh copy under the same parent starts at the template's placement.
  Node& fresh = pool.Spawn("DriftMeteorite", *meteorite, &other);
  EXPECT_NEAR(glm::distance(fresh.GetPosition(), glm::vec3(1, 2, 3)), 0.0f, 1e-3f);
  // A world scale of 1 under a parent scaled by 2 means the copy got a local scale of 0.5.
  EXPECT_NEAR(glm::distance(fresh.GetLossyScale(), glm::vec3(1, 1, 1)), 0.0f, 1e-4f);
}

TEST_F(Pool, ASharedNameHandsBackWhateverShapeIsIdle) {
  Node& a = pool.Spawn("DriftWreckage", *wreckA, spawner);
  pool.UnSpawn(&a);
  // The template matters only when a copy has to be made. Here a is idle under the shared name, so
  // wreckB is ignored; the next spawn finds a in use and does copy wreckB.
  Node& got = pool.Spawn("DriftWreckage", *wreckB, spawner);
  EXPECT_EQ(&got, &a);
  EXPECT_EQ(got.GetName(), "WreckageA");
  EXPECT_EQ(pool.Spawn("DriftWreckage", *wreckB, spawner).GetName(), "WreckageB");
}

TEST_F(Pool, NoParentMeansTheActiveSceneRoot) {
  Node& effect = pool.Spawn("BuildEffect", *meteorite, nullptr);
  EXPECT_EQ(effect.GetParent(), nullptr);
  // A null parent would also fit a node outside any scene, so the scene is checked too.
  EXPECT_EQ(effect.GetScene(), &scenes.GetActiveScene());
  EXPECT_EQ(scenes.GetActiveScene().Find("Meteorite"), &effect);
  // A node reused without a parent leaves its old parent for the root.
  Node& tip = pool.Spawn("BuildTip", *meteorite, spawner);
  pool.UnSpawn(&tip);
  EXPECT_EQ(&pool.Spawn("BuildTip", *meteorite, nullptr), &tip);
  EXPECT_EQ(tip.GetParent(), nullptr);
}

TEST_F(Pool, UiSpawnEndsAtTheGivenLocalPosition) {
  Node& canvas = scenes.GetActiveScene().CreateNode("Canvas");
  canvas.SetLocalPosition({5, 5, 0});
  canvas.SetLocalScale({0.5f, 0.5f, 0.5f});
  Node& coin = pool.UiSpawn("AddMoney", *meteorite, {10, 20, 0}, &canvas);
  EXPECT_EQ(coin.GetParent(), &canvas);
  // The position is local, unlike Spawn's: with the canvas at (5, 5, 0) and scale 0.5 this node
  // stands at world (10, 15, 0).
  EXPECT_EQ(coin.GetLocalPosition(), glm::vec3(10, 20, 0));
  EXPECT_TRUE(coin.IsActiveInHierarchy());
  // Moved away first, to show that a reused UI node is placed again rather than left where it was.
  coin.SetLocalPosition({-1, -1, -1});
  pool.UnSpawn(&coin);
  Node& again = pool.UiSpawn("AddMoney", *meteorite, {30, 40, 0}, &canvas);
  EXPECT_EQ(&again, &coin);
  EXPECT_EQ(again.GetLocalPosition(), glm::vec3(30, 40, 0));
  Node& rooted = pool.UiSpawn("CoinIcon", *meteorite, {1, 1, 1}, nullptr);
  EXPECT_EQ(rooted.GetParent(), nullptr);
  EXPECT_EQ(rooted.GetLocalPosition(), glm::vec3(1, 1, 1));
}

TEST_F(Pool, UnSpawnSwitchesOffOnceAndOnlyPooledNodes) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  Node& stranger = scenes.GetActiveScene().CreateNode("Stranger");
  stranger.AddComponent<Counter>(&disables);
  pool.UnSpawn(&stranger);
  EXPECT_TRUE(stranger.IsActiveSelf());
  EXPECT_EQ(disables, 0);
  pool.UnSpawn(&a);
  // Releasing an idle node again, or null, does nothing. The count stays at 1, so a live count
  // kept from OnDisable is not lowered twice.
  pool.UnSpawn(&a);
  pool.UnSpawn(nullptr);
  EXPECT_FALSE(a.IsActiveSelf());
  EXPECT_EQ(a.GetParent(), spawner);  // keeps its parent and placement
  EXPECT_EQ(disables, 1);
}

TEST_F(Pool, ANodeSwitchedOffByAnyCodeIsIdle) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  // Idleness is read from the node's own active flag, not from a call to UnSpawn. Code that
  // switches off a pooled node it still holds can therefore see it handed to someone else.
  a.SetActive(false);
  EXPECT_EQ(&pool.Spawn("DriftMeteorite", *meteorite, spawner), &a);
  // Switched off only through its parent, it is still in use.
  spawner->SetActive(false);
  EXPECT_NE(&pool.Spawn("DriftMeteorite", *meteorite, spawner), &a);
}

TEST_F(Pool, InactiveTemplateStillGivesAnActiveNode) {
  // If the copy kept the template's inactive flag it would count as idle at once, and the next
  // spawn could hand out the same node again.
  meteorite->SetActive(false);
  Node& m = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  EXPECT_TRUE(m.IsActiveSelf());
  EXPECT_TRUE(m.IsActiveInHierarchy());
}

TEST_F(Pool, ClearPoolsDestroysEverythingAndForgetsNames) {
  const NodeHandle a = pool.Spawn("DriftMeteorite", *meteorite, spawner).GetHandle();
  Node& idle = pool.Spawn("BuildTip", *meteorite, spawner);
  const NodeHandle b = idle.GetHandle();
  pool.UnSpawn(&idle);
  pool.ClearPools();
  EXPECT_THAT(pool.GetNames(), IsEmpty());
  EXPECT_FALSE(pool.HasPool("DriftMeteorite"));
  EXPECT_EQ(disables, 2);  // the active one was disabled on its way out; the idle one already was
  scenes.FlushDestroys();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(spawner->GetChildCount(), 0);
  Node& fresh = pool.Spawn("BuildTip", *meteorite, spawner);
  EXPECT_EQ(pool.CountAlive("BuildTip"), 1);
  EXPECT_TRUE(fresh.IsActiveSelf());
}

TEST_F(Pool, NodeOnItsWayOutIsNotReused) {
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  pool.UnSpawn(&a);
  // The node is switched off, and so looks idle, but its destruction is already due. Reusing it
  // would give the caller a node that vanishes at the flush.
  Destroy(&a);
  Node& b = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  EXPECT_NE(&b, &a);
  scenes.FlushDestroys();
  EXPECT_EQ(pool.CountAlive("DriftMeteorite"), 1);
  pool.UnSpawn(&b);
  EXPECT_EQ(&pool.Spawn("DriftMeteorite", *meteorite, spawner), &b);
}

TEST_F(Pool, NodesGoneWithASceneAreDroppedNotTouched) {
  scenes.Register("Main", {[](Scene& s) { s.CreateNode("DriftManager"); }});
  Node& a = pool.Spawn("DriftMeteorite", *meteorite, spawner);
  pool.Spawn("DriftMeteorite", *meteorite, nullptr);
  const NodeHandle ha = a.GetHandle();
  // Released so that the old scene leaves both an idle entry, the likeliest to be reused by
  // mistake, and an active one.
  pool.UnSpawn(&a);
  scenes.LoadScene("Main");
  scenes.ProcessSceneSwitch();
  EXPECT_FALSE(ha);
  EXPECT_EQ(pool.CountAlive("DriftMeteorite"), 0);
  // Without a clear the stale entries are skipped; the next spawn makes a copy in the new scene.
  Node* newSpawner = scenes.GetActiveScene().Find("DriftManager");
  Node& fresh = pool.Spawn("DriftMeteorite", *meteorite, newSpawner);
  EXPECT_EQ(fresh.GetScene(), &scenes.GetActiveScene());
  pool.UnSpawn(&fresh);
  EXPECT_FALSE(fresh.IsActiveSelf());
  pool.ClearPools();
  EXPECT_THAT(pool.GetNames(), IsEmpty());
}

// The main scene's camera hub empties the pool when it is created, before anything spawns.
class ClearsThePool : public Behaviour<ClearsThePool> {
 public:
  void Awake() override { ObjectPool::Instance().ClearPools(); }
};
class SpawnsATip : public Behaviour<SpawnsATip> {
 public:
  // The model is only pointed to, so it must outlive the scenes that spawn from it; here the
  // fixture owns it.
  explicit SpawnsATip(const Node* model) : model_(model) {}
  void Awake() override { ObjectPool::Instance().Spawn("BuildTip", *model_, &GetNode()); }

 private:
  const Node* model_;
};

TEST_F(Pool, EachStartOfTheMainSceneBeginsWithAnEmptyPool) {
  // The order of the two steps matters: Awake of the clearing node has to run before the tip is
  // spawned, or the clear would take the new tip with it.
  scenes.Register("Main", {[](Scene& s) { s.CreateNode("CameraManager").AddComponent<ClearsThePool>(); },
                           [this](Scene& s) { s.CreateNode("Building").AddComponent<SpawnsATip>(meteorite.get()); }});
  for (int load = 0; load < 3; ++load) {
    // From the second round on, the pool also holds the previous scene's BuildTip, so the count of
    // 1 below shows that the old one went as well.
    pool.Spawn("Leftover" + std::to_string(load), *meteorite, nullptr);
    scenes.LoadScene("Main");
    scenes.ProcessSceneSwitch();
    EXPECT_THAT(pool.GetNames(), ElementsAre("BuildTip")) << load;
    EXPECT_EQ(pool.CountAlive("BuildTip"), 1);
    EXPECT_NE(scenes.GetActiveScene().Find("Building/Meteorite"), nullptr);
  }
}

TEST_F(Pool, SpawningWithoutAParentNeedsBoundScenes) {
  // Only a spawn without a parent has to ask the scenes for a root; with a parent the node's place
  // is already known.
  pool.Bind(nullptr);
  EXPECT_THROW(pool.Spawn("BuildEffect", *meteorite, nullptr), std::logic_error);
  EXPECT_NO_THROW(pool.Spawn("BuildEffect", *meteorite, spawner));
  pool.Bind(&scenes);
}

}  // namespace
}  // namespace dy
