#pragma once

#include "fleet/BaseCommand.h"
#include "platform/scene/Node.h"

namespace dy {

class SpaceshipController;

// An order bound to the ship that carries it out. The fleet manager fills every order through
// AddOperationCommand before handing it to the ship.
class SpaceshipCommand : public BaseCommand {
 public:
  Ref<SpaceshipController> curSpaceship;

  void AddOperationCommand(SpaceshipStatus status, Node* destination, SpaceshipController* spaceship);
  // Starts the order's state on its ship; nothing when the ship is gone.
  void ExecuteCommand() override;
};

}  // namespace dy
