#pragma once

namespace dy {

class PrefabLibrary;

// Names the list layout components ("VerticalLayoutGroup", "ContentSizeFitter") so templates can
// carry them. Call before PrefabLibrary::Load.
void RegisterMenuPrefabComponents(PrefabLibrary& library);

}  // namespace dy
