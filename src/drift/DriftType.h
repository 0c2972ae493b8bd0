#pragma once

#include <cstdint>

namespace dy {

// What a drift object is; MeteoriteStack is the converter's resource block.
enum class DriftType : std::int32_t {
  Meteorite = 0,
  Wreckage = 1,
  MaterialTank = 2,
  MeteoriteStack = 3,
};

}  // namespace dy
