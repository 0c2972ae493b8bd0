/*
 * Holds the current clock together with a typed pointer to the same object when that clock is
 * manual; SetClock replaces both, so a reference from UseManualClock is good only until the next
 * SetClock.
 */
#include "platform/calendar/Calendar.h"

#include "platform/calendar/SystemClock.h"

namespace dy {

Calendar::Calendar() : Calendar(nullptr) {}

Calendar::Calendar(std::unique_ptr<UtcClock> clock) { SetClock(std::move(clock)); }

void Calendar::SetClock(std::unique_ptr<UtcClock> clock) {
  if (!clock) clock = std::make_unique<SystemClock>();
  manual_ = dynamic_cast<ManualClock*>(clock.get());
  clock_ = std::move(clock);
}

ManualClock& Calendar::UseManualClock(DateTime start) {
  auto clock = std::make_unique<ManualClock>(start);
  ManualClock& manual = *clock;
  SetClock(std::move(clock));
  return manual;
}

void Calendar::AdvanceFrame(float realSeconds) {
  if (manual_ != nullptr) manual_->Advance(static_cast<double>(realSeconds));
}

}  // namespace dy
