#pragma once

#include "platform/calendar/UtcClock.h"

namespace dy {

// The device's wall clock. It may jump either way when the player sets the device's time.
class SystemClock final : public UtcClock {
 public:
  DateTime Now() const override;
};

}  // namespace dy
