/*
 * Looks up a mission title's localization term in a fixed table by the enumeration's number, so
 * the two orders must match: Drift, number 2, gives "mission_meteorite".
 */
#include "core/MissionType.h"

#include <array>

namespace dy {

std::string_view MissionTitleTerm(MissionType type) {
  static constexpr std::array<std::string_view, kMissionTypeCount> kTerms{"mission_money",     "mission_build",
                                                                          "mission_meteorite", "mission_materialTank",
                                                                          "mission_fixBuild",  "mission_last"};
  const auto index = static_cast<int>(type);
  if (index < 0 || index >= kMissionTypeCount) return {};
  return kTerms[static_cast<size_t>(index)];
}

}  // namespace dy
