/*
 * Checks copying, moving and destroying of node trees, above all of a template: a Ship tree that a
 * unique_ptr owns outside any scene. Instantiate copies the tree into a scene, where the copied
 * components come alive and OnCloned points their links at the matching copies. The journal shows
 * that the template itself runs no steps. Destroying is put off to FlushDestroys for nodes in a
 * scene but takes effect at once inside a template.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Holds a link to another node and some plain data; links into its own template are pointed at
// the matching copy, links outside stay as they are.
class Linker : public Behaviour<Linker> {
 public:
  Node* target = nullptr;
  // Unlike the plain pointer above, this reads as null once its node has been destroyed.
  NodeHandle targetHandle;
  int payload = 0;
  // Copied along with the other fields, so a copy begins with the template's 0, and a value of 1
  // means a single call for that copy.
  int clonedCalls = 0;
  // Runs on the copy while its links still hold the original nodes, which are the keys of the map.
  // With the template below, the link to Engine is found and replaced by the copied Engine, while
  // Outside has no entry and is left alone.
  void OnCloned(const CloneMap& map) override {
    ++clonedCalls;
    if (auto it = map.find(target); it != map.end()) target = it->second;
    if (auto it = map.find(targetHandle.Get()); it != map.end()) targetHandle = it->second->GetHandle();
  }
};

class Templates : public ::testing::Test {
 protected:
  // A template outside any scene: Ship { Hull (Linker -> Ship/Engine), Engine (Probe) }.
  void SetUp() override {
    // Belongs to no scene, so the components added below do not wake or enable.
    templ = std::make_unique<Node>("Ship");
    templ->SetTag("Spaceship");
    templ->SetLayer(8);
    templ->SetLocalPosition({1, 2, 3});
    templ->SetLocalEulerAngles({0, 90, 0});
    templ->SetLocalScale({2, 2, 2});
    Node& hull = templ->CreateChild("Hull");
    engine = &templ->CreateChild("Engine");
    engine->SetLocalPosition({0, 0, -1});
    engine->AddComponent<Probe>(&journal, "engine");
    auto& link = hull.AddComponent<Linker>();
    link.target = engine;
    link.targetHandle = engine->GetHandle();
    link.payload = 42;
    outside = &scene.CreateNode("Outside");
    // A second Linker on the same node, added after the one that points inside, so the copy test
    // finds them as links[1] and links[0].
    auto& far = hull.AddComponent<Linker>();
    far.target = outside;
  }
  // Declared before both the manager and the template, so it outlives every probe that writes to
  // it.
  Journal journal;
  SceneManager scenes{nullptr};
  Scene& scene = scenes.GetActiveScene();
  std::unique_ptr<Node> templ;
  // Points into the template without owning anything, so it must not be used once the engine or
  // the template is destroyed.
  Node* engine = nullptr;
  Node* outside = nullptr;
};

TEST_F(Templates, TemplateOutsideASceneRunsNoSteps) {
  EXPECT_THAT(journal, IsEmpty());
  // The engine was never switched off; being outside a scene is enough to make it count as
  // inactive in the hierarchy.
  EXPECT_FALSE(engine->IsActiveInHierarchy());
  EXPECT_EQ(scenes.GetBehaviours().Count(), 0u);
}

TEST_F(Templates, CopyIsDeepWithComponentsAndRemappedLinks) {
  Node& copy = scene.Instantiate(*templ);
  EXPECT_EQ(copy.GetName(), "Ship");
  EXPECT_EQ(copy.GetTag(), "Spaceship");
  EXPECT_EQ(copy.GetLayer(), 8);
  ASSERT_EQ(copy.GetChildCount(), 2);
  Node* hull = copy.Find("Hull");
  Node* copiedEngine = copy.Find("Engine");
  ASSERT_NE(hull, nullptr);
  ASSERT_NE(copiedEngine, nullptr);
  EXPECT_NE(copiedEngine, engine);
  ExpectNear(copiedEngine->GetLocalPosition(), {0, 0, -1});

  const auto links = hull->GetComponentsInChildren<Linker>();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->target, copiedEngine);
  EXPECT_EQ(links[0]->targetHandle.Get(), copiedEngine);
  EXPECT_EQ(links[0]->payload, 42);
  EXPECT_EQ(links[0]->clonedCalls, 1);
  EXPECT_EQ(links[1]->target, outside);
  // A copied component has to report the copied node as its own, not the template's.
  EXPECT_EQ(&links[0]->GetNode(), hull);

  // The copy's components live; the template's do not.
  EXPECT_THAT(journal, ElementsAre("engine.awake", "engine.enable"));
  auto* probe = copiedEngine->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->IsActiveAndEnabled());
  EXPECT_FALSE(engine->GetComponent<Probe>()->IsActiveAndEnabled());

  // Copies are independent of the template and of each other.
  templ->Find("Hull")->SetName("Changed");
  Node& second = scene.Instantiate(*templ);
  EXPECT_NE(copy.Find("Hull"), nullptr);
  // The second copy takes the template's current name, while the first, made before the change,
  // still has its "Hull".
  EXPECT_NE(second.Find("Changed"), nullptr);
  EXPECT_EQ(second.Find("Changed")->GetComponent<Linker>()->target, second.Find("Engine"));
}

TEST_F(Templates, PlacementOfCopies) {
  Node& parent = scene.CreateNode("Parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 180, 0});
  parent.SetLocalScale({4, 4, 4});

  // As a root the stored values are the world values.
  Node& root = scene.Instantiate(*templ);
  ExpectNear(root.GetPosition(), {1, 2, 3});
  ExpectNear(root.GetLossyScale(), {2, 2, 2});

  // Under a parent, keeping world placement: the stored values still end up as world values.
  Node& kept = scene.Instantiate(*templ, &parent, true);
  EXPECT_EQ(kept.GetParent(), &parent);
  // The local values have to make up for the parent. World (1, 2, 3) less the parent's (10, 0, 0)
  // is (-9, 2, 3); undoing the half turn gives (9, 2, -3), and dividing by 4 gives a local
  // position of (2.25, 0.5, -0.75).
  ExpectNear(kept.GetPosition(), {1, 2, 3}, 1e-3f);
  // Compares the angle between the rotations and not their components, because a quaternion and
  // its negative stand for the same rotation.
  EXPECT_LT(RotationGapDegrees(kept.GetRotation(), EulerToQuat({0, 90, 0})), 0.01f);
  ExpectNear(kept.GetLossyScale(), {2, 2, 2}, 1e-4f);

  // Or as local values under the parent.
  Node& local = scene.Instantiate(*templ, &parent, false);
  ExpectNear(local.GetLocalPosition(), {1, 2, 3});
  // Scaling (1, 2, 3) by 4 gives (4, 8, 12), the half turn about y makes it (-4, 8, -12), and the
  // parent's position adds 10 to x.
  ExpectNear(local.GetPosition(), {10 - 4, 8, -12}, 1e-3f);
}

TEST_F(Templates, CopyUnderAParentJoinsTheParentsScene) {
  Node& keeper = scene.CreateNode("Keeper");
  scenes.MarkSurvive(keeper);
  // Called on the active scene, but the parent decides where the copy goes.
  Node& copy = scene.Instantiate(*templ, &keeper);
  EXPECT_EQ(copy.GetScene(), &scenes.GetPersistentScene());
  EXPECT_EQ(copy.Find("Engine")->GetScene(), &scenes.GetPersistentScene());
  const NodeHandle handle = copy.GetHandle();
  scenes.Register("Next", {});
  scenes.LoadScene("Next");
  // Tears down the scene that the fixture's reference names, so only the copy and its handle are
  // used from here on.
  scenes.ProcessSceneSwitch();
  // Stops the test if the copy is gone, because the lines below use it through a plain reference.
  ASSERT_TRUE(handle);
  journal.clear();
  copy.SetActive(false);
  EXPECT_THAT(journal, ElementsAre("engine.disable"));
}

TEST_F(Templates, InactiveTemplateGivesInactiveCopy) {
  templ->SetActive(false);
  Node& copy = scene.Instantiate(*templ);
  EXPECT_FALSE(copy.IsActiveSelf());
  EXPECT_THAT(journal, IsEmpty());
  copy.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("engine.awake", "engine.enable"));
}

TEST_F(Templates, CopyOfALiveNodeStartsFresh) {
  Node& first = scene.Instantiate(*templ);
  // Starts the first copy, so in the next pass it shows an update without a start, and the one
  // start there belongs to the new copy.
  scenes.GetBehaviours().RunUpdates();
  journal.clear();
  Node& again = scene.Instantiate(first);
  scenes.GetBehaviours().RunUpdates();
  // The running copy updates; the new one is created, enabled and started on its own.
  EXPECT_THAT(journal, ElementsAre("engine.awake", "engine.enable", "engine.update", "engine.start", "engine.update"));
  EXPECT_NE(again.Find("Engine"), first.Find("Engine"));
}

TEST_F(Templates, DestroyIsDeferredAndHandlesExpire) {
  Node& copy = scene.Instantiate(*templ);
  Node* hull = copy.Find("Hull");
  const NodeHandle shipHandle = copy.GetHandle();
  const NodeHandle engineHandle = copy.Find("Engine")->GetHandle();
  const Ref<Linker> link(hull->GetComponent<Linker>());
  journal.clear();

  // Only the disable step runs inside this call; the destroy step and the removal from the scene
  // wait for the flush.
  Destroy(&copy);
  Destroy(&copy);  // a second call changes nothing
  EXPECT_THAT(journal, ElementsAre("engine.disable"));
  EXPECT_TRUE(copy.IsPendingDestroy());
  EXPECT_FALSE(copy.IsActiveInHierarchy());
  // Still in place until the end of the frame.
  EXPECT_EQ(scene.Find("Ship/Engine"), engineHandle.Get());
  EXPECT_TRUE(shipHandle);
  EXPECT_TRUE(link);
  // Switching a node on that is on its way out does nothing.
  copy.SetActive(false);
  copy.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("engine.disable"));

  scenes.FlushDestroys();
  EXPECT_THAT(journal, ElementsAre("engine.disable", "engine.destroy"));
  EXPECT_FALSE(shipHandle);
  EXPECT_FALSE(engineHandle);
  EXPECT_EQ(shipHandle.Get(), nullptr);
  EXPECT_FALSE(link);
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_EQ(scene.Find("Ship"), nullptr);
  EXPECT_EQ(scene.GetRootCount(), 1);  // "Outside"
}

TEST_F(Templates, DestroyStepThatDestroysMoreIsFlushedTogether) {
  Node& a = scene.CreateNode("A");
  Node& b = scene.CreateNode("B");
  Node& c = b.CreateChild("C");
  auto& pa = a.AddComponent<Probe>(&journal, "a");
  b.AddComponent<Probe>(&journal, "b");
  c.AddComponent<Probe>(&journal, "c");
  // This hook runs in the middle of a flush, so b is queued while the queue is already being
  // worked through.
  pa.onDestroy = [&](Probe&) { Destroy(&b); };
  const NodeHandle hb = b.GetHandle();
  const NodeHandle hc = c.GetHandle();
  journal.clear();
  Destroy(&a);
  scenes.FlushDestroys();
  // Disable runs from parent to child and destroy from child to parent: b then c, and after that c
  // then b.
  EXPECT_THAT(journal, ElementsAre("a.disable", "a.destroy", "b.disable", "c.disable", "c.destroy", "b.destroy"));
  EXPECT_FALSE(hb);
  EXPECT_FALSE(hc);
}

TEST_F(Templates, DestroyingAChildOfATemplateDropsItAtOnce) {
  const NodeHandle h = engine->GetHandle();
  // No flush follows, so the expired handle shows that the node was freed inside the call. The
  // fixture's engine pointer dangles from here on.
  Destroy(engine);
  EXPECT_FALSE(h);
  EXPECT_EQ(templ->GetChildCount(), 1);
  // The template's root belongs to whoever holds it; Destroy leaves it alone.
  Destroy(templ.get());
  EXPECT_EQ(templ->GetName(), "Ship");
}

TEST_F(Templates, MovingALiveNodeIntoATemplateTakesItOutOfTheFrame) {
  Node& live = scene.CreateNode("Live");
  live.AddComponent<Probe>(&journal, "live");
  journal.clear();
  live.CreateChild("Child").SetParent(templ.get());
  Node& child = *templ->Find("Child");
  auto& p = child.AddComponent<Probe>(&journal, "child");
  (void)p;
  EXPECT_THAT(journal, IsEmpty());

  Node& mover = scene.CreateNode("Mover");
  mover.AddComponent<Probe>(&journal, "mover");
  scenes.GetBehaviours().RunUpdates();
  journal.clear();
  // Leaving the scene disables the component straight away but does not destroy it; the node lives
  // on as part of the template.
  mover.SetParent(templ.get());
  EXPECT_THAT(journal, ElementsAre("mover.disable"));
  EXPECT_EQ(mover.GetScene(), nullptr);
  templ.reset();  // frees the moved node with the template
  journal.clear();
  // The moved node has been freed by now, so this pass also shows that the update walk kept no
  // entry for it.
  scenes.GetBehaviours().RunUpdates();
  EXPECT_THAT(journal, ElementsAre("live.update"));
}

}  // namespace
}  // namespace dy::test
