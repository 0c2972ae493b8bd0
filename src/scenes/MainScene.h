#pragma once

#include <vector>

#include "platform/scene/SceneManager.h"

namespace dy {

// The steps that build "Main", one per frame in a background load.
std::vector<SceneStep> MainSceneSteps();

}  // namespace dy
