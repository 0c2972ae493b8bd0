#pragma once

#include <vector>

#include "fleet/SpaceshipInfo.h"
#include "platform/store/RecordWriter.h"

namespace dy {

// The ship catalogue, and the fleet record saved over it: which ships exist and which are in
// the fleet. The order is the ship list's first order and the index into the ship icons.
struct SpaceshipData {
  std::vector<SpaceshipInfo> list;

  bool operator==(const SpaceshipData&) const = default;
};
DY_RECORD(SpaceshipData, list)

}  // namespace dy
