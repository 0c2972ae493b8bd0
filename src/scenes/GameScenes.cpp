/*
 * Registers Loading as a single build step and Main as the list of steps from MainSceneSteps.
 */
#include "scenes/GameScenes.h"

#include "platform/scene/SceneManager.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainScene.h"

namespace dy {

void RegisterGameScenes(SceneManager& scenes) {
  scenes.Register(kBootScene, {BuildLoadingScene});
  scenes.Register(kMainScene, MainSceneSteps());
}

}  // namespace dy
