#pragma once

#include "fleet/SpaceshipStatus.h"
#include "platform/scene/Node.h"

namespace dy {

// An order for a ship: the state it starts in and the node it is about (a building, a repair
// request, a drift object, the next level's point).
class BaseCommand {
 public:
  BaseCommand() = default;
  BaseCommand(const BaseCommand&) = default;
  BaseCommand& operator=(const BaseCommand&) = default;
  virtual ~BaseCommand() = default;

  SpaceshipStatus operationStatus = SpaceshipStatus::Patrol;
  NodeHandle moveTarget;

  virtual void ExecuteCommand() {}
  // Kept for orders that can be withdrawn; no order is withdrawn today.
  virtual void RevocationCommand() {}
};

}  // namespace dy
