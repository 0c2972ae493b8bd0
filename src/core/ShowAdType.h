#pragma once

#include <cstdint>

namespace dy {

// The purpose of a rewarded ad: who asked for it and gets the reward when it has been watched.
enum class ShowAdType : std::int32_t {
  OfflineRevenue = 0,
  Mission = 1,
  TimeTravel = 2,
  DoubleReward = 3,
  Drift = 4,
};

inline const char* ShowAdTypeName(ShowAdType type) {
  switch (type) {
    case ShowAdType::OfflineRevenue:
      return "OfflineRevenue";
    case ShowAdType::Mission:
      return "Mission";
    case ShowAdType::TimeTravel:
      return "TimeTravel";
    case ShowAdType::DoubleReward:
      return "DoubleReward";
    case ShowAdType::Drift:
      return "Drift";
  }
  return "Unknown";
}

}  // namespace dy
