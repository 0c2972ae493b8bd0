#pragma once

#include <string>
#include <vector>

#include "fleet/SpaceshipData.h"

namespace dy {

// What the fleet record may hold, judged by the ship catalogue; and what the catalogue itself must
// hold for the fleet to play.
class FleetRecordCheck {
 public:
  // The fleet record as read over a copy of the catalogue, mended: its ships are the catalogue's,
  // in its order, with its values; only whether each ship is unlocked comes from the record, and a
  // ship the catalogue starts unlocked stays so (without it the fleet could have no ship at all).
  // Each fault found adds a line to `problems`.
  static void Mend(const SpaceshipData& catalogue, SpaceshipData& record, std::vector<std::string>& problems);

  // The faults of the catalogue: ids missing or twice, kinds outside the enumeration, no ship that
  // starts unlocked.
  static std::vector<std::string> CheckCatalogue(const SpaceshipData& catalogue);
};

}  // namespace dy
