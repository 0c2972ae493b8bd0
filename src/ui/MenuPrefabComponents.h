#pragma once

namespace dy {

class PrefabLibrary;

// Names the list layout components ("VerticalLayoutGroup", "ContentSizeFitter") and the audio
// manager ("AudioManager", with its sources and clips) so templates can carry them. Call before
// PrefabLibrary::Load.
void RegisterMenuPrefabComponents(PrefabLibrary& library);

}  // namespace dy
