#pragma once

#include <string>

#include "platform/store/RecordWriter.h"
#include "station/BuildName.h"

namespace dy {

// "Building `id` must stand at `unlockLevel` or higher"; `buildType` is that building's kind,
// whose icon a locked row shows. An `id` that names no building of the level sets no condition.
struct BuildUnlockCondition {
  std::string id;
  int unlockLevel = 0;
  BuildName buildType = BuildName::Connector;

  bool operator==(const BuildUnlockCondition&) const = default;
};
DY_RECORD(BuildUnlockCondition, id, unlockLevel, buildType)

}  // namespace dy
