/*
 * Checks how scenes registered as lists of build steps are loaded, switched and torn down, and
 * which nodes live through a load. A load request only takes effect in ProcessSceneSwitch, which
 * the tests call directly or as the last part of Frame. Probes created by the build steps write to
 * one journal, which shows the old scene's disable and destroy steps finishing before the new
 * scene's nodes wake. Background loads also report progress and can be held back before the
 * switch.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"

namespace dy::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.Register("Loading", {[this](Scene& s) { s.CreateNode("Boot").AddComponent<Probe>(&journal, "boot"); }});
    // Three build steps, which the background load tests rely on: each step is worth a third of
    // the 0.9 that building can reach. The Canvas nodes carry no probe and so never appear in the
    // journal.
    scenes.Register("Main", {
                                [this](Scene& s) { s.CreateNode("Station").AddComponent<Probe>(&journal, "station"); },
                                [](Scene& s) { s.CreateNode("Canvas").CreateChild("Menu"); },
                                [this](Scene& s) { s.CreateNode("Fleet").AddComponent<Probe>(&journal, "fleet"); },
                            });
  }
  // The switch comes last, so the old scene gets its full updates in the frame that replaces it,
  // and the new scene's nodes get their first start and update in the next frame.
  void Frame() {
    scenes.GetBehaviours().RunUpdates();
    scenes.GetBehaviours().RunLateUpdates();
    scenes.FlushDestroys();
    scenes.ProcessSceneSwitch();
  }
  // Must be declared before the manager: members are destroyed in reverse order, and scenes torn
  // down with the manager still write to the journal.
  Journal journal;
  SceneManager scenes{nullptr};
};

TEST_F(Scenes, StartsInAnEmptyUnnamedScene) {
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "");
  EXPECT_EQ(scenes.GetActiveScene().GetRootCount(), 0);
  EXPECT_TRUE(scenes.Has("Main"));
  EXPECT_FALSE(scenes.Has("Other"));
  EXPECT_EQ(scenes.GetLoadedScenes().size(), 2u);
}

TEST_F(Scenes, PlainLoadSwitchesAtTheSceneSwitchStep) {
  scenes.LoadScene("Loading");
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "");
  scenes.ProcessSceneSwitch();
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Loading");
  EXPECT_THAT(journal, ElementsAre("boot.awake", "boot.enable"));
  // A handle can be asked after the switch whether its node still exists, which a plain pointer to
  // the destroyed node could not tell.
  const NodeHandle boot = scenes.GetActiveScene().Find("Boot")->GetHandle();

  journal.clear();
  scenes.LoadScene("Main");
  Frame();
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
  EXPECT_THAT(journal, ElementsAre("boot.start", "boot.update", "boot.late", "boot.disable", "boot.destroy",
                                   "station.awake", "station.enable", "fleet.awake", "fleet.enable"));
  EXPECT_FALSE(boot);
  EXPECT_NE(scenes.GetActiveScene().Find("Canvas/Menu"), nullptr);
  EXPECT_EQ(scenes.GetActiveScene().Find("Boot"), nullptr);
}

TEST_F(Scenes, SurvivorsOutliveLoads) {
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  Node& ads = scenes.GetActiveScene().CreateNode("AdsManager");
  Node& inner = ads.CreateChild("Inner");
  inner.AddComponent<Probe>(&journal, "ads");
  // Runs the survivor's first start before the journal is cleared, so any later "ads.start" would
  // mean that a load had started it again.
  Frame();
  // Marking any node keeps its whole root.
  scenes.MarkSurvive(inner);
  EXPECT_EQ(ads.GetScene(), &scenes.GetPersistentScene());
  EXPECT_EQ(inner.GetScene(), &scenes.GetPersistentScene());

  journal.clear();
  scenes.LoadScene("Main");
  scenes.ProcessSceneSwitch();
  // Leaving Main shows the teardown order for several roots: station and fleet are both disabled
  // before either is destroyed.
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  // The survivor updates ahead of boot because it has been live for longer; boot was only enabled
  // by the last switch.
  Frame();
  // The survivor was never disabled, re-created or re-started.
  EXPECT_THAT(journal, ElementsAre("boot.disable", "boot.destroy", "station.awake", "station.enable", "fleet.awake",
                                   "fleet.enable", "station.disable", "fleet.disable", "station.destroy",
                                   "fleet.destroy", "boot.awake", "boot.enable", "ads.update", "boot.start",
                                   "boot.update", "ads.late", "boot.late"));
  EXPECT_EQ(scenes.GetPersistentScene().Find("AdsManager/Inner"), &inner);
  EXPECT_TRUE(inner.IsActiveInHierarchy());
  // Marking a root that already survives must not list it twice, so the count stays at 1.
  scenes.MarkSurvive(ads);
  EXPECT_EQ(scenes.GetPersistentScene().GetRootCount(), 1);
}

TEST_F(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  journal.clear();
  auto load = scenes.LoadSceneAsync("Main");
  // Set before the first frame, so the load can build all its steps but cannot go on to the
  // switch.
  load->allowSceneActivation = false;
  std::vector<float> progress{load->GetProgress()};
  for (int frame = 0; frame < 6; ++frame) {
    Frame();
    progress.push_back(load->GetProgress());
    EXPECT_EQ(scenes.GetActiveScene().GetName(), "Loading");
    EXPECT_FALSE(load->IsDone());
  }
  // One build step runs per frame here, so progress goes 0, 0.3, 0.6, 0.9 and then stays at 0.9
  // for the remaining three of the six frames. The list has seven entries because the value before
  // the first frame is included.
  const float third = 0.9f / 3.0f;
  const std::vector<float> expected{0.0f, third, 2 * third, 0.9f, 0.9f, 0.9f, 0.9f};
  ASSERT_EQ(progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f) << i;
  // Built but not yet running: the boot scene keeps updating, the new scene's nodes wait.
  EXPECT_THAT(journal, ElementsAre("boot.start", "boot.update", "boot.late", "boot.update", "boot.late", "boot.update",
                                   "boot.late", "boot.update", "boot.late", "boot.update", "boot.late", "boot.update",
                                   "boot.late"));

  journal.clear();
  // Allowing activation does nothing by itself; the switch happens at the end of the next frame,
  // after boot has had one more update and late step. Progress then goes from 0.9 straight to 1.
  load->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->GetProgress(), 1.0f);
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
  EXPECT_NE(scenes.GetActiveScene().Find("Canvas/Menu"), nullptr);
  EXPECT_THAT(journal, ElementsAre("boot.update", "boot.late", "boot.disable", "boot.destroy", "station.awake",
                                   "station.enable", "fleet.awake", "fleet.enable"));
}

TEST_F(Scenes, BackgroundLoadAllowedFromTheStartSwitchesWhenBuilt) {
  auto load = scenes.LoadSceneAsync("Main");
  int frames = 0;
  // The limit of ten frames ends the loop with a failed check instead of hanging if the load never
  // finishes.
  while (!load->IsDone() && frames < 10) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // three build steps, then the switch
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
}

// A load takes the same time at any frame time: a step for every sixtieth of a second a frame
// lasts, at least one a frame.
TEST_F(Scenes, BackgroundLoadStepsFollowTheFrameTime) {
  struct Case {
    double frameSeconds;
    std::vector<float> progress;  // after each frame until all three steps are built
  };
  const float third = 0.9f / 3.0f;
  // A frame of 0 seconds still builds one step. At 2/60 the first call builds two steps (0.6) and
  // the second builds the last one (0.9). At 0.25 the time is worth fifteen steps, more than the
  // three there are, so one call builds everything.
  const Case cases[] = {{0.0, {third, 2 * third, 0.9f}},
                        {1.0 / 60.0, {third, 2 * third, 0.9f}},
                        {2.0 / 60.0, {2 * third, 0.9f}},
                        {0.25, {0.9f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    // Drops the scene that the previous case left active, so each case starts afresh. The
    // registrations stay, since "Main" is loaded again right after.
    scenes.Clear();
    auto load = scenes.LoadSceneAsync("Main");
    load->allowSceneActivation = false;
    for (float expected : c.progress) {
      scenes.ProcessSceneSwitch(c.frameSeconds);
      EXPECT_NEAR(load->GetProgress(), expected, 1e-6f);
    }
    load->allowSceneActivation = true;
    scenes.ProcessSceneSwitch(c.frameSeconds);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
  }
}

TEST_F(Scenes, APlainLoadSupersedesABackgroundLoad) {
  auto load = scenes.LoadSceneAsync("Main");
  load->allowSceneActivation = false;
  // Builds the first step of Main, so a station node already exists when the plain load replaces
  // the background load.
  Frame();
  scenes.LoadScene("Loading");
  Frame();
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Loading");
  load->allowSceneActivation = true;
  // Five frames are more than the four a background load of Main needs from start to finish, so a
  // load that was still alive would have switched by now.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Loading");
  EXPECT_FALSE(load->IsDone());
  // The abandoned scene never ran a step.
  EXPECT_THAT(journal, ElementsAre("boot.awake", "boot.enable", "boot.start", "boot.update", "boot.late", "boot.update",
                                   "boot.late", "boot.update", "boot.late", "boot.update", "boot.late", "boot.update",
                                   "boot.late"));
}

TEST_F(Scenes, NodeMarkedToSurviveWhileItsSceneIsStillLoadingRuns) {
  scenes.Register("Keeper", {[this](Scene& s) {
                    Node& keeper = s.CreateNode("Keeper");
                    keeper.AddComponent<Probe>(&journal, "keeper");
                    // Moves the node out of the scene being built and into the persistent scene,
                    // which is live. That is why awake and enable run during the build step
                    // instead of waiting for the switch.
                    s.GetManager()->MarkSurvive(keeper);
                  }});
  auto load = scenes.LoadSceneAsync("Keeper");
  // With the switch held back, the awake seen below can only come from the move to the persistent
  // scene.
  load->allowSceneActivation = false;
  Frame();
  Node* keeper = scenes.GetPersistentScene().Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_TRUE(keeper->IsActiveInHierarchy());
  EXPECT_THAT(journal, ElementsAre("keeper.awake", "keeper.enable"));
  // The build step ran at the end of the previous frame, after the updates, so start and the first
  // update arrive in this one.
  Frame();
  EXPECT_THAT(journal, ElementsAre("keeper.awake", "keeper.enable", "keeper.start", "keeper.update", "keeper.late"));
}

// A manager that keeps itself across loads does so as it wakes; the roots after it still wake.
TEST_F(Scenes, ARootThatSurvivesAsItWakesLetsTheNextRootsWake) {
  scenes.Register("Keeper", {[this](Scene& s) {
                               auto& keeper = s.CreateNode("Keeper").AddComponent<Probe>(&journal, "keeper");
                               // The scene is still being built, so adding the probe has not run
                               // awake and the hook is set in time. It takes the node out of the
                               // scene's roots while those roots are being woken. A walk by plain
                               // index would then find Next moved from place 1 to place 0, go on
                               // at 1 and skip it.
                               keeper.onAwake = [this](Probe& p) { scenes.MarkSurvive(p.GetNode()); };
                               s.CreateNode("Next").AddComponent<Probe>(&journal, "next");
                             },
                             [this](Scene& s) { s.CreateNode("Last").AddComponent<Probe>(&journal, "last"); }});
  auto load = scenes.LoadSceneAsync("Keeper");
  for (int i = 0; i < 4 && !load->IsDone(); ++i) Frame();
  ASSERT_TRUE(load->IsDone());
  // Keeper is still enabled exactly once although it changed scene in the middle of its own awake.
  EXPECT_THAT(journal,
              ElementsAre("keeper.awake", "keeper.enable", "next.awake", "next.enable", "last.awake", "last.enable"));
  EXPECT_NE(scenes.GetPersistentScene().Find("Keeper"), nullptr);
  ASSERT_NE(scenes.GetActiveScene().Find("Next"), nullptr);
  EXPECT_TRUE(scenes.GetActiveScene().Find("Next")->IsActiveInHierarchy());
}

TEST_F(Scenes, TeardownStepsStillSeeAnActiveScene) {
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  auto* boot = scenes.GetActiveScene().Find("Boot")->GetComponent<Probe>();
  // The hooks below capture this local by reference. That holds because boot is destroyed by the
  // switch inside this test, before the vector goes out of scope.
  std::vector<std::string> seen;
  boot->onDisable = [&](Probe&) { seen.push_back(scenes.GetActiveScene().GetName()); };
  boot->onDestroy = [&](Probe&) { seen.push_back(scenes.GetActiveScene().GetName()); };
  scenes.LoadScene("Main");
  scenes.ProcessSceneSwitch();
  // Both steps read the old name: the new scene becomes active only after the old one has been
  // disabled and destroyed.
  EXPECT_THAT(seen, ElementsAre("Loading", "Loading"));
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
}

TEST_F(Scenes, TeardownStepsMayMakeNodes) {
  // Effects spawned from a disable step during a scene change must neither run nor break the
  // teardown; forty of them force the root list to grow while it is being walked.
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  Scene& old = scenes.GetActiveScene();
  auto* boot = old.Find("Boot")->GetComponent<Probe>();
  boot->onDisable = [&](Probe& self) {
    for (int i = 0; i < 40; ++i) {
      // The node's scene is the one being torn down, so each effect is added to the very root list
      // that the teardown is working through.
      self.GetNode().GetScene()->CreateNode("Effect").AddComponent<Probe>(&journal, "effect");
    }
  };
  journal.clear();
  scenes.LoadScene("Main");
  scenes.ProcessSceneSwitch();
  // Gives an effect that had wrongly stayed live the chance to start and update, which would show
  // in the journal.
  Frame();
  // Searching backwards from position 0 only tests the start of the line: the result is 0 for a
  // line that begins with "effect" and npos for every other.
  for (const std::string& line : journal) EXPECT_EQ(line.rfind("effect", 0), std::string::npos) << line;
  EXPECT_EQ(scenes.GetActiveScene().Find("Effect"), nullptr);
  EXPECT_EQ(scenes.GetBehaviours().Count(), 2u);  // station and fleet
}

TEST_F(Scenes, ShutdownRunsEveryTeardownStep) {
  scenes.LoadScene("Loading");
  scenes.ProcessSceneSwitch();
  Node& keeper = scenes.GetActiveScene().CreateNode("Keeper");
  keeper.AddComponent<Probe>(&journal, "keeper");
  scenes.MarkSurvive(keeper);
  journal.clear();
  // Called directly rather than left to the destructor, so the steps can be compared. The active
  // scene is torn down first and the persistent scene after it.
  scenes.Clear();
  EXPECT_THAT(journal, ElementsAre("boot.disable", "boot.destroy", "keeper.disable", "keeper.destroy"));
  EXPECT_EQ(scenes.GetBehaviours().Count(), 0u);
  EXPECT_EQ(scenes.GetPersistentScene().GetRootCount(), 0);
}

}  // namespace
}  // namespace dy::test
