#pragma once

#include <string>
#include <vector>

namespace dy {

class Scene;

// The templates the drift field is made of.
std::vector<std::string> MainSceneDriftTemplates();

// The drift field of "Main": the spawner with its templates and the material tank page, the
// station's and the ships' calls into it, and its calls into the menus and the tutorial.
// Call after the station, the menus and the fleet are made.
void BuildDrift(Scene& scene);

}  // namespace dy
