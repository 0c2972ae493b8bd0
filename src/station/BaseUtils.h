#pragma once

#include <string>
#include <string_view>

#include "station/SpaceshipType.h"
#include "station/BuildData.h"
#include "station/BuildName.h"
#include "station/IconData.h"

namespace dy {

// Lookups shared by the station, the fleet and the drift field: a building's record by id, a
// kind's icon, and the localization terms of building and ship kinds (the callers translate).
//
// The record lookup reads the current station record and the icon lookup the icon data; their
// owners (the station manager and the camera manager) bind them while they live and unbind them
// (nullptr) when they go. Unbound lookups answer as an empty list does.
class BaseUtils {
 public:
  static constexpr int DriftLayer = 8;
  static constexpr int MeteoriteIncome = 250;
  static constexpr int WreckageIncome = 500;

  static void Bind(BuildData* station, const IconData* icons);
  static void BindStation(BuildData* station) { station_ = station; }
  static void BindIcons(const IconData* icons) { icons_ = icons; }
  static BuildData* GetBoundStation() { return station_; }
  static const IconData* GetBoundIcons() { return icons_; }

  // The first record with exactly this id; the level's first record when none has it; nullptr
  // only when no station is bound or it has no buildings.
  static BuildInfo* GetBuildDataInfo(std::string_view buildId);
  // The sprite name of the first icon entry of this kind; the first entry's when none matches;
  // empty when no icon data is bound or it has no entries.
  static std::string GetBuildIcon(BuildName buildName);

  // Localization terms; empty for a value outside the enumeration.
  static std::string GetBuildName(BuildName buildName);
  static std::string GetBuildDescribe(BuildName buildName);
  static std::string GetSpaceshipName(SpaceshipType type);
  static std::string GetSpaceshipDescribe(SpaceshipType type);

 private:
  inline static BuildData* station_ = nullptr;
  inline static const IconData* icons_ = nullptr;
};

}  // namespace dy
