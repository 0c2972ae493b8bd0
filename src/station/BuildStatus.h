#pragma once

#include <cstdint>

namespace dy {

// What the player can do next with a building. The build list sorts by these values, so the
// order matters: what can be bought now comes first.
enum class BuildStatus : std::int32_t {
  Upgrade = 0,  // next level unlocked and affordable
  Poor = 1,     // next level unlocked, balance below its price
  Lock = 2,     // next level waits for another building's level
  Done = 3,     // every level built
};

}  // namespace dy
