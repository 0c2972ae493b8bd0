/*
 * Looks a ship kind up in a table that must follow the enum's order: 3 gives "Ufo", while -1 or 5
 * gives an empty view.
 */
#include "station/SpaceshipType.h"

#include <array>

namespace dy {

std::string_view SpaceshipTypeName(SpaceshipType type) {
  static constexpr std::array<std::string_view, kSpaceshipTypeCount> kNames{"Battleship", "Fighter", "Hovership", "Ufo",
                                                                            "BigFlyingSaucer"};
  const auto index = static_cast<int>(type);
  if (index < 0 || index >= kSpaceshipTypeCount) return {};
  return kNames[static_cast<size_t>(index)];
}

}  // namespace dy
