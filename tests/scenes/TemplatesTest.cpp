/*
 * Checks that the templates have the child nodes, components, tags and starting states that the
 * game looks up, and that they fit the level data. Most tests read the shared library without
 * changing it and walk its node trees by path. The behaviour tests place copies in an app of their
 * own and advance it frame by frame, which shows the components at work. Level numbers count from
 * 1 throughout, while the levels vector counts from 0.
 */
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animation.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Skybox.h"
#include "platform/store/StoreTestDir.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "scenes/MainScene.h"
#include "scenes/TemplateLibraryFixture.h"
#include "station/BuildController.h"
#include "station/BuildName.h"
#include "station/BuildingTapArea.h"
#include "station/SpaceshipType.h"
#include "ui/AnimationSpeed.h"
#include "ui/ParticleSystemStatus.h"

namespace dy {
namespace {

using testing::TemplateLibraryFixture;

std::string BuildingTemplate(BuildName kind) { return "buildings/" + std::string(BuildNameText(kind)); }
std::string LevelChild(int k) { return "Level" + std::to_string(k); }

// Passing true takes in inactive nodes. The level models start hidden, so without it their meshes
// would be missed.
int MeshCount(const Node& node) { return static_cast<int>(node.GetComponentsInChildren<MeshRenderer>(true).size()); }

// Position and scale must match exactly, while the rotation gets a small tolerance. A quaternion
// and its negative are the same rotation, so w may be near 1 or near -1.
bool IsIdentity(const Node& node) {
  const glm::quat r = node.GetLocalRotation();
  return node.GetLocalPosition() == glm::vec3(0.0f) && node.GetLocalScale() == glm::vec3(1.0f) &&
         std::abs(std::abs(r.w) - 1.0f) < 1e-6f;
}

// Looks at the node itself, not at its children. A box collider decides the answer alone, and a
// sphere is asked only when there is no box.
bool HasTrigger(const Node& node) {
  if (const auto* box = node.GetComponent<BoxCollider>()) return box->isTrigger;
  if (const auto* sphere = node.GetComponent<SphereCollider>()) return sphere->isTrigger;
  return false;
}

// The most levels any building of each kind has across the level data.
std::map<BuildName, int> KindsInUse(const std::vector<BuildData>& levels) {
  std::map<BuildName, int> kinds;
  for (const BuildData& level : levels) {
    // operator[] creates a missing entry with 0, so the first building of a kind sets the value.
    // Buildings with 2, 3 and 1 levels leave 3.
    for (const BuildInfo& b : level.levelBuildData) kinds[b.buildName] = std::max(kinds[b.buildName], b.maxLevel);
  }
  return kinds;
}

TEST_F(TemplateLibraryFixture, EveryTemplateLoadsAndTheLevelDataIsThere) {
  // Reports each load problem as a failure of its own and goes on, so one run lists them all.
  for (const PrefabProblem& p : library->GetProblems()) ADD_FAILURE() << p.Line();
  EXPECT_GT(loaded, 0);
  ASSERT_FALSE(levels->empty()) << "no level data under " << DY_ASSETS_DIR << "/data";
}

TEST_F(TemplateLibraryFixture, BuildingsHaveTheirRequestTipAndLevelModels) {
  // Covers only the kinds that the level data uses, each up to the highest level that a record
  // asks for.
  const auto kinds = KindsInUse(*levels);
  ASSERT_FALSE(kinds.empty());
  for (const auto& [kind, maxLevel] : kinds) {
    SCOPED_TRACE(BuildingTemplate(kind));
    const Node* building = library->Get(BuildingTemplate(kind));
    ASSERT_NE(building, nullptr);
    const Node* fix = building->FindChild("Fix");
    ASSERT_NE(fix, nullptr);
    EXPECT_FALSE(fix->IsActiveSelf());
    const Node* btn = fix->Find("Canvas/Btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_NE(btn->GetComponent<Button>(), nullptr);
    EXPECT_NE(building->FindChild("Tip"), nullptr);
    // Starting at 0 means that Level1 needs at least one mesh, and each later level needs more
    // meshes than the one before it.
    int previous = 0;
    for (int k = 1; k <= maxLevel; ++k) {
      SCOPED_TRACE(LevelChild(k));
      const Node* level = building->FindChild(LevelChild(k));
      ASSERT_NE(level, nullptr);
      EXPECT_FALSE(level->IsActiveSelf()) << "levels stay hidden until built";
      EXPECT_TRUE(IsIdentity(*level)) << "a construction ends with the model at local zero, scale 1";
      // Each level shows everything below it and more.
      EXPECT_GT(MeshCount(*level), previous);
      previous = MeshCount(*level);
    }
    // Taps reach the building through its tap area, which is what it draws.
    const auto* tap = building->GetComponent<BuildingTapArea>();
    ASSERT_NE(tap, nullptr);
    EXPECT_FALSE(tap->isTrigger);
    EXPECT_EQ(building->GetComponent<BoxCollider>(), nullptr);
  }
}

TEST_F(TemplateLibraryFixture, LevelsThatBringOutAShipHaveAParkingPlace) {
  // Counts the levels looked at, so the test cannot pass merely because no building unlocks a
  // ship.
  int checked = 0;
  for (const BuildData& level : *levels) {
    for (const BuildInfo& b : level.levelBuildData) {
      if (!b.isUnlockSpaceship) continue;
      const Node* building = library->Get(BuildingTemplate(b.buildName));
      ASSERT_NE(building, nullptr) << b.id;
      // The parking place is needed in each level model from 1 up, not just in the last, since
      // each model is a subtree with its own nodes.
      for (int k = 1; k <= b.maxLevel; ++k) {
        const Node* level = building->FindChild(LevelChild(k));
        ASSERT_NE(level, nullptr) << b.id << " " << LevelChild(k);
        EXPECT_NE(level->FindChild("NewSpaceshipPos"), nullptr) << b.id << " " << LevelChild(k);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0) << "no level brings out a ship";
}

// Runs frames of `seconds` each until `node` goes off or `limit` frames pass; whether it went off.
bool RunUntilOff(App& app, const Node& node, int limit, float seconds = 0.125f) {
  // The node is looked at after each tick, so at least one frame runs even if it was off before.
  // With the default step, 40 frames are 5 seconds. The node must still exist after every tick,
  // since it is held by reference.
  for (int i = 0; i < limit; ++i) {
    app.Tick(seconds);
    if (!node.IsActiveSelf()) return true;
  }
  return false;
}

// The small scene behaviours can be named in a template read with the game's behaviours: a node
// takes AnimationSpeed with its speed and ParticleSystemStatus, and each does its work once placed.
TEST(SceneBehaviourTemplates, AnimationSpeedAndParticleSystemStatusAreReadFromTemplates) {
  const dy::testing::StoreTestDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the library loads the directory.
  std::ofstream(dir / "Spinner.json") << R"({"name": "Spinner", "components": [
      {"type": "Animation", "clips": [{"name": "Spin", "preset": "spin", "axis": [0, 1, 0], "degreesPerSecond": 90}]},
      {"type": "AnimationSpeed", "speed": 2.5}]})";
  std::ofstream(dir / "Puff.json") << R"({"name": "Puff", "components": [
      {"type": "ParticleSystem", "loop": false, "duration": 0.5, "rate": 16, "lifetime": 0.25, "playOnAwake": true},
      {"type": "ParticleSystemStatus"}]})";
  PrefabLibrary library;
  // Must come before Load, so that the component names in the two files are known when they are
  // read.
  RegisterMainSceneComponents(library);
  EXPECT_EQ(library.Load(dir.Path()), 2);
  for (const PrefabProblem& p : library.GetProblems()) ADD_FAILURE() << p.Line();
  ASSERT_NE(library.Get("Spinner"), nullptr);
  ASSERT_NE(library.Get("Puff"), nullptr);
  const auto* speed = library.Get("Spinner")->GetComponent<AnimationSpeed>();
  ASSERT_NE(speed, nullptr);
  // Checks the value on the template itself, before a copy exists. The tick further down then
  // shows that a placed copy passes it on to its animation states.
  EXPECT_FLOAT_EQ(speed->speed, 2.5f);
  ASSERT_NE(library.Get("Puff")->GetComponent<ParticleSystemStatus>(), nullptr);

  App app;
  Node* spinner = library.Instantiate(app.scenes.GetActiveScene(), "Spinner");
  Node* puff = library.Instantiate(app.scenes.GetActiveScene(), "Puff");
  ASSERT_NE(spinner, nullptr);
  ASSERT_NE(puff, nullptr);
  // Components do their work only when the app runs, so one frame has to pass before the speed is
  // compared.
  app.Tick(0.125f);
  for (const AnimationState& state : spinner->GetComponent<Animation>()->GetStates())
    EXPECT_FLOAT_EQ(state.speed, 2.5f);
  // The effect emits for 0.5 seconds and a particle lives 0.25, together 0.75 seconds or 6 frames,
  // far below the limit of 40.
  EXPECT_TRUE(RunUntilOff(app, *puff, 40)) << "the effect goes off once its last particle has died";
}

