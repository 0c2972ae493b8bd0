#pragma once

// A fleet manager made the way "Main" makes it (fields first, then its node switched on), over
// ship templates built in code and the ships' parent of SpaceshipWorld. "Loading" is a scene of
// its own, so that a level change shows as the scene it switches to.

#include <memory>
#include <string>
#include <vector>

#include "SpaceshipFixture.h"
#include "fleet/SpaceshipManager.h"
#include "fleet/UiSpaceshipItem.h"
#include "platform/nav/NavMovement.h"
#include "station/SpaceshipType.h"

namespace dy::testing {

inline SpaceshipInfo Ship(std::string id, SpaceshipType type, bool isUnlock, int iconUiIndex = 0) {
  SpaceshipInfo info;
  info.id = std::move(id);
  info.spaceshipType = type;
  info.isUnlock = isUnlock;
  info.iconUiIndex = iconUiIndex;
  return info;
}

class FleetWorld : public SpaceshipWorld {
 protected:
  FleetWorld() {
    app.scenes.Register("Loading", {[](Scene& scene) { scene.CreateNode("Booted"); }});
    for (int type = 0; type < kSpaceshipTypeCount; ++type) {
      templates.push_back(MakeTemplate(std::string(SpaceshipTypeName(static_cast<SpaceshipType>(type)))));
    }
    rowTemplate = MakeRow();
    catalogue.list = {
        Ship("Fighter_1", SpaceshipType::Fighter, true), Ship("Hovership_1", SpaceshipType::Hovership, false, 1),
        Ship("Ufo_1", SpaceshipType::Ufo, false, 2), Ship("Battleship_1", SpaceshipType::Battleship, true, 3)};
  }

  // A ship template as the template files make one: agent, sound source, display and effects.
  static std::unique_ptr<Node> MakeTemplate(const std::string& name) {
    auto ship = std::make_unique<Node>(name);
    NavAgent& agent = AddNavAgent(*ship);
    agent.speed = 30.0f;
    agent.acceleration = 60.0f;
    ship->AddComponent<AudioSource>();
    Node& canvas = ship->CreateChild("Canvas");
    canvas.SetActive(false);
    Node& progress = canvas.CreateChild("Progress");
    progress.CreateChild("Icon").AddComponent<Image>();
    progress.CreateChild("Active").AddComponent<Image>().type = ImageType::Filled;
    Node& effects = ship->CreateChild("Effects");
    for (const char* effect : {"Fix", "Drift", "Smoke"}) effects.CreateChild(effect).SetActive(false);
    effects.CreateChild("Build").AddComponent<LineRenderer>();
    ship->AddComponent<SpaceshipController>();
    return ship;
  }

  static std::unique_ptr<Node> MakeRow() {
    auto row = std::make_unique<Node>("SpaceshipItem");
    row->AddComponent<Image>();
    row->CreateChild("Icon").CreateChild("Image").AddComponent<Image>();
    for (const char* child : {"Name", "Description", "Unlock", "Lock"}) row->CreateChild(child);
    return row;
  }

  // The manager, switched on, with the ship list under a node of its own, after the frame that
  // starts it (and makes the unlocked ships). Without `withModels` every record is locked, so
  // the test lays out the ships itself.
  SpaceshipManager& MakeFleet(bool withModels = true) {
    Node& list = SceneRef().CreateNode("List");
    Node& node = SceneRef().CreateNode("SpaceshipManager");
    node.SetActive(false);
    auto& fleet = node.AddComponent<SpaceshipManager>();
    fleet.spaceshipData = catalogue;
    if (!withModels) {
      for (SpaceshipInfo& info : fleet.spaceshipData.list) info.isUnlock = false;
    }
    for (const auto& t : templates) fleet.spaceshipModels.push_back(t.get());
    fleet.spaceshipParent = ShipParent().GetHandle();
    fleet.spaceshipList = list.GetHandle();
    fleet.spaceshipItemTemplate = rowTemplate.get();
    ports.openUnlockSpaceshipDetail = [this] { ++unlockPagesOpened; };
    node.SetActive(true);
    app.Tick(kFrame);
    return fleet;
  }

  // A plain node far off, so that an order about it keeps its ship busy.
  Node& FarTarget(const std::string& name = "Far") {
    Node& target = SceneRef().CreateNode(name);
    target.SetPosition({900.0f, 0.0f, 900.0f});
    return target;
  }

  std::vector<std::string> ShipNames() {
    std::vector<std::string> names;
    for (int i = 0; i < ShipParent().GetChildCount(); ++i) names.push_back(ShipParent().GetChild(i)->GetName());
    return names;
  }

  std::vector<std::unique_ptr<Node>> templates;
  std::unique_ptr<Node> rowTemplate;
  SpaceshipData catalogue;
  int unlockPagesOpened = 0;
};

}  // namespace dy::testing
