#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace dy::test {
namespace {

// Writes "receiver<other" for every trigger entry it gets, and can act on it.
class EnterLog : public Behaviour<EnterLog> {
 public:
  EnterLog(std::vector<std::string>* log, std::function<void(EnterLog&, Collider&)> act = {})
      : log_(log), act_(std::move(act)) {}
  void OnTriggerEnter(Collider& other) override {
    log_->push_back(GetNode().GetName() + "<" + other.GetNode().GetName());
    if (act_) act_(*this, other);
  }

 private:
  std::vector<std::string>* log_;
  std::function<void(EnterLog&, Collider&)> act_;
};

class TriggerTest : public PhysicsFixture {
 protected:
  // A drift object: a body with a trigger sphere.
  Node& Mover(const std::string& name, glm::vec3 position, bool trigger = true) {
    Node& n = Ball(name, position);
    n.GetComponent<SphereCollider>()->isTrigger = trigger;
    n.AddComponent<Rigidbody>().isKinematic = true;
    n.AddComponent<EnterLog>(&log);
    return n;
  }
  // A fixed trigger zone without a body, like the recycle point.
  Node& Zone(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(2.0f)) {
    Node& n = Box(name, position, size);
    n.GetComponent<BoxCollider>()->isTrigger = true;
    n.AddComponent<EnterLog>(&log);
    return n;
  }
  std::vector<std::string> Step() {
    log.clear();
    physics().CheckTriggers();
    return log;
  }

  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TriggerTest, ReportsOncePerOverlapStartOnBothNodes) {
  Node& zone = Zone("Recycle", {0, 0, 0});
  Node& rock = Mover("Rock", {10, 0, 0});
  EXPECT_EQ(Step(), Log{});

  rock.SetPosition({1.2f, 0, 0});  // touching the zone's face region
  EXPECT_EQ(Step(), (Log{"Recycle<Rock", "Rock<Recycle"}));
  EXPECT_EQ(Step(), Log{});
  rock.SetPosition({0, 0, 0});  // deeper inside: still the same overlap
  EXPECT_EQ(Step(), Log{});

  rock.SetPosition({5, 0, 0});
  EXPECT_EQ(Step(), Log{});
  rock.SetPosition({0, 0.5f, 0});
  EXPECT_EQ(Step(), (Log{"Recycle<Rock", "Rock<Recycle"}));
  (void)zone;
}

struct PairCase {
  const char* what;
  bool aTrigger;
  bool aBody;
  bool bTrigger;
  bool bBody;
  bool fires;
};

TEST_F(TriggerTest, PairsNeedATriggerAndABody) {
  const PairCase cases[] = {
      {"trigger zone and a solid body", true, false, false, true, true},
      {"solid zone and a trigger body", false, false, true, true, true},
      {"two triggers, one body", true, false, true, true, true},
      {"two trigger bodies", true, true, true, true, true},
      {"two solid bodies", false, true, false, true, false},
      {"two triggers without bodies", true, false, true, false, false},
  };
  for (const PairCase& c : cases) {
    Node& a = Ball("A", {0, 0, 0});
    Node& b = Ball("B", {0.5f, 0, 0});
    a.GetComponent<SphereCollider>()->isTrigger = c.aTrigger;
    b.GetComponent<SphereCollider>()->isTrigger = c.bTrigger;
    if (c.aBody) a.AddComponent<Rigidbody>();
    if (c.bBody) b.AddComponent<Rigidbody>();
    a.AddComponent<EnterLog>(&log);
    b.AddComponent<EnterLog>(&log);
    EXPECT_EQ(Step().size(), c.fires ? 2u : 0u) << c.what;
    Destroy(&a);
    Destroy(&b);
    app.scenes.FlushDestroys();
  }
}

TEST_F(TriggerTest, KinematicOrNotMakesNoDifference) {
  Zone("Recycle", {0, 0, 0});
  Node& rock = Mover("Rock", {0, 0, 0});
  EXPECT_EQ(Step().size(), 2u);
  rock.GetComponent<Rigidbody>()->isKinematic = false;
  rock.SetPosition({9, 0, 0});
  Step();
  rock.SetPosition({0, 0, 0});
  EXPECT_EQ(Step().size(), 2u);
}

TEST_F(TriggerTest, CollidersOfOneBodyDoNotPairWithEachOther) {
  Node& ship = scene().CreateNode("Ship");
  ship.AddComponent<Rigidbody>();
  ship.AddComponent<SphereCollider>().isTrigger = true;
  Node& hull = ship.CreateChild("Hull");
  hull.AddComponent<BoxCollider>().isTrigger = true;
  hull.AddComponent<EnterLog>(&log);
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, BodyOnAnAncestorHearsItsChildCollidersEntries) {
  Zone("Converter", {0, 0, 0});
  Node& piece = scene().CreateNode("Piece");
  piece.AddComponent<Rigidbody>();
  piece.AddComponent<EnterLog>(&log);
  Node& model = piece.CreateChild("Model");
  model.AddComponent<SphereCollider>().isTrigger = true;
  model.AddComponent<EnterLog>(&log);
  EXPECT_EQ(Step(), (Log{"Converter<Model", "Model<Converter", "Piece<Converter"}));
}

TEST_F(TriggerTest, SwitchedOffCollidersAndNodesDoNotFire) {
  Zone("Recycle", {0, 0, 0});
  Node& rock = Mover("Rock", {0, 0, 0});
  rock.GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(Step(), Log{});

  rock.GetComponent<SphereCollider>()->SetEnabled(true);
  rock.SetActive(false);
  EXPECT_EQ(Step(), Log{});

  // Back on while inside the zone: a new overlap, as a pooled object reused in place would see.
  rock.SetActive(true);
  EXPECT_EQ(Step(), (Log{"Recycle<Rock", "Rock<Recycle"}));
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, SwitchingOffAndOnWithinOneFrameStartsANewOverlap) {
  Zone("Recycle", {0, 0, 0});
  Node& rock = Mover("Rock", {0, 0, 0});
  EXPECT_EQ(Step().size(), 2u);
  rock.SetActive(false);
  rock.SetActive(true);
  EXPECT_EQ(Step().size(), 2u);
}

TEST_F(TriggerTest, DisabledBehavioursHearNothingButTheOtherSideStillDoes) {
  Zone("Recycle", {0, 0, 0});
  Node& rock = Mover("Rock", {0, 0, 0});
  rock.GetComponent<EnterLog>()->SetEnabled(false);
  EXPECT_EQ(Step(), (Log{"Recycle<Rock"}));
}

TEST_F(TriggerTest, ReturningItselfToThePoolInsideTheCallbackIsSafe) {
  // Like a drift object at the recycle point: it switches its own node off in its callback.
  Node& zone = Zone("Recycle", {0, 0, 0});
  Node& rock = Ball("Rock", {0, 0, 0});
  rock.GetComponent<SphereCollider>()->isTrigger = true;
  rock.AddComponent<Rigidbody>();
  rock.AddComponent<EnterLog>(&log, [](EnterLog& self, Collider&) { self.GetNode().SetActive(false); });
  // A second zone overlapping the rock in the same step: its pair comes later and must not fire.
  Zone("Late", {0.5f, 0, 0});
  const Log got = Step();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "Recycle<Rock");
  EXPECT_EQ(std::count(got.begin(), got.end(), "Late<Rock"), 0);
  EXPECT_FALSE(rock.GetComponent<SphereCollider>()->IsRegistered());
  (void)zone;
}

