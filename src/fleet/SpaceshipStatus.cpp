/*
 * Turns a status into its name by position, so the table must keep the order of the enum's values.
 */
#include "fleet/SpaceshipStatus.h"

#include <array>

namespace dy {

std::string_view SpaceshipStatusName(SpaceshipStatus status) {
  static constexpr std::array<std::string_view, kSpaceshipStatusCount> kNames{
      "Patrol",  "GotoBuild", "Build", "BuildDone", "GotoCollection", "Collecting", "Back",
      "Standby", "GotoFix",   "Fix",   "Sail"};
  const auto index = static_cast<int>(status);
  // Checked while still signed, so -1 is refused as well as 11.
  if (index < 0 || index >= kSpaceshipStatusCount) return {};
  return kNames[static_cast<size_t>(index)];
}

}  // namespace dy
