/*
 * Keeps an instant that stands still between calls to Set and Advance.
 */
#include "platform/calendar/ManualClock.h"

#include <cmath>

namespace dy {

void ManualClock::Set(DateTime instant) {
  now_ = instant;
  carriedTicks_ = 0.0;
}

void ManualClock::Advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  const double ticks = seconds * static_cast<double>(TimeSpan::kTicksPerSecond) + carriedTicks_;
  // A move of 1/60 s is 166,666.67 ticks: the first takes 166,667 and carries about -0.33 into the
  // next.
  const double whole = std::round(ticks);
  carriedTicks_ = ticks - whole;
  // Beyond a 10 000-year range the calendar clamps anyway.
  constexpr double kLimit = 4.0e18;
  const double bounded = whole > kLimit ? kLimit : whole < -kLimit ? -kLimit : whole;
  now_ = now_.AddTicks(static_cast<std::int64_t>(bounded));
}

void ManualClock::Advance(TimeSpan span) { now_ = now_.Add(span); }

}  // namespace dy
