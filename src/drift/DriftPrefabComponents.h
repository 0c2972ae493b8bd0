#pragma once

namespace dy {

class PrefabLibrary;

// Lets drift templates and the converter's level models carry their behaviour:
//   { "type": "DriftController", "driftType": "Wreckage" }  (Meteorite when left out)
//   { "type": "DriftFlash", "emissionColorBrightTime": 1, "emissionColorDarkTime": 0.5 }
//     (every mesh of the object flashes)
//   { "type": "MeteoriteStackController" }
//   { "type": "ConverterController", "resourceTemplate": "drift/ResourceBlock" }
void RegisterDriftPrefabComponents(PrefabLibrary& library);

}  // namespace dy