TEST_F(TriggerTest, SwitchingTheOtherColliderOffMidCallbackIsSafe) {
  Node& zone = scene().CreateNode("Zone");
  zone.AddComponent<BoxCollider>().isTrigger = true;
  zone.AddComponent<EnterLog>(&log, [](EnterLog&, Collider& other) { other.SetEnabled(false); });
  Node& rock = Mover("Rock", {0, 0, 0});
  Node& rock2 = Mover("Rock2", {0.1f, 0, 0});
  const Log got = Step();
  // Each rock's entry was heard by the zone and the rock, then the rock's collider went off.
  EXPECT_EQ(got, (Log{"Zone<Rock", "Rock<Zone", "Zone<Rock2", "Rock2<Zone"}));
  EXPECT_FALSE(rock.GetComponent<SphereCollider>()->IsRegistered());
  EXPECT_FALSE(rock2.GetComponent<SphereCollider>()->IsRegistered());
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, DestroyingNodesInsideTheCallbackIsSafe) {
  Zone("Recycle", {0, 0, 0});
  Node& a = Mover("A", {0, 0, 0});
  Node& b = Mover("B", {0.2f, 0, 0});
  // A's entry destroys B (switched off at once, freed at the end of the frame) and itself.
  a.AddComponent<EnterLog>(&log, [&b](EnterLog& self, Collider&) {
    Destroy(&b);
    Destroy(&self.GetNode());
  });
  const Log got = Step();
  EXPECT_EQ(std::count(got.begin(), got.end(), "B<Recycle"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "Recycle<B"), 0);
  app.scenes.FlushDestroys();
  EXPECT_EQ(physics().GetColliderCount(), 1u);
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, ManyCollidersComingAndGoingKeepTheRegistrySound) {
  Zone("Recycle", {0, 0, 0});
  std::vector<Node*> rocks;
  for (int i = 0; i < 90; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'R');
    rocks.push_back(&Mover(name, {0, 0, 40}, false));
  }
  EXPECT_EQ(Step(), Log{});  // solid bodies on top of each other make no pairs
  for (int i = 0; i < 90; ++i) {
    if (i % 3 != 0) rocks[i]->SetActive(false);
  }
  EXPECT_EQ(physics().GetColliderCount(), 31u);
  for (int i = 0; i < 90; i += 3) rocks[i]->SetPosition({0, 0, 0});
  EXPECT_EQ(Step().size(), 60u);  // 30 rocks, each heard on both sides
  for (Node* rock : rocks) rock->SetActive(true);
  EXPECT_EQ(Step(), Log{});
  for (Node* rock : rocks) rock->SetPosition({0, 0, 0});
  EXPECT_EQ(Step().size(), 120u);  // only the 60 newcomers
  EXPECT_EQ(Step(), Log{});
}

}  // namespace
}  // namespace dy::test
