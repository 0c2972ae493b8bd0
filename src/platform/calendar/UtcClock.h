#pragma once

#include "platform/calendar/DateTime.h"

namespace dy {

// Where the current UTC instant comes from: the device's clock, or one a host drives.
class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual DateTime Now() const = 0;
};

}  // namespace dy
