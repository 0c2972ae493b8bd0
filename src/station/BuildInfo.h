#pragma once

#include <string>
#include <vector>

#include "platform/store/RecordWriter.h"
#include "station/BuildName.h"
#include "station/BuildStatus.h"
#include "station/BuildUnlockCondition.h"
#include "station/IncomeType.h"

namespace dy {

// One building of a level: its kind, how far it is built, what each level costs and earns, what
// it waits for and unlocks, and how sound it is. The station record holds one per building and
// every part of the station works on those objects.
struct BuildInfo {
  std::string id;
  BuildName buildName = BuildName::Connector;
  BuildStatus status = BuildStatus::Upgrade;
  // price[k]: the money for level k + 1 while the building stands at level k.
  std::vector<int> price;
  int defaultIncome = 0;
  int upgradeIncome = 0;
  IncomeType incomeType = IncomeType::Percentage;
  float buildTime = 0.0f;
  int curLevel = 0;
  int maxLevel = 0;
  // The buildings this one unlocks, each from the level `unlockLevel` of this building on.
  std::vector<BuildUnlockCondition> nextBuildUnlockCondition;
  // unlockCondition[k]: what level k + 1 of this building waits for.
  std::vector<BuildUnlockCondition> unlockCondition;
  bool isIncome = false;
  bool isUnlockSpaceship = false;
  std::string unlockSpaceshipId;
  bool isNeedFix = false;
  int maxHealth = 0;
  int curHealth = 0;

  bool operator==(const BuildInfo&) const = default;
};
DY_RECORD(BuildInfo, id, buildName, status, price, defaultIncome, upgradeIncome, incomeType, buildTime, curLevel,
          maxLevel, nextBuildUnlockCondition, unlockCondition, isIncome, isUnlockSpaceship, unlockSpaceshipId,
          isNeedFix, maxHealth, curHealth)

// Income points of the building at `level`, in hundredths of the multiplier: 0 unbuilt,
// defaultIncome at level 1, and upgradeIncome more for each level above.
int IncomePoints(const BuildInfo& info, int level);

// The price of the building's next level; nullptr when it has none (fully built, or a price
// list shorter than its levels).
const int* NextPrice(const BuildInfo& info);

// The affordability rule: Poor when `money` is below the next level's price, else Upgrade. A
// building without a next price cannot be bought, so it is Poor.
BuildStatus Affordability(const BuildInfo& info, int money);

// Applies the rule to a building that is Upgrade or Poor; Lock and Done are left as they are.
void ApplyAffordability(BuildInfo& info, int money);

// The condition the building's next level waits for; nullptr when it has none (fully built, or a
// condition list shorter than the levels).
const BuildUnlockCondition* NextUnlockCondition(const BuildInfo& info);

}  // namespace dy
