#pragma once

#include <cstdint>
#include <string_view>

namespace dy {

// What a daily mission counts. Last is the day's final mission, which counts the others
// received.
enum class MissionType : std::int32_t {
  Money = 0,
  Build = 1,
  Drift = 2,
  MaterialTank = 3,
  FixBuild = 4,
  Last = 5,
};

inline constexpr int kMissionTypeCount = 6;

// The localization term of the mission's title ("mission_money", ...; the ordinary missions'
// texts take the target as "{0}"); empty for a value outside the enumeration.
std::string_view MissionTitleTerm(MissionType type);

}  // namespace dy
