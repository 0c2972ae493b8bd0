/*
 * Connects the component names used in prefab data with the drift behaviours and fills their
 * authored fields. Registration hands the library one reader per type, and a reader receives the
 * component together with its fields. Optional fields fall back to defaults, while values the
 * behaviour cannot work with are reported through Fail.
 */
#include "drift/DriftPrefabComponents.h"

#include <string>

#include "drift/ConverterController.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "drift/MeteoriteStackController.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy {
namespace {

// What the object is before it is first started; a resource block, never started, keeps it.
void ReadDriftController(DriftController& drift, const PrefabFields& fields) {
  drift.driftType = fields.Enum<DriftType>("driftType",
                                           {{"Meteorite", DriftType::Meteorite},
                                            {"Wreckage", DriftType::Wreckage},
                                            {"MaterialTank", DriftType::MaterialTank},
                                            {"MeteoriteStack", DriftType::MeteoriteStack}},
                                           DriftType::Meteorite);
}

void ReadDriftFlash(DriftFlash& flash, const PrefabFields& fields) {
  flash.emissionColorBrightTime = fields.Get<float>("emissionColorBrightTime", 1.0f);
  flash.emissionColorDarkTime = fields.Get<float>("emissionColorDarkTime", 0.5f);
  // Checked after defaults are applied: a bright time of 0.4 with the dark time left out fails,
  // since 0.5 is not below it. Written as a negated comparison, it also rejects equal times and
  // NaN.
  if (!(flash.emissionColorDarkTime < flash.emissionColorBrightTime)) {
    // Otherwise the pulse never turns round and the grey runs away.
    fields.Fail("emissionColorDarkTime", "must be below emissionColorBrightTime");
  }
}

void ReadConverter(ConverterController& converter, const PrefabFields& fields) {
  converter.resourceTemplateName = fields.Require<std::string>("resourceTemplate");
  // A name that is present but empty is refused too. The name is only stored here, not looked up.
  if (converter.resourceTemplateName.empty()) fields.Fail("resourceTemplate", "a converter needs its block template");
}

}  // namespace

void RegisterDriftPrefabComponents(PrefabLibrary& library) {
  library.RegisterComponent<DriftController>("DriftController", ReadDriftController);
  library.RegisterComponent<DriftFlash>("DriftFlash", ReadDriftFlash);
  // Nothing to read: the block's converter is set at run time through SetParentConverter.
  library.RegisterComponent<MeteoriteStackController>("MeteoriteStackController",
                                                      [](MeteoriteStackController&, const PrefabFields&) {});
  library.RegisterComponent<ConverterController>("ConverterController", ReadConverter);
}

}  // namespace dy
