#pragma once

#include "core/AssetType.h"
#include "platform/store/RecordWriter.h"

namespace dy {

// What receiving a mission pays.
struct MissionReward {
  AssetType assetType = AssetType::Money;
  int rewardNum = 0;

  bool operator==(const MissionReward&) const = default;
};
DY_RECORD(MissionReward, assetType, rewardNum)

}  // namespace dy