// The build effect a construction leaves at the pick-up point goes back to its pool by itself once
// its particles are done: a status on it reports the end and switches it off.
TEST_F(TemplateLibraryFixture, TheBuildEffectSwitchesItselfOffWhenItsParticlesAreDone) {
  const Node* effect = library->Get("effects/BuildEffect");
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(effect->GetComponent<ParticleSystemStatus>(), nullptr);
  App app;
  // Places a copy, so stopping it and letting it switch off leaves the library's template as it
  // was.
  Node& placed = app.scenes.GetActiveScene().Instantiate(*effect);
  app.Tick(0.125f);
  auto* particles = placed.GetComponent<ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  // Read on the placed copy after a frame has run. Callback is the stop action that tells a
  // component about the end of the effect.
  EXPECT_EQ(particles->main.stopAction, ParticleStopAction::Callback);
  // Eight frames add one second, so an effect that ended by itself within that time would already
  // be off at the next check.
  for (int i = 0; i < 8; ++i) app.Tick(0.125f);
  EXPECT_TRUE(placed.IsActiveSelf()) << "it swirls until the building stops it";
  // Only from here on may the effect end. The run below gives it up to 5 seconds to go off.
  particles->Stop();
  EXPECT_TRUE(RunUntilOff(app, placed, 40));
}

