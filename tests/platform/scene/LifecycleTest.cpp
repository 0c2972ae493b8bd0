/*
 * Drives nodes and components by hand through creation, activation, updates and destruction, and
 * checks the exact order of the steps they receive. Each test attaches probes that write to one
 * shared journal, then compares the journal with an expected list. Awake, enable and disable are
 * written inside the call that causes them, while start, update and late wait for the run calls
 * that Frame makes. Clearing the journal between phases limits an expectation to what the last
 * action produced.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Lifecycle : public ::testing::Test {
 protected:
  // The order matters to the expected lists: destroys are flushed after the late updates, so a
  // node destroyed during an update writes its destroy step behind the other components' late
  // steps.
  void Frame() {
    scenes.GetBehaviours().RunUpdates();
    scenes.GetBehaviours().RunLateUpdates();
    scenes.FlushDestroys();
    scenes.ProcessSceneSwitch();
  }
  // Declared before the manager so that it is destroyed after it: nodes still alive at the end of
  // a test write their teardown steps here.
  Journal journal;
  SceneManager scenes{nullptr};
  Scene& scene = scenes.GetActiveScene();
};

TEST_F(Lifecycle, StepsRunInOrderOverANodesLife) {
  Node& node = scene.CreateNode("Ship");
  node.AddComponent<Probe>(&journal, "a");
  EXPECT_THAT(journal, ElementsAre("a.awake", "a.enable"));

  journal.clear();
  Frame();
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.start", "a.update", "a.late", "a.update", "a.late"));

  journal.clear();
  node.SetActive(false);
  EXPECT_THAT(journal, ElementsAre("a.disable"));
  // A whole frame while the node is inactive adds nothing, so the list below still begins with the
  // earlier disable.
  Frame();
  node.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("a.disable", "a.enable"));

  journal.clear();
  Destroy(&node);
  EXPECT_THAT(journal, ElementsAre("a.disable"));
  scenes.FlushDestroys();
  EXPECT_THAT(journal, ElementsAre("a.disable", "a.destroy"));
}

TEST_F(Lifecycle, ComponentsOnAnInactiveNodeWaitForActivation) {
  Node& node = scene.CreateNode("Tip");
  node.SetActive(false);
  node.AddComponent<Probe>(&journal, "a");
  auto& off = node.AddComponent<Probe>(&journal, "b");
  off.SetEnabled(false);
  Frame();
  EXPECT_THAT(journal, IsEmpty());

  node.SetActive(true);
  // A disabled component is still created with its node, but not enabled.
  EXPECT_THAT(journal, ElementsAre("a.awake", "a.enable", "b.awake"));
  EXPECT_FALSE(off.IsActiveAndEnabled());

  journal.clear();
  // Start is paired with a component's own first update, not run for all components beforehand:
  // b.start comes after a.update.
  off.SetEnabled(true);
  Frame();
  EXPECT_THAT(journal, ElementsAre("b.enable", "a.start", "a.update", "b.start", "b.update", "a.late", "b.late"));
}

TEST_F(Lifecycle, ANodeNeverActiveIsDestroyedWithoutSteps) {
  Node& node = scene.CreateNode("Never");
  node.SetActive(false);
  node.AddComponent<Probe>(&journal, "a");
  Destroy(&node);
  scenes.FlushDestroys();
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(scene.GetRootCount(), 0);
}

TEST_F(Lifecycle, StartRunsOnceEvenAcrossDisableAndEnable) {
  Node& node = scene.CreateNode("N");
  node.AddComponent<Probe>(&journal, "a");
  Frame();
  node.SetActive(false);
  node.SetActive(true);
  // Drops the steps written by switching off and on, so a second start would stand out in the next
  // frame.
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.update", "a.late"));
}

TEST_F(Lifecycle, ComponentsSwitchingEachOtherDuringUpdates) {
  // Five components on five nodes, live in order a..e. During a's update: b (later) is switched
  // off, e (later) is switched off and on again; during c's update: a (earlier) is switched off and
  // a new component f is added. What each one sees this frame and the next:
  Node* nodes[5];
  Probe* probes[5];
  for (int i = 0; i < 5; ++i) {
    nodes[i] = &scene.CreateNode(std::string(1, static_cast<char>('A' + i)));
    probes[i] = &nodes[i]->AddComponent<Probe>(&journal, std::string(1, static_cast<char>('a' + i)));
  }
  // Gets the five first starts out of the way, so that a start seen later can only belong to f.
  Frame();
  probes[0]->onUpdate = [&](Probe&) {
    probes[1]->SetEnabled(false);
    probes[4]->SetEnabled(false);
    probes[4]->SetEnabled(true);
  };
  probes[2]->onUpdate = [&](Probe&) {
    probes[0]->SetEnabled(false);
    nodes[3]->AddComponent<Probe>(&journal, "f");
  };
  journal.clear();
  scenes.GetBehaviours().RunUpdates();
  // e is enabled again but has lost its turn for this pass, and f, added during the pass, has to
  // wait too. d still updates although f was added to its node.
  EXPECT_THAT(journal, ElementsAre("a.update", "b.disable", "e.disable", "e.enable", "c.update", "a.disable", "f.awake",
                                   "f.enable", "d.update"));

  probes[0]->onUpdate = nullptr;
  // Left in place, this hook would add another component on the next pass.
  probes[2]->onUpdate = nullptr;
  journal.clear();
  scenes.GetBehaviours().RunUpdates();
  // e updates without a new start and comes before f, because it was enabled again before f was
  // added. The four still counted are c, d, e and f.
  EXPECT_THAT(journal, ElementsAre("c.update", "d.update", "e.update", "f.start", "f.update"));
  EXPECT_EQ(scenes.GetBehaviours().Count(), 4u);
}

TEST_F(Lifecycle, DestroyingDuringUpdateStopsLaterSteps) {
  Node& a = scene.CreateNode("A");
  Node& b = scene.CreateNode("B");
  auto& pa = a.AddComponent<Probe>(&journal, "a");
  b.AddComponent<Probe>(&journal, "b");
  Frame();
  pa.onUpdate = [&](Probe&) { Destroy(&b); };
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.update", "b.disable", "a.late", "b.destroy"));
  EXPECT_EQ(scene.GetRootCount(), 1);
}

TEST_F(Lifecycle, StartThatSwitchesItselfOffSkipsTheUpdate) {
  Node& node = scene.CreateNode("N");
  auto& p = node.AddComponent<Probe>(&journal, "a");
  p.onStart = [](Probe& self) { self.SetEnabled(false); };
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.start", "a.disable"));
}

TEST_F(Lifecycle, AwakeAddingAComponentRunsItsStepsOnce) {
  Node& node = scene.CreateNode("N");
  node.SetActive(false);
  // The node is inactive, so awake has not run yet and the hook can still be set in time.
  auto& p = node.AddComponent<Probe>(&journal, "a");
  p.onAwake = [&](Probe& self) { self.GetNode().AddComponent<Probe>(&journal, "b"); };
  node.SetActive(true);
  // b is added inside a's awake and gets its own awake and enable there, before a is enabled. The
  // activation that is under way must not repeat them.
  EXPECT_THAT(journal, ElementsAre("a.awake", "b.awake", "b.enable", "a.enable"));
}

}  // namespace
}  // namespace dy::test
