#pragma once

#include "platform/calendar/UtcClock.h"

namespace dy {

// A clock that stands still until it is set or moved: the headless host's, so that a run with the
// same script sees the same instants.
class ManualClock final : public UtcClock {
 public:
  explicit ManualClock(DateTime start = DateTime::FromParts(2026, 1, 1).value()) : now_(start) {}

  DateTime Now() const override { return now_; }
  void Set(DateTime instant);
  // Moves by `seconds`, negative allowed. Parts of a tick are carried to the next move, so
  // sixty moves of 1/60 s add up to one second exactly.
  void Advance(double seconds);
  void Advance(TimeSpan span);

 private:
  DateTime now_;
  double carriedTicks_ = 0.0;
};

}  // namespace dy
