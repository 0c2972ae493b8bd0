#pragma once

#include <vector>

#include "platform/store/RecordWriter.h"
#include "station/BuildInfo.h"

namespace dy {

// A level's station: its buildings, in build-list and search order, and the base of the
// offline revenue and the material-tank reward.
struct BuildData {
  std::vector<BuildInfo> levelBuildData;
  int baseIncome = 100;

  bool operator==(const BuildData&) const = default;
};
DY_RECORD(BuildData, levelBuildData, baseIncome)

}  // namespace dy
