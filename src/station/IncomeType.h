#pragma once

#include <cstdint>

namespace dy {

// The unit shown after a building's income text; only Percentage shows one ("%"). Every type
// adds to the multiplier the same way.
enum class IncomeType : std::int32_t {
  Percentage = 0,
  Number = 1,
  Time = 2,
  Attack = 3,
};

}  // namespace dy
