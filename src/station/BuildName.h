#pragma once

#include <cstdint>
#include <string_view>

namespace dy {

// A building's kind: its icon, its name and description, and its template.
enum class BuildName : std::int32_t {
  Connector = 0,
  Converter = 1,
  CrossConnector = 2,
  EggBuilding = 3,
  LongConnector = 4,
  PinkConnector = 5,
  RedHeadConnector = 6,
  Ring = 7,
  RoundBox = 8,
  Satellite = 9,
  SolarEnergy = 10,
  Spring = 11,
  Tarmac = 12,
  SolarSatellite = 13,
  TelescopicSpaceCapsule = 14,
  SpaceStationCore = 15,
  MissileTurret = 16,
  LaserTurret = 17,
};

inline constexpr int kBuildNameCount = 18;

// The enumerator's name ("RoundBox"), which also names the kind's template and icon sprite;
// empty for a value outside the enumeration.
std::string_view BuildNameText(BuildName name);

}  // namespace dy
