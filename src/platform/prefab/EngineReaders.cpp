/*
 * Registers the component readers of the render, physics, audio and UI groups on one library.
 */
#include "platform/prefab/EngineReaders.h"

#include "platform/prefab/PrefabLibrary.h"

namespace dy {

void RegisterEngineComponents(PrefabLibrary& library) {
  RegisterRenderReaders(library);
  RegisterPhysicsReaders(library);
  RegisterAudioReaders(library);
  RegisterUiReaders(library);
}

}  // namespace dy
