#pragma once

namespace dy {

class PrefabLibrary;

// Lets templates carry the station's behaviours:
//   { "type": "BuildController", "id": "RoundBox_1", "direction": "Left" }
// `id` is required and not empty; `direction` is "Left", "Right", "Top" or "Down" (or 0 to 3),
// Left when left out.
void RegisterStationPrefabComponents(PrefabLibrary& library);

}  // namespace dy
