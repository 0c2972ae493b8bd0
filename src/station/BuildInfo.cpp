/*
 * Derives income, next price, unlock condition and affordability from a building's record. Prices
 * and conditions are indexed by the current level, so entry 0 belongs to the first purchase.
 */
#include "station/BuildInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dy {

// With a default of 100 and 20 per upgrade, level 3 gives 100 + 2 * 20 = 140.
int IncomePoints(const BuildInfo& info, int level) {
  if (level <= 0) return 0;
  // Wide arithmetic: a damaged save may hold a level or income far out of the authored range.
  const std::int64_t points =
      static_cast<std::int64_t>(info.defaultIncome) + static_cast<std::int64_t>(level - 1) * info.upgradeIncome;
  return static_cast<int>(
      std::clamp<std::int64_t>(points, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// With three prices, level 2 yields the last and level 3 null.
const int* NextPrice(const BuildInfo& info) {
  if (info.curLevel < 0 || static_cast<size_t>(info.curLevel) >= info.price.size()) return nullptr;
  return &info.price[static_cast<size_t>(info.curLevel)];
}

BuildStatus Affordability(const BuildInfo& info, int money) {
  const int* price = NextPrice(info);
  // Money equal to the price is enough; a building without a next price counts as Poor.
  if (price == nullptr || money < *price) return BuildStatus::Poor;
  return BuildStatus::Upgrade;
}

void ApplyAffordability(BuildInfo& info, int money) {
  // Done and Lock do not depend on money and stay.
  if (info.status != BuildStatus::Upgrade && info.status != BuildStatus::Poor) return;
  info.status = Affordability(info, money);
}

const BuildUnlockCondition* NextUnlockCondition(const BuildInfo& info) {
  if (info.curLevel < 0 || static_cast<size_t>(info.curLevel) >= info.unlockCondition.size()) return nullptr;
  return &info.unlockCondition[static_cast<size_t>(info.curLevel)];
}

}  // namespace dy
