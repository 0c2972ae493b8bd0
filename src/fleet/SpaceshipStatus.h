#pragma once

#include <cstdint>
#include <string_view>

namespace dy {

// What a ship is doing. The values are stable: the state dump and the orders carry them.
enum class SpaceshipStatus : std::int32_t {
  Patrol = 0,          // no order: flies between random points around the station
  GotoBuild = 1,       // a build order has started; the next frame picks the pick-up point
  Build = 2,           // flying to the pick-up point beside the new model
  BuildDone = 3,       // bringing the new model back to its building, beam drawn
  GotoCollection = 4,  // chasing a drift object
  Collecting = 5,      // at the object; the next arrival pulls it in
  Back = 6,            // carrying the object to its drop point
  Standby = 7,         // the order's work is over; the next arrival closes it
  GotoFix = 8,         // flying to a building's repair request
  Fix = 9,             // at the repair request; the next arrival starts the repair
  Sail = 10,           // flying to the next level's point
};

inline constexpr int kSpaceshipStatusCount = 11;

// The enumerator's name; empty for a value outside the enumeration.
std::string_view SpaceshipStatusName(SpaceshipStatus status);

}  // namespace dy
