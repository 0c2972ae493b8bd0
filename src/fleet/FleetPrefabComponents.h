#pragma once

namespace dy {

class PrefabLibrary;

// Lets ship templates carry their behaviour: { "type": "SpaceshipController" } (no fields; the
// ship finds its agent, sound source and display children on its own node when it comes alive).
void RegisterFleetPrefabComponents(PrefabLibrary& library);

}  // namespace dy
