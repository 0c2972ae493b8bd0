#pragma once

#include <string>
#include <vector>

#include "station/BuildData.h"

namespace dy {

// What a level's station record may hold, judged by the level's data asset; and what the data
// asset itself must hold for the station to play.
class StationRecordCheck {
 public:
  // The record of a level as read over a copy of the level's data (`asset`), mended: its buildings
  // are the level's, in the level's order, with the level's balance values (kind, prices, incomes,
  // levels, unlocks, integrity). Only the player's progress comes from the record: `curLevel`
  // within 0..maxLevel, `status` one of its values (Done once every level is built), `curHealth`
  // within 0..maxHealth, `isNeedFix`. Each fault found adds a line to `problems`.
  static void Mend(const BuildData& asset, BuildData& record, std::vector<std::string>& problems);

  // The faults of a level's data asset: ids missing or twice, values outside their enumerations,
  // a price or an unlock condition per level missing, negative prices or incomes, no integrity,
  // unlock conditions naming buildings the level does not have, level counts that do not add up
  // in 32 bits. Empty when the level can be played as authored.
  static std::vector<std::string> CheckAsset(const BuildData& asset);

  // The status the building's progress gives: Done when every level is built, Lock while the next
  // level's condition names a building of `level` that stands below the asked level, else Upgrade
  // (the affordability rule then makes it Poor where the balance falls short).
  static BuildStatus StatusFor(const BuildInfo& info, const BuildData& level);
};

}  // namespace dy
