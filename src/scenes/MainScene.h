#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.h"

namespace dy {

class PrefabLibrary;

// The steps that build "Main", one per frame in a background load: the camera rig with the camera
// manager, sky and light, the level's parent, the recycle point, the screen UI, the sound and the
// settings, then the station and the menus wired to them. The managers wake in that order when the scene activates.
std::vector<SceneStep> MainSceneSteps();

// The templates "Main" is made of for level n.
std::vector<std::string> MainSceneTemplates(int level);

// The number of levels the game has: the station models that follow on from "levels/Level1"
// (at least 1).
int MainSceneLevelCount(const PrefabLibrary& library);

// Names the game behaviours that the Main scene's templates carry (the building controllers, the
// canvas fitting, floating panels), so the library can read them.
// Call before PrefabLibrary::Load.
void RegisterMainSceneComponents(PrefabLibrary& library);

}  // namespace dy
