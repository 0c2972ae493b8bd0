#pragma once

#include <cstdint>

namespace dy {

// A side of the station: where a drift object enters, and where a ship picks up a building's
// new level.
enum class Direction : std::int32_t {
  Left = 0,
  Right = 1,
  Top = 2,
  Down = 3,
};

}  // namespace dy
