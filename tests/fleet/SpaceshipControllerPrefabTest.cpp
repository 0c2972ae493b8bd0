// Ship templates carrying the controller: what a copy finds on itself, and what a template may say.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fleet/FleetPrefabComponents.h"
#include "fleet/SpaceshipFixture.h"
#include "platform/nav/NavPrefab.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy {
namespace {

using testing::SpaceshipWorld;

// A ship the way the templates lay it out, with `controller` as the controller's entry.
std::string ShipJson(const std::string& controller) {
  return R"({"name": "Hovership", "components": [{"type": "NavAgent", "speed": 9}, {"type": "AudioSource"}, )" +
         controller + R"(],
    "children": [
      {"name": "Canvas", "active": false, "children": [{"name": "Progress", "children": [
        {"name": "Icon", "components": [{"type": "Image"}]},
        {"name": "Active", "components": [{"type": "Image", "imageType": "filled", "fillAmount": 0}]}]}]},
      {"name": "Effects", "children": [
        {"name": "Fix", "active": false}, {"name": "Drift", "active": false}, {"name": "Smoke", "active": false},
        {"name": "Build", "components": [{"type": "LineRenderer"}]}]}]})";
}

class ShipTemplates : public SpaceshipWorld {
 protected:
  // Both registrations run before a test calls Load, because the JSON from ShipJson names
  // components of both kinds: the agent and the controller.
  ShipTemplates() {
    RegisterNavPrefabComponents(library);
    RegisterFleetPrefabComponents(library);
  }
  // The stream is a temporary, so it is closed and its text flushed by the end of the statement. A
  // Load right after it reads a complete file.
  void Write(const std::string& name, const std::string& json) { std::ofstream(dir / (name + ".json")) << json; }

  PrefabLibrary library;
};

TEST_F(ShipTemplates, ACopyOfATemplateFindsItsAgentSoundAndDisplayButTakesNoOrders) {
  Write("Hovership", ShipJson(R"({"type": "SpaceshipController"})"));
  ASSERT_EQ(library.Load(dir.Path()), 1);
  const Node* templ = library.Get("Hovership");
  ASSERT_NE(templ, nullptr);
  auto* source = const_cast<Node*>(templ)->GetComponent<SpaceshipController>();
  ASSERT_NE(source, nullptr);
  // ShipsLeft reads its count from this fleet and gives 0 without one, so the wait that ends the
  // test would run out of time.
  BareFleet();

  Node& copy = SceneRef().Instantiate(*templ, &ShipParent());
  auto* ship = copy.GetComponent<SpaceshipController>();
  ASSERT_NE(ship, nullptr);
  ASSERT_NE(ship->Agent(), nullptr);
  EXPECT_EQ(ship->Agent()->speed, 9.0f);
  // The agent has to sit on the copy itself. A reference still pointing into the template would
  // pass the speed check above but steer the wrong node.
  EXPECT_EQ(&ship->Agent()->GetNode(), &copy);
  ASSERT_NE(ship->Movement(), nullptr);
  EXPECT_TRUE(ship->CommandStack().empty());
  EXPECT_EQ(ship->status, SpaceshipStatus::Patrol);
  EXPECT_FALSE(BeamOn(*ship));

  Node& next = SceneRef().CreateNode("NextLevel");
  Order(*ship, SpaceshipStatus::Sail, &next);
  EXPECT_TRUE(CanvasShown(*ship));
  EXPECT_TRUE(EffectOn(*ship, "Smoke"));
  // The order switched on the copy's display only. The template keeps its inactive Canvas, so
  // later copies start hidden too.
  EXPECT_FALSE(templ->FindChild("Canvas")->IsActiveSelf());
  // ShipsLeft is 100 minus the fleet's counter, so 1 means the counter has gone down to 99.
  ASSERT_TRUE(RunUntil([&] { return ShipsLeft() == 1; }, 5.0f));
}

TEST_F(ShipTemplates, TheControllerTakesNoFields) {
  Write("Hovership", ShipJson(R"({"type": "SpaceshipController", "status": 3})"));
  // One field the controller does not accept rejects the whole template: nothing is loaded, and
  // the single problem names the field.
  EXPECT_EQ(library.Load(dir.Path()), 0);
  ASSERT_EQ(library.GetProblems().size(), 1u);
  EXPECT_NE(library.GetProblems()[0].Line().find("status"), std::string::npos) << library.GetProblems()[0].Line();
}

}  // namespace
}  // namespace dy
