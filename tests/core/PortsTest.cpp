/*
 * Checks how a node reaches a service through the ports of its scene. A binding made on the scene
 * is what PortOf finds, while an unbound port or a node outside any scene gets a fallback that can
 * be called. Bind refers to an object the test owns; Adopt hands the object over to the scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

class CountingMissions : public MissionPort {
 public:
  // The count lives outside the object, so a test can still read it once the object is gone.
  explicit CountingMissions(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~CountingMissions() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }
  void HandleMissionData(MissionType, int doneNum) override { total += doneNum; }
  int total = 0;

 private:
  int* destroyed_;
};

class PortsTest : public ::testing::Test {
 protected:
  Scene& Active() { return scenes.GetActiveScene(); }
  SceneManager scenes;
};

TEST_F(PortsTest, ACallReachesWhatTheNodesSceneBound) {
  CountingMissions missions;
  Active().GetPorts().Bind<MissionPort>(missions);
  Node& node = Active().CreateNode("Caller");
  PortOf<MissionPort>(node).HandleMissionData(MissionType::Build, 2);
  PortOf<MissionPort>(node).HandleMissionData(MissionType::Money, -5);
  // The sum 2 - 5 = -3 comes out only if both calls reached this one object.
  EXPECT_EQ(missions.total, -3);
}

TEST_F(PortsTest, UnboundPortsAndTemplatesOutsideAnySceneFallBack) {
  Node templ("Template");
  Node& inScene = Active().CreateNode("Caller");
  for (Node* node : {&templ, &inScene}) {
    SCOPED_TRACE(node->GetName());
    EXPECT_TRUE(PortOf<SoundPort>(*node).GetSoundAudio()) << "sounds may play";
    EXPECT_FALSE(PortOf<AdPort>(*node).RewardIsLoaded()) << "no facade, no ad";
    EXPECT_FALSE(PortOf<AdPort>(*node).IsNotAd()) << "and no reward without one";
  }
  // The reward falls back to paying at once, with what counts with it.
  LocalData::Reset();
  const int before = LocalData::money;
  int paidWith = 0;
  // The callback copies the balance at the moment it runs, which is how the order of payment and
  // callback becomes visible.
  PortOf<RewardPort>(inScene).GetCoinAnim(250, MoneySource::Other, [&] { paidWith = LocalData::money; });
  EXPECT_EQ(LocalData::money, before + 250);
  EXPECT_EQ(paidWith, before + 250) << "after the money, not before";
  // The wallet is global, so the 250 must not reach later tests.
  LocalData::Reset();
}

TEST_F(PortsTest, UnbindDropsOnlyItsOwnBindingAndRebindingReplaces) {
  CountingMissions first;
  CountingMissions second;
  Ports& ports = Active().GetPorts();
  ports.Bind<MissionPort>(first);
  ports.Bind<MissionPort>(second);
  ports.Unbind<MissionPort>(first);
  EXPECT_EQ(ports.Find<MissionPort>(), &second) << "a stale unbind leaves the newer binding alone";
  ports.Unbind<MissionPort>(second);
  EXPECT_EQ(ports.Find<MissionPort>(), nullptr);
}

TEST_F(PortsTest, AnAdoptedPortEndsWithItsScene) {
  int destroyed = 0;
  Active().GetPorts().Adopt<MissionPort>(std::make_unique<CountingMissions>(&destroyed));
  scenes.Register("Next", {});
  scenes.LoadScene("Next");
  scenes.FlushDestroys();
  scenes.ProcessSceneSwitch();
  // Exactly one destruction: the scene owned the port and released it once.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Active().GetPorts().Find<MissionPort>(), nullptr) << "the next scene starts with none";
}

}  // namespace
}  // namespace dy
