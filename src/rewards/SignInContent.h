#pragma once

#include <string>

#include "platform/store/RecordWriter.h"

namespace dy {

// The sign-in calendar's state: the UTC date of the last claim ("yyyyMMdd") and the claims of
// the current cycle (0 to 7), which is also the slot to claim next.
struct SignInContent {
  std::string signInTime;
  int cumulativeNum = 0;

  bool operator==(const SignInContent&) const = default;
};
DY_RECORD(SignInContent, signInTime, cumulativeNum)

}  // namespace dy
