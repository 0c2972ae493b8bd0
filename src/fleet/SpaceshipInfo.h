#pragma once

#include <string>

#include "platform/store/RecordWriter.h"
#include "station/SpaceshipType.h"

namespace dy {

// One ship of the catalogue. Building levels name it by `id` to bring it out; `iconUiIndex`
// picks its picture on the unlock page.
struct SpaceshipInfo {
  std::string id;
  SpaceshipType spaceshipType = SpaceshipType::Battleship;
  std::string buildId;
  bool isUnlock = false;
  int iconUiIndex = 0;

  bool operator==(const SpaceshipInfo&) const = default;
};
DY_RECORD(SpaceshipInfo, id, spaceshipType, buildId, isUnlock, iconUiIndex)

}  // namespace dy
