#pragma once

#include <string>
#include <vector>

namespace dy {

class Scene;

// The fleet of "Main": the ships' parent, whose flight plane lies above every repair request of
// the station, the fleet manager with its ship list, and the station's calls into the fleet.
// Call after the station and the menus are made.
void BuildFleet(Scene& scene);

// The templates the fleet is made of: one ship per type and the ship list's row.
std::vector<std::string> MainSceneFleetTemplates();

}  // namespace dy
