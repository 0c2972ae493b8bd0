#pragma once

#include <vector>

#include "platform/store/RecordWriter.h"
#include "rewards/MissionInfo.h"

namespace dy {

// Today's missions: the ordinary ones drawn, then the final one; index = list row.
struct MissionContent {
  std::vector<MissionInfo> todayMissions;

  bool operator==(const MissionContent&) const = default;
};
DY_RECORD(MissionContent, todayMissions)

}  // namespace dy
