#pragma once

namespace dy {

class PrefabLibrary;

// The engine's component readers, by facility (RegisterEngineComponents calls them all).
void RegisterRenderReaders(PrefabLibrary& library);
void RegisterPhysicsReaders(PrefabLibrary& library);
void RegisterAudioReaders(PrefabLibrary& library);
void RegisterUiReaders(PrefabLibrary& library);

}  // namespace dy