TEST_F(TemplateLibraryFixture, EveryConverterLevelTakesWreckageAndHandsOutBlocks) {
  const Node* converter = library->Get(BuildingTemplate(BuildName::Converter));
  ASSERT_NE(converter, nullptr);
  int levelsSeen = 0;
  // The condition fetches the next level and ends the loop at the first missing number. levelsSeen
  // then shows that there was at least one.
  for (int k = 1; const Node* level = converter->FindChild(LevelChild(k)); ++k, ++levelsSeen) {
    SCOPED_TRACE(LevelChild(k));
    EXPECT_EQ(level->GetTag(), "Converter");
    EXPECT_TRUE(HasTrigger(*level));
    for (const char* path : {"Output", "End", "Entrance", "Canvas"}) EXPECT_NE(level->FindChild(path), nullptr) << path;
    const Node* btn = level->Find("Canvas/Btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_NE(btn->GetComponent<Button>(), nullptr);
    EXPECT_FALSE(level->FindChild("Canvas")->IsActiveSelf()) << "the collect button waits for a block";
    // The block slides out of the housing to a place beside it.
    EXPECT_GT(
        glm::distance(level->FindChild("Output")->GetLocalPosition(), level->FindChild("End")->GetLocalPosition()),
        1.0f);
  }
  EXPECT_GT(levelsSeen, 0);
}

TEST_F(TemplateLibraryFixture, StationModelsHoldExactlyTheLevelsBuildings) {
  for (size_t i = 0; i < levels->size(); ++i) {
    const std::string name = "levels/" + DataAssets::LevelName(static_cast<int>(i) + 1);
    SCOPED_TRACE(name);
    const Node* station = library->Get(name);
    ASSERT_NE(station, nullptr);
    std::map<std::string, const BuildInfo*> records;
    // The map points into the levels vector, which must not change while the map is in use.
    // Records with the same id would collapse into one entry.
    for (const BuildInfo& b : (*levels)[i].levelBuildData) records[b.id] = &b;
    // Equal counts, together with the unique names and the record lookup below, make a one-to-one
    // match: no building lacks a record and no record lacks a building.
    ASSERT_EQ(static_cast<size_t>(station->GetChildCount()), (*levels)[i].levelBuildData.size());
    std::set<std::string> seen;
    for (int c = 0; c < station->GetChildCount(); ++c) {
      const Node* node = station->GetChild(c);
      SCOPED_TRACE(node->GetName());
      EXPECT_TRUE(seen.insert(node->GetName()).second) << "two buildings share a name";
      const auto* controller = node->GetComponent<BuildController>();
      ASSERT_NE(controller, nullptr);
      // The controller's id, the node's name and the record's id have to be the same text, because
      // the lookup below goes by the node's name.
      EXPECT_EQ(controller->Id(), node->GetName());
      const auto record = records.find(node->GetName());
      ASSERT_NE(record, records.end()) << "a building with no record";
      for (int k = 1; k <= record->second->maxLevel; ++k) EXPECT_NE(node->FindChild(LevelChild(k)), nullptr) << k;
      // Ships fly at height 0 and hover down onto a repair request, so every request lies below.
      const Node* fix = node->FindChild("Fix");
      ASSERT_NE(fix, nullptr);
      // Uses the position with the parents' offsets included, so the height of the building in the
      // station counts too, not just the offset of Fix within it.
      EXPECT_LT(fix->GetPosition().y, -0.2f);
    }
  }
}

TEST_F(TemplateLibraryFixture, ShipsHaveTheirStatusDisplayAndEffects) {
  for (int t = 0; t < kSpaceshipTypeCount; ++t) {
    const std::string type(SpaceshipTypeName(static_cast<SpaceshipType>(t)));
    SCOPED_TRACE(type);
    const Node* ship = library->Get("ships/" + type);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetName(), type) << "the fleet finds a ship's template by its node name";
    const Node* canvas = ship->FindChild("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Display and effects start switched off. A ship shows them only when something turns them on.
    EXPECT_FALSE(canvas->IsActiveSelf());
    const Node* icon = ship->Find("Canvas/Progress/Icon");
    const Node* active = ship->Find("Canvas/Progress/Active");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(active, nullptr);
    EXPECT_NE(icon->GetComponent<Image>(), nullptr);
    const auto* fill = active->GetComponent<Image>();
    ASSERT_NE(fill, nullptr);
    // The fill amount shows as progress only on an image of the Filled type, and 0 makes a new
    // ship start with an empty bar.
    EXPECT_EQ(fill->type, ImageType::Filled);
    EXPECT_EQ(fill->GetFillAmount(), 0.0f);
    for (const char* path : {"Effects/Fix", "Effects/Drift", "Effects/Smoke"}) {
      const Node* effect = ship->Find(path);
      ASSERT_NE(effect, nullptr) << path;
      EXPECT_FALSE(effect->IsActiveSelf()) << path;
      // Passing true is needed because the effect node was just found to be inactive.
      EXPECT_NE(effect->GetComponentInChildren<ParticleSystem>(true), nullptr) << path;
    }
    const Node* build = ship->Find("Effects/Build");
    ASSERT_NE(build, nullptr);
    const auto* beam = build->GetComponent<LineRenderer>();
    ASSERT_NE(beam, nullptr);
    // A beam is a straight line with a start and an end, so two positions must be there to be set.
    EXPECT_EQ(beam->GetPositionCount(), 2);
    // A ship parked on a building must not count toward the station's measured size.
    for (const Renderer* r : ship->GetComponentsInChildren<Renderer>(true)) {
      EXPECT_EQ(r->GetNode().GetTag(), "Spaceship") << r->GetNode().GetName();
    }
  }
}

// Pairs a template name with the tag expected on its root node.
struct DriftCase {
  const char* templ;
  const char* tag;
};

TEST_F(TemplateLibraryFixture, DriftObjectsAreTappableBodiesWithAModel) {
  const DriftCase cases[] = {
      {"drift/Meteorite", "Meteorite"},       {"drift/WreckagePlate", "Wreckage"},
      {"drift/WreckageEngine", "Wreckage"},   {"drift/WreckagePanel", "Wreckage"},
      {"drift/MaterialTank", "MaterialTank"}, {"drift/ResourceBlock", "MeteoriteStack"},
  };
  for (const DriftCase& c : cases) {
    SCOPED_TRACE(c.templ);
    // Tag, layer, body and trigger are all checked on the root, while the visible meshes hang
    // under its Model child.
    const Node* drift = library->Get(c.templ);
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->GetTag(), c.tag);
    EXPECT_EQ(drift->GetLayer(), 8);
    EXPECT_NE(drift->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(HasTrigger(*drift)) << "the tap ray and the payout triggers need a trigger on the tagged node";
    const Node* model = drift->FindChild("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(IsIdentity(*model)) << "the spawner sets the model's tilt";
    EXPECT_GT(MeshCount(*model), 2);
  }
  // Walks the whole library instead of the table above, so wreckage templates added later are
  // counted as well.
  int wreckage = 0;
  for (const std::string& name : library->Names()) {
    const Node* node = library->Get(name);
    // rfind with position 0 can match only at the very start, which makes it a test for the prefix
    // "drift/".
    if (name.rfind("drift/", 0) == 0 && node->GetTag() == "Wreckage") ++wreckage;
  }
  EXPECT_GE(wreckage, 2);
}

TEST_F(TemplateLibraryFixture, EffectsAndTheRecyclePoint) {
  const Node* tip = library->Get("effects/BuildTip");
  ASSERT_NE(tip, nullptr);
  EXPECT_GT(MeshCount(*tip), 0);

  // The build effect runs until the building stops it; its status then switches it off for the
  // pool (the whole road is TheBuildEffectSwitchesItselfOffWhenItsParticlesAreDone).
  const Node* effect = library->Get("effects/BuildEffect");
  ASSERT_NE(effect, nullptr);
  const auto* ps = effect->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  // With playOnAwake the effect starts as soon as it is placed, with no separate call to play it.
  EXPECT_TRUE(ps->main.playOnAwake);
  EXPECT_NE(effect->GetComponent<ParticleSystemStatus>(), nullptr);

  const Node* recycle = library->Get("recycle/RecyclePoint");
  ASSERT_NE(recycle, nullptr);
  EXPECT_EQ(recycle->GetTag(), "Recycle");
  EXPECT_TRUE(HasTrigger(*recycle));
  EXPECT_EQ(recycle->GetLocalPosition(), glm::vec3(0.0f));
}

TEST_F(TemplateLibraryFixture, EveryLevelHasItsOwnPlanetAndSky) {
  // Asks for at least five skies and planets even if the level data holds fewer levels. With seven
  // levels it would ask for seven.
  const int count = std::max(5, static_cast<int>(levels->size()));
  std::vector<glm::vec3> skies, planets;
  for (int n = 1; n <= count; ++n) {
    const std::string name = DataAssets::LevelName(n);
    SCOPED_TRACE(name);
    const Node* sky = library->Get("skies/" + name);
    const Node* planet = library->Get("planets/" + name);
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(sky->GetName(), name);
    EXPECT_EQ(planet->GetName(), name);
    const auto* skybox = sky->GetComponent<Skybox>();
    ASSERT_NE(skybox, nullptr);
    ASSERT_TRUE(skybox->material);
    EXPECT_EQ(skybox->material->shader, ShaderKind::Sky);
    // Skies are compared by their horizon colour and planets by their base colour. Both lists grow
    // once per level, so the same index means the same level in each.
    skies.push_back(skybox->material->skyHorizon);
    // Takes the first mesh renderer found below the planet's root as the globe, so its material
    // must be the one with the planet shader.
    const auto* globe = planet->GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(globe, nullptr);
    ASSERT_TRUE(globe->GetSharedMaterial());
    EXPECT_EQ(globe->GetSharedMaterial()->shader, ShaderKind::Planet);
    planets.push_back(glm::vec3(globe->GetSharedMaterial()->color));
  }
  for (size_t a = 0; a < skies.size(); ++a) {
    // Starting b at a + 1 compares each pair once and no entry with itself: five levels make 10
    // pairs. A distance of 0.05 is about 13 steps out of 255 in a single channel.
    for (size_t b = a + 1; b < skies.size(); ++b) {
      EXPECT_GT(glm::distance(skies[a], skies[b]), 0.05f) << "skies " << a + 1 << " and " << b + 1 << " look alike";
      EXPECT_GT(glm::distance(planets[a], planets[b]), 0.05f)
          << "planets " << a + 1 << " and " << b + 1 << " look alike";
    }
  }
}

}  // namespace
}  // namespace dy
