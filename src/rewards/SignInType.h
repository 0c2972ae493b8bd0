#pragma once

#include <cstdint>

namespace dy {

// The currency of a sign-in day's reward.
enum class SignInType : std::int32_t {
  Money = 0,
  Diamond = 1,
};

}  // namespace dy
