#pragma once

#include <cstdint>

namespace dy {

// The currency of a reward.
enum class AssetType : std::int32_t {
  Money = 0,
  Diamond = 1,
};

}  // namespace dy
