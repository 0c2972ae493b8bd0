/*
 * Builds small node trees in one scene, changes activity, parents or order, and checks both the
 * resulting state and the callbacks that ran. Probe components write entries such as
 * "leaf.disable" to a shared journal, which is compared right after a change because the callbacks
 * run inside the call that causes them. Tests clear the journal after setup when the entries from
 * adding components would get in the way. The later tests cover lookup by path, where a number in
 * brackets picks among siblings of the same name, and component searches that skip inactive nodes.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Hierarchy : public ::testing::Test {
 protected:
  std::vector<std::string> ChildNames(const Node& n) const {
    std::vector<std::string> out;
    for (int i = 0; i < n.GetChildCount(); ++i) out.push_back(n.GetChild(i)->GetName());
    return out;
  }
  // Declared before the scenes so that it outlives them: probes hold its address until their nodes
  // are gone.
  Journal journal;
  SceneManager scenes{nullptr};
  // Bound from `scenes`, so it must stay below it.
  Scene& scene = scenes.GetActiveScene();
};

// Walks one tree through a series of switches. A callback runs only for nodes whose state in the
// hierarchy really changes, parents before children: with the leaf already off, switching the root
// off logs just root and mid.
TEST_F(Hierarchy, OwnAndHierarchyFlagsWithDisableRunAtOnce) {
  Node& root = scene.CreateNode("Root");
  Node& mid = root.CreateChild("Mid");
  Node& leaf = mid.CreateChild("Leaf");
  root.AddComponent<Probe>(&journal, "root");
  mid.AddComponent<Probe>(&journal, "mid");
  leaf.AddComponent<Probe>(&journal, "leaf");
  journal.clear();

  struct Step {
    Node* node;
    bool active;
    std::vector<std::string> steps;
    bool rootIn, midIn, leafIn;
  };
  // Rows build on each other, as the tree is not reset between them; moving or removing one
  // changes what the later ones should log.
  const Step steps[] = {
      {&leaf, false, {"leaf.disable"}, true, true, false},
      {&root, false, {"root.disable", "mid.disable"}, false, false, false},
      // Switching a node on under an inactive parent changes only its own flag.
      {&leaf, true, {}, false, false, false},
      {&root, true, {"root.enable", "mid.enable", "leaf.enable"}, true, true, true},
      {&mid, false, {"mid.disable", "leaf.disable"}, true, false, false},
      {&mid, false, {}, true, false, false},
      {&mid, true, {"mid.enable", "leaf.enable"}, true, true, true},
  };
  for (const Step& s : steps) {
    journal.clear();
    s.node->SetActive(s.active);
    EXPECT_EQ(journal, s.steps) << s.node->GetName() << " -> " << s.active;
    EXPECT_EQ(s.node->IsActiveSelf(), s.active);
    EXPECT_EQ(root.IsActiveInHierarchy(), s.rootIn);
    EXPECT_EQ(mid.IsActiveInHierarchy(), s.midIn);
    EXPECT_EQ(leaf.IsActiveInHierarchy(), s.leafIn);
  }
}

// The three entries come from adding the probe and disabling it. Switching the node off and on
// adds none, since a disabled component has no live state to lose or regain.
TEST_F(Hierarchy, DisabledComponentsOfActiveNodesAreNotLive) {
  Node& root = scene.CreateNode("Root");
  auto& p = root.AddComponent<Probe>(&journal, "p");
  p.SetEnabled(false);
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("p.awake", "p.enable", "p.disable"));
  EXPECT_FALSE(p.IsActiveAndEnabled());
  EXPECT_EQ(scenes.GetBehaviours().Count(), 0u);
}

TEST_F(Hierarchy, ReparentingUnderAnInactiveNodeRunsDisable) {
  Node& on = scene.CreateNode("On");
  Node& off = scene.CreateNode("Off");
  off.SetActive(false);
  Node& item = on.CreateChild("Item");
  item.AddComponent<Probe>(&journal, "item");
  journal.clear();
  // Moving under an inactive parent changes only the state in the hierarchy; the node's own flag
  // stays on, which is why it comes back when it is made a root.
  item.SetParent(&off);
  EXPECT_THAT(journal, ElementsAre("item.disable"));
  EXPECT_TRUE(item.IsActiveSelf());
  EXPECT_FALSE(item.IsActiveInHierarchy());
  item.SetParent(nullptr);
  EXPECT_THAT(journal, ElementsAre("item.disable", "item.enable"));
  EXPECT_EQ(item.GetParent(), nullptr);
  // A node that becomes a root is put after the existing ones.
  EXPECT_EQ(scene.GetRoot(scene.GetRootCount() - 1), &item);
}

// Making a node the child of itself or of its own descendant would cut the branch off from the
// roots. Such calls leave the tree as it was, without an error.
TEST_F(Hierarchy, ReparentingRefusesCycles) {
  Node& a = scene.CreateNode("A");
  Node& b = a.CreateChild("B");
  Node& c = b.CreateChild("C");
  a.SetParent(&c);
  a.SetParent(&a);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(c.GetParent(), &b);
  EXPECT_TRUE(c.IsChildOf(a));
  EXPECT_FALSE(a.IsChildOf(c));
}

// The target is the position after the move: taking A out of A B C D leaves B C D, and putting it
// at 2 gives B C A D. Targets out of range are clamped, so 99 means last and -5 means first.
TEST_F(Hierarchy, SiblingOrder) {
  struct Case {
    int from;
    int to;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {0, 2, {"B", "C", "A", "D"}},  {3, 0, {"D", "A", "B", "C"}},  {1, 1, {"A", "B", "C", "D"}},
      {1, 99, {"A", "C", "D", "B"}}, {2, -5, {"C", "A", "B", "D"}}, {0, 3, {"B", "C", "D", "A"}},
  };
  for (const Case& c : cases) {
    Node& parent = scene.CreateNode("P");
    for (const char* n : {"A", "B", "C", "D"}) parent.CreateChild(n);
    Node* moved = parent.GetChild(c.from);
    moved->SetSiblingIndex(c.to);
    EXPECT_EQ(ChildNames(parent), c.order) << c.from << " -> " << c.to;
    EXPECT_EQ(parent.GetChild(moved->GetSiblingIndex()), moved);
    // Drops the tree at once, so the next row starts from a fresh A B C D.
    Destroy(&parent);
    scenes.FlushDestroys();
  }
}

TEST_F(Hierarchy, FirstLastAndAppendOnReparent) {
  Node& p = scene.CreateNode("P");
  Node& q = scene.CreateNode("Q");
  for (const char* n : {"A", "B", "C"}) p.CreateChild(n);
  p.GetChild(2)->SetAsFirstSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("C", "A", "B"));
  p.GetChild(0)->SetAsLastSibling();
  EXPECT_THAT(ChildNames(p), ElementsAre("A", "B", "C"));
  q.CreateChild("X");
  // The child at 0 is A, and it goes behind X: a new parent appends and does not keep the old
  // index.
  p.GetChild(0)->SetParent(&q);
  EXPECT_THAT(ChildNames(q), ElementsAre("X", "A"));
  EXPECT_THAT(ChildNames(p), ElementsAre("B", "C"));
  // Roots keep an order too.
  q.SetAsFirstSibling();
  EXPECT_EQ(scene.GetRoot(0), &q);
  EXPECT_EQ(q.GetSiblingIndex(), 0);
  EXPECT_EQ(p.GetSiblingIndex(), 1);
}

// The bracket number counts siblings of the same name, not child positions: List holds Item,
// Other, Item, so `Item[1]` is its third child. Without a number the first match is taken. Leading
// and doubled slashes are ignored.
TEST_F(Hierarchy, PathLookup) {
  Node& canvas = scene.CreateNode("Canvas");
  Node& list = canvas.CreateChild("List");
  Node& item0 = list.CreateChild("Item");
  list.CreateChild("Other");
  Node& item1 = list.CreateChild("Item");
  Node& price0 = item0.CreateChild("Price");
  Node& price1 = item1.CreateChild("Price");
  Node& canvas1 = scene.CreateNode("Canvas");
  Node& deep = canvas1.CreateChild("Menu").CreateChild("Build");
  // Its whole name looks like an index, so it must be found by that literal name.
  Node& literal = list.CreateChild("[0]");

  struct Case {
    const char* path;
    Node* expected;
  };
  const Case fromScene[] = {
      {"Canvas", &canvas},
      {"Canvas/List/Item", &item0},
      {"Canvas/List/Item[0]/Price", &price0},
      {"Canvas/List/Item[1]/Price", &price1},
      {"Canvas[1]/Menu/Build", &deep},
      {"/Canvas/List", &list},
      {"Canvas/List/Item[2]", nullptr},
      {"Canvas[2]", nullptr},
      {"Canvas/Nope", nullptr},
      {"Canvas/List/[0]", &literal},
      {"Canvas/List//Item[1]", &item1},
  };
  for (const Case& c : fromScene) EXPECT_EQ(scene.Find(c.path), c.expected) << c.path;

  // Relative to List. `Item[x]` has no digits in its brackets, so it is taken as a plain name that
  // no child has, and an empty path gives the starting node.
  const Case fromNode[] = {
      {"Item[1]/Price", &price1},
      {"Item/Price", &price0},
      {"Other", list.GetChild(1)},
      {"Item[x]", nullptr},
      {"", &list},
  };
  for (const Case& c : fromNode) EXPECT_EQ(list.Find(c.path), c.expected) << c.path;

  // Every node's own path finds it again.
  scene.ForEachNode([&](Node& n) { EXPECT_EQ(scene.Find(n.GetPath()), &n) << n.GetPath(); });
  // A number is written only from the second sibling of a name on; the first "Canvas" goes without
  // one although there are two.
  EXPECT_EQ(price1.GetPath(), "Canvas/List/Item[1]/Price");
  EXPECT_EQ(deep.GetPath(), "Canvas[1]/Menu/Build");
}

// A suffix counts as an occurrence only if it is digits in brackets after a name that is not
// empty. Otherwise the whole text is the name and the occurrence is 0, as for `A[1x]` or `[2]`.
TEST(PathSegment, Parsing) {
  struct Case {
    const char* text;
    const char* name;
    int occurrence;
  };
  const Case cases[] = {{"Item", "Item", 0},         {"Item[3]", "Item", 3}, {"Item[0]", "Item", 0},
                        {"Item[-1]", "Item[-1]", 0}, {"[2]", "[2]", 0},      {"A[1x]", "A[1x]", 0},
                        {"A[]", "A[]", 0},           {"A[12]", "A", 12}};
  for (const Case& c : cases) {
    const PathSegment seg = ParsePathSegment(c.text);
    EXPECT_EQ(seg.name, c.name) << c.text;
    EXPECT_EQ(seg.occurrence, c.occurrence) << c.text;
  }
}

// Searches down the tree skip inactive nodes unless `true` is passed.
TEST_F(Hierarchy, ComponentQueriesFollowActivity) {
  Node& root = scene.CreateNode("Root");
  Node& on = root.CreateChild("On");
  Node& off = root.CreateChild("Off");
  auto& pOn = on.AddComponent<Probe>(nullptr, "on");
  auto& pOff = off.AddComponent<Probe>(nullptr, "off");
  off.SetActive(false);
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(), ElementsAre(&pOn));
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(true), ElementsAre(&pOn, &pOff));
  // The search upwards begins at the node itself and finds its probe although the node is off.
  EXPECT_EQ(off.GetComponentInParent<Probe>(), &pOff);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pOn);
  on.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(), IsEmpty());
}

}  // namespace
}  // namespace dy::test
