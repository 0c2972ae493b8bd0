#pragma once

// Ships made in code the way the templates make them (an agent with its movement, a sound source,
// the status display and the effects), flying under a parent whose plane lies above the station,
// in the small station of StationFixture. Orders reach them as the fleet wraps them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleet/SpaceshipCommand.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Image.h"
#include "station/StationFixture.h"
#include "support/GameSounds.h"

namespace dy::testing {

class SpaceshipWorld : public StationWorld {
 protected:
  // The ships' flight plane, above every repair request of the station.
  static constexpr float kPlaneHeight = 10.0f;

  // The game's ship sounds by the names its sound recipes give them.
  static const char* ClipName(ShipSound sound) {
    switch (sound) {
      case ShipSound::BuildMove:
        return "buildMove";
      case ShipSound::BuildDone:
        return "buildDone";
      case ShipSound::BuildFix:
        return "buildFix";
      case ShipSound::Inhale:
        return "inhale";
    }
    return "";
  }

  // The ships find their clips through the sound port, as the audio manager hands them out.
  SpaceshipWorld() {
    app.audio = Audio::CreateRecording(GameSoundClips(8000));
    ports.getShipClip = [this](ShipSound sound) { return app.audio->GetClip(ClipName(sound)); };
  }

  Node& ShipParent() {
    if (shipParent == nullptr) {
      shipParent = &SceneRef().CreateNode("SpaceshipParent");
      shipParent->SetPosition({0.0f, kPlaneHeight, 0.0f});
    }
    return *shipParent;
  }

  // A ship at `local` under the ships' parent, quick enough that tests need few frames.
  SpaceshipController& MakeShip(glm::vec3 local = glm::vec3(0.0f), std::string name = "Fighter") {
    Node& ship = ShipParent().CreateChild(std::move(name));
    ship.SetActive(false);
    ship.SetLocalPosition(local);
    NavAgent& agent = AddNavAgent(ship);
    agent.speed = 30.0f;
    agent.acceleration = 60.0f;
    agent.angularSpeed = 720.0f;
    ship.AddComponent<AudioSource>();
    Node& canvas = ship.CreateChild("Canvas");
    canvas.SetActive(false);
    Node& progress = canvas.CreateChild("Progress");
    progress.CreateChild("Icon").AddComponent<Image>();
    Image& fill = progress.CreateChild("Active").AddComponent<Image>();
    fill.type = ImageType::Filled;
    fill.SetFillAmount(0.0f);
    Node& effects = ship.CreateChild("Effects");
    for (const char* name : {"Fix", "Drift", "Smoke"}) effects.CreateChild(name).SetActive(false);
    effects.CreateChild("Build").AddComponent<LineRenderer>();
    auto& controller = ship.AddComponent<SpaceshipController>();
    ship.SetActive(true);
    return controller;
  }

  // One order, wrapped as the fleet wraps it.
  static void Order(SpaceshipController& ship, SpaceshipStatus status, Node* target) {
    auto command = std::make_unique<SpaceshipCommand>();
    command->AddOperationCommand(status, target, &ship);
    ship.InsertOperationCommand(std::move(command));
  }

  static std::vector<SpaceshipStatus> QueuedStatuses(const SpaceshipController& ship) {
    std::vector<SpaceshipStatus> out;
    for (const auto& command : ship.CommandStack()) out.push_back(command->operationStatus);
    return out;
  }

  // Frames until `done` holds, at most `seconds` of real time; whether it came to hold.
  bool RunUntil(const std::function<bool()>& done, float seconds = 30.0f) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (done()) return true;
      app.Tick(kFrame);
    }
    return done();
  }

  static Node* Canvas(const SpaceshipController& ship) { return ship.GetNode().FindChild("Canvas"); }
  static bool CanvasShown(const SpaceshipController& ship) { return Canvas(ship)->IsActiveSelf(); }
  static std::string IconName(const SpaceshipController& ship) {
    return ship.GetNode().Find("Canvas/Progress/Icon")->GetComponent<Image>()->GetSpriteName();
  }
  static float Fill(const SpaceshipController& ship) {
    return ship.GetNode().Find("Canvas/Progress/Active")->GetComponent<Image>()->GetFillAmount();
  }
  static bool EffectOn(const SpaceshipController& ship, const char* name) {
    return ship.GetNode().Find(std::string("Effects/") + name)->IsActiveSelf();
  }
  static bool BeamOn(const SpaceshipController& ship) {
    return ship.GetNode().Find("Effects/Build")->GetComponent<LineRenderer>()->IsEnabled();
  }
  int Plays(const char* clip) const { return app.audio->CountPlays(clip); }

  // A bare fleet manager with an empty catalogue, so that it makes no ships of its own, whose
  // count of ships still to leave shows each ship that has shrunk away; `statusIcons` are its
  // status icons.
  SpaceshipManager& BareFleet(std::vector<std::shared_ptr<const Sprite>> statusIcons = {}) {
    Node& node = SceneRef().CreateNode("SpaceshipManager");
    node.SetActive(false);
    auto& fleet = node.AddComponent<SpaceshipManager>();
    fleet.spaceshipStatusIcons = std::move(statusIcons);
    fleet.curEnterNextLevelNum = kShipsToLeave;
    node.SetActive(true);
    bareFleet = &fleet;
    return fleet;
  }
  int ShipsLeft() const { return bareFleet != nullptr ? kShipsToLeave - bareFleet->curEnterNextLevelNum : 0; }

  static constexpr int kShipsToLeave = 100;
  Node* shipParent = nullptr;
  SpaceshipManager* bareFleet = nullptr;
};

}  // namespace dy::testing
