#pragma once

#include <cstdint>
#include <string_view>

namespace dy {

// The kinds of ship. A ship's template is named after its kind ("Battleship", ..., "Ufo").
enum class SpaceshipType : std::int32_t {
  Battleship = 0,
  Fighter = 1,
  Hovership = 2,
  Ufo = 3,
  BigFlyingSaucer = 4,
};

inline constexpr int kSpaceshipTypeCount = 5;

// The enumerator's name, which is also the name of the kind's template and the suffix of its
// icon sprite; empty for a value outside the enumeration.
std::string_view SpaceshipTypeName(SpaceshipType type);

}  // namespace dy
