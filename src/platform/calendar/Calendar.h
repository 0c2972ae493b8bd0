#pragma once

#include <memory>

#include "platform/calendar/DateTime.h"
#include "platform/calendar/ManualClock.h"
#include "platform/calendar/TimeSpan.h"
#include "platform/calendar/UtcClock.h"

namespace dy {

// The game's one source of the current UTC instant. It runs on the device's clock unless a host
// gives it another (the headless host uses a manual clock and moves it by each frame's time).
class Calendar {
 public:
  Calendar();
  // A null clock means the device's clock.
  explicit Calendar(std::unique_ptr<UtcClock> clock);

  DateTime UtcNow() const { return clock_->Now(); }

  void SetClock(std::unique_ptr<UtcClock> clock);
  // Switches to a manual clock standing at `start` and returns it for the host to drive.
  ManualClock& UseManualClock(DateTime start);
  // The manual clock in use, or null while another clock runs.
  ManualClock* GetManualClock() const { return manual_; }

  // Called once per frame with the frame's real time: a manual clock moves by it, so the game's
  // UTC instant keeps pace with the frames; other clocks keep their own time.
  void AdvanceFrame(float realSeconds);

 private:
  std::unique_ptr<UtcClock> clock_;
  ManualClock* manual_ = nullptr;
};

}  // namespace dy
