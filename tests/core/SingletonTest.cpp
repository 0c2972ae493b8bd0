/*
 * Checks how a singleton component claims, keeps and gives up its class-wide instance as nodes are
 * created, copied, reloaded and destroyed. Behaviours append their steps to the shared g_steps,
 * which SetUp empties, so a test can tell which copy really ran. Frame runs updates before
 * flushing destroys, and the effects of Destroy are checked after it.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneManager.h"

namespace dy {
namespace {

std::vector<std::string> g_steps;

class GameManager : public Behaviour<GameManager, Singleton<GameManager>> {
 public:
  explicit GameManager(std::string name = "") : name(std::move(name)) {}
  void Awake() override {
    Singleton::Awake();
    // A duplicate leaves here, so its "set up" step never reaches g_steps.
    if (!IsInstance()) return;
    g_steps.push_back(name + " set up");
  }
  void Update() override { g_steps.push_back(name + " update"); }
  std::string name;
};

class MenuManager : public Behaviour<MenuManager, Singleton<MenuManager>> {};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { g_steps.clear(); }
  void Frame() {
    scenes_.GetBehaviours().RunUpdates();
    scenes_.FlushDestroys();
  }
  SceneManager scenes_;
  // Bound once at construction, so scenes_ must stay declared above it. The test that switches
  // scenes asks scenes_ for the active one instead.
  Scene& scene_ = scenes_.GetActiveScene();
};

TEST_F(SingletonTest, TheFirstInstanceIsReachableUntilItIsDestroyed) {
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_FALSE(GameManager::IsInitialized());
  Node& node = scene_.CreateNode("GameManager");
  auto& manager = node.AddComponent<GameManager>("first");
  EXPECT_EQ(GameManager::Instance(), &manager);
  EXPECT_TRUE(GameManager::IsInitialized());
  EXPECT_EQ(MenuManager::Instance(), nullptr) << "each manager class has its own instance";

  Destroy(&node);
  Frame();
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(SingletonTest, ASecondInstanceDestroysItsNodeAndTakesNoPart) {
  auto& first = scene_.CreateNode("GameManager").AddComponent<GameManager>("first");
  Node& secondNode = scene_.CreateNode("GameManager");
  secondNode.AddComponent<GameManager>("second");
  // Taken before the frame because the handle can still be tested once the node is gone, while
  // secondNode would dangle.
  const NodeHandle second = secondNode.GetHandle();
  EXPECT_EQ(GameManager::Instance(), &first);
  Frame();
  EXPECT_FALSE(second) << "the copy's node is gone after the frame";
  EXPECT_EQ(GameManager::Instance(), &first);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"first set up", "first update"}));
  Destroy(&first.GetNode());
  Frame();
}

TEST_F(SingletonTest, ASurvivorKeepsItsPlaceWhenAReloadedSceneBringsACopy) {
  Node& survivor = scene_.CreateNode("AdsManager");
  auto& kept = survivor.AddComponent<GameManager>("kept");
  scenes_.MarkSurvive(survivor);
  scenes_.Register("Main", {[](Scene& s) { s.CreateNode("AdsManager").AddComponent<GameManager>("copy"); }});
  // The second load shows that rejecting one copy does not loosen the survivor's claim.
  for (int load = 0; load < 2; ++load) {
    scenes_.LoadScene("Main");
    scenes_.ProcessSceneSwitch();
    Frame();
    EXPECT_EQ(GameManager::Instance(), &kept);
    EXPECT_EQ(scenes_.GetActiveScene().Find("AdsManager"), nullptr);
  }
}

TEST_F(SingletonTest, ACopiedTemplateRegistersLikeAnyOther) {
  Node templ("MenuManager");
  templ.AddComponent<MenuManager>();
  EXPECT_EQ(MenuManager::Instance(), nullptr) << "a template in no scene is never created";
  Node& copy = scene_.Instantiate(templ);
  EXPECT_EQ(MenuManager::Instance(), copy.GetComponent<MenuManager>());
}

TEST_F(SingletonTest, TearingDownTheSceneClearsTheInstance) {
  {
    // A manager of its own, so the closing brace tears the scene down without any Destroy or
    // Frame.
    SceneManager scenes;
    scenes.GetActiveScene().CreateNode("GameManager").AddComponent<GameManager>("short-lived");
    EXPECT_NE(GameManager::Instance(), nullptr);
  }
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace dy
