#pragma once

namespace dy {

class PrefabLibrary;

// Lets templates name "NavAgent" (the agent with its movement component) and "NavPlane".
void RegisterNavPrefabComponents(PrefabLibrary& library);

}  // namespace dy
