/*
 * Runs the ship's order queue and starts each order's state. While isExecuteCommand_ is set, the
 * front of commandStack_ is the running order, and it stays there until CloseCommand removes it
 * and starts the next. Starting an order sets the status, destination and icon; from then on the
 * frame and arrival steps move the status forward. An empty queue puts the ship back on patrol.
 */
#include "fleet/SpaceshipController.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/render/LineRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

// The states whose target the player should see the ship working on.
bool ShowsCanvas(SpaceshipStatus s) {
  // A false result does not hide the canvas; SetSpaceshipStatus then just leaves it as it is.
  switch (s) {
    case SpaceshipStatus::GotoBuild:
    case SpaceshipStatus::Build:
    case SpaceshipStatus::GotoCollection:
    case SpaceshipStatus::Collecting:
    case SpaceshipStatus::GotoFix:
    case SpaceshipStatus::Fix:
    case SpaceshipStatus::Sail:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SpaceshipController::Awake() {
  Node& node = GetNode();
  agent_ = node.GetComponent<NavAgent>();
  movement_ = node.GetComponent<NavMovement>();
  // Comes before SetBeam, which has no beam to switch until the parts are looked up.
  display_.Find(node);
  // The beam shows only while a new model is being brought in.
  display_.SetBeam(false);
}

NavAgent* SpaceshipController::Agent() const { return agent_.Get(); }
NavMovement* SpaceshipController::Movement() const { return movement_.Get(); }

Tweens* SpaceshipController::GetTweens() const {
  const App* app = GetApp();
  return app != nullptr ? app->tweens.get() : nullptr;
}

// ---- Order queue ----

void SpaceshipController::InsertOperationCommand(std::unique_ptr<BaseCommand> command) {
  if (!command) return;
  if (command->operationStatus == SpaceshipStatus::Sail) {
    // A running order is never interrupted: the sail order only overtakes those waiting.
    const size_t at = isExecuteCommand_ ? std::min<size_t>(1, commandStack_.size()) : 0;
    // With A running and B waiting, at is min(1, 2) = 1 and the queue becomes A, sail, B. A second
    // sail order also goes in at 1, ahead of the first. On an idle ship at is 0.
    commandStack_.insert(commandStack_.begin() + static_cast<std::ptrdiff_t>(at), std::move(command));
  } else {
    commandStack_.push_back(std::move(command));
  }
  // Only an idle ship starts here; otherwise the running order would be started a second time.
  if (!isExecuteCommand_) ExecuteCommand();
}

void SpaceshipController::ExecuteCommand() {
  if (commandStack_.empty()) {
    isExecuteCommand_ = false;
    status = SpaceshipStatus::Patrol;
    return;
  }
  isExecuteCommand_ = true;
  commandStack_.front()->ExecuteCommand();
}

void SpaceshipController::RemoveCurrentCommand() {
  if (!commandStack_.empty()) commandStack_.erase(commandStack_.begin());
  // Called even when the queue is now empty, since that is what clears the flag and returns the
  // ship to patrol.
  ExecuteCommand();
}

void SpaceshipController::CloseCommand() {
  // The display is reset before the next order starts, because that order may show the canvas at
  // once and would be hidden again. The fill goes back to 0 because the next progress tween starts
  // from its current value.
  display_.SetCanvasShown(false);
  display_.SetProgress(0.0f);
  RemoveCurrentCommand();
}

// ---- Starting a state ----

void SpaceshipController::SetSpaceshipStatus(Node* destination, SpaceshipStatus spaceshipStatus) {
  moveDestination_ = destination != nullptr ? destination->GetHandle() : NodeHandle();
  status = spaceshipStatus;
  // Without a destination the agent keeps the one it had.
  if (destination != nullptr) MoveTo(destination->GetPosition(), false);
  if (!ShowsCanvas(spaceshipStatus)) return;
  display_.SetCanvasShown(true);
  switch (spaceshipStatus) {
    case SpaceshipStatus::GotoBuild:
    case SpaceshipStatus::Build:
      display_.ShowIcon(kIconBuild);
      break;
    case SpaceshipStatus::GotoCollection:
      display_.ShowIcon(destination != nullptr && destination->CompareTag("Wreckage") ? kIconWreckage : kIconCollect);
      break;
    case SpaceshipStatus::GotoFix:
      display_.ShowIcon(kIconFix);
      break;
    case SpaceshipStatus::Sail:
      display_.ShowIcon(kIconSail);
      display_.SetEffect(ShipDisplay::Effect::Smoke, true);
      break;
    // Collecting and Fix end here with the canvas shown but the icon unchanged.
    default:
      break;
  }
}

void SpaceshipController::MoveTo(glm::vec3 worldPosition, bool requestPath) {
  NavAgent* agent = agent_.Get();
  if (agent == nullptr) return;
  agent->SetDestination(worldPosition);
  // Requested after the destination is set, so that the plan is for the new place.
  if (requestPath) agent->RequestPath();
}

void SpaceshipController::Resume(bool requestPath) {
  NavAgent* agent = agent_.Get();
  if (agent == nullptr) return;
  // Ends the hold that the hand-over, pull-in and repair put on the ship; until then IsArrived
  // stays false.
  agent->SetStopped(false);
  if (requestPath) agent->RequestPath();
}

// ---- State dump ----

void SpaceshipController::Dump(nlohmann::json& out) const {
  out["spaceshipType"] = GetNode().GetName();
  out["status"] = std::string(SpaceshipStatusName(status));
  out["isExecuteCommand"] = isExecuteCommand_;
  out["queueLength"] = commandStack_.size();
  auto queue = nlohmann::json::array();
  for (const auto& command : commandStack_) {
    // A target that has gone is written as an empty path, and its order still counts in the queue.
    const Node* target = command->moveTarget.Get();
    queue.push_back({{"status", std::string(SpaceshipStatusName(command->operationStatus))},
                     {"target", target != nullptr ? target->GetPath() : std::string()}});
  }
  out["queue"] = std::move(queue);
  const NavMovement* movement = movement_.Get();
  out["movement"] = movement != nullptr && movement->IsEnabled();
  out["scale"] = GetNode().GetLocalScale().x;
}

}  // namespace dy
