/*
 * Registers the ship behaviour under its prefab name, with an empty reader because it has no
 * authored fields.
 */
#include "fleet/FleetPrefabComponents.h"

#include "fleet/SpaceshipController.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy {

void RegisterFleetPrefabComponents(PrefabLibrary& library) {
  library.RegisterComponent<SpaceshipController>("SpaceshipController",
                                                 [](SpaceshipController&, const PrefabFields&) {});
}

}  // namespace dy
