#pragma once

#include <cstdint>

namespace dy {

// The kinds of timed offer. Only the first two are offered.
enum class RandomEventType : std::int32_t {
  DoubleTime = 0,
  DoubleReward = 1,
  Money = 2,
  Diamond = 3,
};

}  // namespace dy
