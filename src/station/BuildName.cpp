/*
 * Turns a building kind into its name by using the enum's number as an index into a fixed table.
 */
#include "station/BuildName.h"

#include <array>

namespace dy {

std::string_view BuildNameText(BuildName name) {
  // The order must follow the enum values: RoundBox is 8 and stands at index 8.
  static constexpr std::array<std::string_view, kBuildNameCount> kNames{
      "Connector",        "Converter",        "CrossConnector", "EggBuilding",    "LongConnector",
      "PinkConnector",    "RedHeadConnector", "Ring",           "RoundBox",       "Satellite",
      "SolarEnergy",      "Spring",           "Tarmac",         "SolarSatellite", "TelescopicSpaceCapsule",
      "SpaceStationCore", "MissileTurret",    "LaserTurret"};
  const auto index = static_cast<int>(name);
  // A number cast to BuildName can lie outside the table.
  if (index < 0 || index >= kBuildNameCount) return {};
  return kNames[static_cast<size_t>(index)];
}

}  // namespace dy
