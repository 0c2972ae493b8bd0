/*
 * Reads the system clock, floors it to 100 ns ticks and shifts it from the Unix epoch to year 1.
 */
#include "platform/calendar/SystemClock.h"

#include <chrono>

namespace dy {

DateTime SystemClock::Now() const {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime::FromTicks(DateTime::kUnixEpochTicks + sinceEpoch.count());
}

}  // namespace dy
