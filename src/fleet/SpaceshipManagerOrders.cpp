// How orders reach the ships: the least busy ship for one order, every ship for the sail, and the
// orders held while no ship can take them.

#include <limits>
#include <memory>

#include "core/LocalData.h"
#include "core/SaveAction.h"
#include "fleet/SpaceshipCommand.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"

namespace dy {
namespace {

// The boot scene, which loads the next level's station.
constexpr const char* kLoadingScene = "Loading";

SpaceshipController* EligibleShip(const Node& child) {
  return child.IsActiveSelf() ? child.GetComponent<SpaceshipController>() : nullptr;
}

}  // namespace

SpaceshipController* SpaceshipManager::FindTheSpaceshipWithTheLeastProgress() const {
  const Node* parent = spaceshipParent.Get();
  if (parent == nullptr) return nullptr;
  SpaceshipController* least = nullptr;
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    SpaceshipController* ship = EligibleShip(*parent->GetChild(i));
    if (ship == nullptr) continue;
    const std::size_t queued = ship->CommandStack().size();
    if (queued == 0) return ship;
    if (queued < fewest) {
      fewest = queued;
      least = ship;
    }
  }
  return least;
}

void SpaceshipManager::Hand(SpaceshipController& ship, SpaceshipStatus status, Node* destination) {
  auto command = std::make_unique<SpaceshipCommand>();
  command->AddOperationCommand(status, destination, &ship);
  ship.InsertOperationCommand(std::move(command));
}

void SpaceshipManager::InsertOperationCommand(SpaceshipStatus status, Node* destination) {
  HandOutHeldOrders();
  SpaceshipController* ship = heldOrders_.empty() ? FindTheSpaceshipWithTheLeastProgress() : nullptr;
  if (ship == nullptr) {
    heldOrders_.push_back({status, destination != nullptr ? destination->GetHandle() : NodeHandle(), false});
    return;
  }
  Hand(*ship, status, destination);
}

int SpaceshipManager::SendToEveryShip(SpaceshipStatus status, Node* destination) {
  const Node* parent = spaceshipParent.Get();
  int sent = 0;
  for (int i = 0; parent != nullptr && i < parent->GetChildCount(); ++i) {
    SpaceshipController* ship = EligibleShip(*parent->GetChild(i));
    if (ship == nullptr) continue;
    Hand(*ship, status, destination);
    ++curEnterNextLevelNum;
    ++sent;
  }
  return sent;
}

void SpaceshipManager::SetAllSpaceshipCommand(SpaceshipStatus status, Node* destination) {
  HandOutHeldOrders();
  // With no ship to sail, nobody would ever call IsEnterNextLevel and the level could not change.
  if (heldOrders_.empty() && SendToEveryShip(status, destination) > 0) return;
  heldOrders_.push_back({status, destination != nullptr ? destination->GetHandle() : NodeHandle(), true});
}

void SpaceshipManager::HandOutHeldOrders() {
  while (!heldOrders_.empty()) {
    const HeldOrder& order = heldOrders_.front();
    Node* destination = order.destination.Get();
    // An order about a node that has gone since has nothing left to do.
    if (destination == nullptr) {
      heldOrders_.erase(heldOrders_.begin());
      continue;
    }
    if (order.toEveryShip) {
      if (SendToEveryShip(order.status, destination) == 0) return;
    } else {
      SpaceshipController* ship = FindTheSpaceshipWithTheLeastProgress();
      if (ship == nullptr) return;
      Hand(*ship, order.status, destination);
    }
    heldOrders_.erase(heldOrders_.begin());
  }
}

void SpaceshipManager::Update() {
  if (!heldOrders_.empty()) HandOutHeldOrders();
}

void SpaceshipManager::IsEnterNextLevel() {
  --curEnterNextLevelNum;
  if (curEnterNextLevelNum > 0 || levelChanged_) return;
  levelChanged_ = true;
  const SaveAction sail(GetApp());
  LocalData::SetLevelName();
  if (App* app = GetApp()) app->scenes.LoadScene(kLoadingScene);
}

}  // namespace dy
