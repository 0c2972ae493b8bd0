/*
 * Finds records and icons by walking a list from its front and falling back to the first entry, so
 * an unknown id or kind still yields an entry while the list has one. Localization terms join a
 * prefix to a suffix picked by the kind's integer value. The name and description terms of a kind
 * draw on one suffix table, so changing a suffix changes both.
 */
#include "station/BaseUtils.h"

#include <array>

#include "station/BuildingsManager.h"

namespace dy {
namespace {

// The terms differ from the enumerator names in their first letter (and "UFO"), so they are
// spelled out rather than derived.
constexpr std::array<std::string_view, kBuildNameCount> kBuildTermSuffix{
    "connector",        "converter",        "crossConnector", "eggBuilding",    "longConnector",
    "pinkConnector",    "redHeadConnector", "ring",           "roundBox",       "satellite",
    "solarEnergy",      "spring",           "tarmac",         "solarSatellite", "telescopicSpaceCapsule",
    "spaceStationCore", "missileTurret",    "laserTurret"};

// Indexed by the enumerator's value, so the order must follow the enumeration: value 3 gives
// "UFO". A raised count without a new suffix would still compile and leave an empty last entry.
constexpr std::array<std::string_view, kSpaceshipTypeCount> kShipTermSuffix{"battleship", "fighter", "hovership", "UFO",
                                                                            "bigFlyingSaucer"};

template <size_t N>
std::string Term(std::string_view prefix, const std::array<std::string_view, N>& suffixes, int index) {
  // Checked before the cast to size_t, which would turn a negative index into a huge one.
  if (index < 0 || index >= static_cast<int>(N)) return {};
  std::string term(prefix);
  term += suffixes[static_cast<size_t>(index)];
  return term;
}

}  // namespace

BuildInfo* BaseUtils::GetBuildDataInfo(std::string_view buildId) {
  BuildingsManager* station = BuildingsManager::Instance();
  return GetBuildDataInfo(station != nullptr ? &station->buildData : nullptr, buildId);
}

// The result points into the vector, so it holds only until the list is reallocated.
BuildInfo* BaseUtils::GetBuildDataInfo(BuildData* station, std::string_view buildId) {
  if (station == nullptr || station->levelBuildData.empty()) return nullptr;
  for (BuildInfo& info : station->levelBuildData) {
    if (info.id == buildId) return &info;
  }
  return &station->levelBuildData.front();
}

std::string BaseUtils::GetBuildIcon(const IconData* icons, BuildName buildName) {
  if (icons == nullptr || icons->builds.empty()) return {};
  for (const BuildIconInfo& entry : icons->builds) {
    if (entry.buildName == buildName) return entry.icon;
  }
  return icons->builds.front().icon;
}

std::string BaseUtils::GetBuildName(BuildName buildName) {
  return Term("build_name_", kBuildTermSuffix, static_cast<int>(buildName));
}

std::string BaseUtils::GetBuildDescribe(BuildName buildName) {
  return Term("build_describe_", kBuildTermSuffix, static_cast<int>(buildName));
}

std::string BaseUtils::GetSpaceshipName(SpaceshipType type) {
  return Term("spaceship_name_", kShipTermSuffix, static_cast<int>(type));
}

std::string BaseUtils::GetSpaceshipDescribe(SpaceshipType type) {
  return Term("spaceship_describe_", kShipTermSuffix, static_cast<int>(type));
}

}  // namespace dy
