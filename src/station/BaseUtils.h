#pragma once

#include <string>
#include <string_view>

#include "station/BuildData.h"
#include "station/BuildName.h"
#include "station/IconData.h"
#include "station/SpaceshipType.h"

namespace dy {

// Lookups shared by the station, the fleet and the drift field: a building's record by id, a
// kind's icon, and the localization terms of building and ship kinds (the callers translate).
//
// The record lookup reads the station manager's current record unless it is given one; the icon
// lookup reads the icon data it is given (the camera manager's, reached through IconPort). A
// missing station or icon table answers as an empty list does.
class BaseUtils {
 public:
  static constexpr int DriftLayer = 8;
  static constexpr int MeteoriteIncome = 250;
  static constexpr int WreckageIncome = 500;

  // The first record with exactly this id; the level's first record when none has it; nullptr
  // only when no station is bound or it has no buildings.
  static BuildInfo* GetBuildDataInfo(std::string_view buildId);
  static BuildInfo* GetBuildDataInfo(BuildData* station, std::string_view buildId);
  // The sprite name of the first icon entry of this kind; the first entry's when none matches;
  // empty when no icon data is bound or it has no entries.
  static std::string GetBuildIcon(const IconData* icons, BuildName buildName);

  // Localization terms; empty for a value outside the enumeration.
  static std::string GetBuildName(BuildName buildName);
  static std::string GetBuildDescribe(BuildName buildName);
  static std::string GetSpaceshipName(SpaceshipType type);
  static std::string GetSpaceshipDescribe(SpaceshipType type);
};

}  // namespace dy
