/*
 * Keeps an order's state, target and ship until its turn, then starts it through
 * SetSpaceshipStatus; a target gone by then is passed as null.
 */
#include "fleet/SpaceshipCommand.h"

#include "fleet/SpaceshipController.h"

namespace dy {

void SpaceshipCommand::AddOperationCommand(SpaceshipStatus status, Node* destination, SpaceshipController* spaceship) {
  operationStatus = status;
  moveTarget = destination != nullptr ? destination->GetHandle() : NodeHandle();
  curSpaceship = spaceship;
}

void SpaceshipCommand::ExecuteCommand() {
  if (SpaceshipController* ship = curSpaceship.Get()) ship->SetSpaceshipStatus(moveTarget.Get(), operationStatus);
}

}  // namespace dy
