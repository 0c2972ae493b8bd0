// What the scene remembers to keep frames cheap, and that it never answers from a stale memory:
// component lookups by type, the watched tree's version, and the update walk that data
// components leave once started.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

class Shape : public Component {
 public:
  bool WantsUpdate() const override { return false; }
};
class Square : public Behaviour<Square, Shape> {};
class Circle : public Behaviour<Circle, Shape> {};
class Label : public Behaviour<Label> {
 public:
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
};

// Counts its steps; wants updates only once told so.
class Sleeper : public Behaviour<Sleeper> {
 public:
  bool WantsUpdate() const override { return awake; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void Wake() {
    awake = true;
    WantsUpdateChanged();
  }
  bool awake = false;
  int starts = 0, updates = 0, lates = 0;
};

class Lookups : public ::testing::Test {
 protected:
  void Frame() {
    scenes.GetBehaviours().RunUpdates();
    scenes.GetBehaviours().RunLateUpdates();
  }
  Scene& scene() { return scenes.GetActiveScene(); }
  Journal journal;  // before the scenes: their teardown still writes to it
  SceneManager scenes{nullptr};
};

TEST_F(Lookups, AnswersFollowTheComponentsANodeGets) {
  Node& n = scene().CreateNode("N");
  EXPECT_EQ(n.GetComponent<Shape>(), nullptr);
  EXPECT_EQ(n.GetComponent<Circle>(), nullptr);
  // Found nothing before; finds what was added since.
  Circle& circle = n.AddComponent<Circle>();
  EXPECT_EQ(n.GetComponent<Shape>(), &circle);
  EXPECT_EQ(n.GetComponent<Circle>(), &circle);
  EXPECT_EQ(n.GetComponent<Square>(), nullptr);
  // The first match in component order stays the answer for the base type.
  Square& square = n.AddComponent<Square>();
  EXPECT_EQ(n.GetComponent<Shape>(), &circle);
  EXPECT_EQ(n.GetComponent<Square>(), &square);
  EXPECT_EQ(n.GetComponentInParent<Square>(), &square);

  // A copy answers with its own components, not the original's.
  std::unique_ptr<Node> copy = n.CloneTree();
  EXPECT_NE(copy->GetComponent<Square>(), nullptr);
  EXPECT_NE(copy->GetComponent<Square>(), &square);
  EXPECT_EQ(&copy->GetComponent<Square>()->GetNode(), copy.get());
}

TEST_F(Lookups, TheWatchedTreeMovesWithChangesOfWatchedNodesOnly) {
  Node& ui = scene().CreateNode("Ui");
  Node& world = scene().CreateNode("World");
  Node& prop = world.CreateChild("Prop");
  unsigned seen = Node::WatchedTreeVersion();
  const auto moved = [&seen] {
    const bool m = Node::WatchedTreeVersion() != seen;
    seen = Node::WatchedTreeVersion();
    return m;
  };
  // Unwatched nodes change freely.
  prop.SetActive(false);
  prop.SetActive(true);
  prop.SetLocalPosition({1, 2, 3});
  prop.AddComponent<Circle>().SetEnabled(false);
  EXPECT_FALSE(moved());

  Label& label = ui.AddComponent<Label>();
  EXPECT_TRUE(ui.IsWatched());
  EXPECT_TRUE(moved()) << "a watched node's new component";
  Node& child = ui.CreateChild("Child");
  child.AddComponent<Label>();
  EXPECT_TRUE(moved());
  child.SetLocalPosition({5, 0, 0});
  EXPECT_FALSE(moved()) << "moving is not a change of the tree";
  child.SetActive(false);
  EXPECT_TRUE(moved());
  child.SetActive(true);
  EXPECT_TRUE(moved());
  label.SetEnabled(false);
  EXPECT_TRUE(moved());
  ui.CreateChild("Second").AddComponent<Label>();
  seen = Node::WatchedTreeVersion();
  child.SetAsLastSibling();
  EXPECT_TRUE(moved());
  // An unwatched node carrying watched ones moves the tree when it moves in the hierarchy or
  // switches off.
  child.SetParent(&prop);
  EXPECT_TRUE(moved());
  world.SetActive(false);
  EXPECT_TRUE(moved());
  world.SetActive(true);
  EXPECT_TRUE(moved());
  // And so does a watched node freed outside the scene's teardown.
  std::unique_ptr<Node> loose = std::make_unique<Node>("Loose");
  loose->AddComponent<Label>();
  seen = Node::WatchedTreeVersion();
  loose.reset();
  EXPECT_TRUE(moved());
}

TEST_F(Lookups, DataComponentsStartOnceAndLeaveTheWalkUntilTheyWantUpdates) {
  Node& n = scene().CreateNode("N");
  Sleeper& sleeper = n.AddComponent<Sleeper>();
  n.AddComponent<Probe>(&journal, "probe");
  EXPECT_EQ(scenes.GetBehaviours().Count(), 2u);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(sleeper.starts, 1);
  EXPECT_EQ(sleeper.updates, 0);
  EXPECT_EQ(scenes.GetBehaviours().Count(), 2u) << "still live, only not walked";
  sleeper.Wake();
  Frame();
  EXPECT_EQ(sleeper.starts, 1);
  EXPECT_EQ(sleeper.updates, 1);
  EXPECT_EQ(sleeper.lates, 1);
  // Asleep again it leaves the walk; switched off and on it comes back without a second start.
  sleeper.awake = false;
  Frame();
  EXPECT_EQ(sleeper.updates, 1);
  sleeper.SetEnabled(false);
  EXPECT_EQ(scenes.GetBehaviours().Count(), 1u);
  sleeper.SetEnabled(true);
  EXPECT_EQ(scenes.GetBehaviours().Count(), 2u);
  sleeper.Wake();
  Frame();
  EXPECT_EQ(sleeper.starts, 1);
  EXPECT_EQ(sleeper.updates, 2);
  // The other component was walked every frame throughout.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.update"), 6);
}

}  // namespace
}  // namespace dy::test
