#pragma once

#include <string>
#include <vector>

#include "platform/store/RecordWriter.h"
#include "station/BuildIconInfo.h"

namespace dy {

// The icons of the building kinds, and of the ships: spaceShips[n] (a sprite name) belongs to
// the n-th record of the ship catalogue.
struct IconData {
  std::vector<BuildIconInfo> builds;
  std::vector<std::string> spaceShips;

  bool operator==(const IconData&) const = default;
};
DY_RECORD(IconData, builds, spaceShips)

}  // namespace dy
