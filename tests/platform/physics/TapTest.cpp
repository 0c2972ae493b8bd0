#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace dy::test {
namespace {

// A tap handler that records its node's name and takes the tap or lets it pass.
class TapLog : public Behaviour<TapLog> {
 public:
  TapLog(std::vector<std::string>* log, bool take) : log_(log), take_(take) {}
  bool HandlesTaps() const override { return true; }
  bool OnTapped() override {
    log_->push_back(GetNode().GetName());
    return take_;
  }

 private:
  std::vector<std::string>* log_;
  bool take_;
};

// A component that would answer a tap but does not claim to handle them.
class Bystander : public Behaviour<Bystander> {
 public:
  explicit Bystander(std::vector<std::string>* log) : log_(log) {}
  bool OnTapped() override {
    log_->push_back("bystander");
    return true;
  }

 private:
  std::vector<std::string>* log_;
};

class TapTest : public PhysicsFixture {
 protected:
  // Building/Level1/Mesh: the collider sits on the mesh; the building handles taps.
  void SetUp() override {
    building = &scene().CreateNode("Building");
    level = &building->CreateChild("Level1");
    mesh = &level->CreateChild("Mesh");
    mesh->AddComponent<BoxCollider>().size = {2, 2, 2};
    mesh->AddComponent<Bystander>(&log);
  }
  Node* Tap() {
    log.clear();
    return physics().DispatchTap(Ray{{0, 10, 0}, {0, -1, 0}});
  }

  Node* building = nullptr;
  Node* level = nullptr;
  Node* mesh = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TapTest, GoesToTheNearestAncestorThatHandlesTaps) {
  building->AddComponent<TapLog>(&log, true);
  EXPECT_EQ(Tap(), building);
  EXPECT_EQ(log, Log{"Building"});
}

TEST_F(TapTest, TheHitNodeItselfComesFirst) {
  building->AddComponent<TapLog>(&log, true);
  mesh->AddComponent<TapLog>(&log, true);
  EXPECT_EQ(Tap(), mesh);
  EXPECT_EQ(log, Log{"Mesh"});
}

TEST_F(TapTest, DecliningHandlersPassTheTapUp) {
  building->AddComponent<TapLog>(&log, true);
  level->AddComponent<TapLog>(&log, false);
  level->AddComponent<TapLog>(&log, false);
  EXPECT_EQ(Tap(), building);
  EXPECT_EQ(log, (Log{"Level1", "Level1", "Building"}));
}

TEST_F(TapTest, EveryHandlerOfTheTakingNodeHearsIt) {
  level->AddComponent<TapLog>(&log, true);
  level->AddComponent<TapLog>(&log, false);
  building->AddComponent<TapLog>(&log, true);
  EXPECT_EQ(Tap(), level);
  EXPECT_EQ(log, (Log{"Level1", "Level1"}));
}

TEST_F(TapTest, DisabledHandlersAreSkipped) {
  building->AddComponent<TapLog>(&log, true);
  level->AddComponent<TapLog>(&log, true).SetEnabled(false);
  EXPECT_EQ(Tap(), building);
  EXPECT_EQ(log, Log{"Building"});
}

TEST_F(TapTest, NobodyHandlingOrNothingHitGivesNull) {
  EXPECT_EQ(Tap(), nullptr);
  EXPECT_EQ(log, Log{});
  building->AddComponent<TapLog>(&log, true);
  mesh->SetLayer(3);
  log.clear();
  EXPECT_EQ(physics().DispatchTap(Ray{{0, 10, 0}, {0, -1, 0}}, Physics::kNoLimit, 1 << 8), nullptr);
  EXPECT_EQ(physics().DispatchTap(Ray{{0, 10, 0}, {0, 1, 0}}), nullptr);
  EXPECT_EQ(physics().DispatchTap(Ray{{0, 10, 0}, {0, -1, 0}}, 5.0f), nullptr);
  EXPECT_EQ(log, Log{});
}

TEST_F(TapTest, TheNearestColliderDecidesEvenWithoutAHandler) {
  // Something in front of the building (a drifting rock) takes the ray; the building is not tapped.
  building->AddComponent<TapLog>(&log, true);
  Node& rock = scene().CreateNode("Rock");
  rock.SetPosition({0, 3, 0});
  rock.AddComponent<SphereCollider>();
  EXPECT_EQ(Tap(), nullptr);
  EXPECT_EQ(log, Log{});
}

// Destroys its node's ancestors when tapped (a handler that closes what it sits in).
class SelfDestroyer : public Behaviour<SelfDestroyer> {
 public:
  bool HandlesTaps() const override { return true; }
  bool OnTapped() override {
    GetNode().GetParent()->SetParent(nullptr);
    Destroy(&GetNode());
    return false;
  }
};

TEST_F(TapTest, AHandlerDestroyingItsNodeEndsTheWalkSafely) {
  building->AddComponent<TapLog>(&log, true);
  mesh->AddComponent<SelfDestroyer>();
  // The mesh is switched off at once (destroyed at the end of the frame): its own walk goes on to
  // its parent, which is now a root of its own and does not handle taps.
  EXPECT_EQ(Tap(), nullptr);
  EXPECT_EQ(log, Log{});
  app.scenes.FlushDestroys();
  EXPECT_EQ(Tap(), nullptr);
}

}  // namespace
}  // namespace dy::test
