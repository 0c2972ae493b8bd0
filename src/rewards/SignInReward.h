#pragma once

#include "platform/store/RecordWriter.h"
#include "rewards/SignInType.h"

namespace dy {

// The reward of one day of the seven-day calendar.
struct SignInReward {
  SignInType type = SignInType::Money;
  int rewardNum = 0;

  bool operator==(const SignInReward&) const = default;
};
DY_RECORD(SignInReward, type, rewardNum)

}  // namespace dy
