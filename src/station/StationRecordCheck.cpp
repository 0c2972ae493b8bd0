/*
 * Checks a level's data and brings a player's stored record of that level back in line with it.
 * CheckAsset only reports faults in the data itself. Mend starts from a copy of the level's data
 * and carries over the progress that still fits, so balance values come from the level every time
 * and the stored ones are merely compared for the report. Statuses that cannot be kept are worked
 * out by StatusFor after all levels are settled.
 */
#include "station/StationRecordCheck.h"

#include <cstdint>
#include <limits>
#include <set>

namespace dy {
namespace {

constexpr size_t kIdsShown = 3;

// Takes Upgrade as the lowest status and Done as the highest, so a status added outside that span
// would be refused.
bool StatusInRange(BuildStatus status) {
  const auto v = static_cast<int>(status);
  return v >= static_cast<int>(BuildStatus::Upgrade) && v <= static_cast<int>(BuildStatus::Done);
}

bool KindInRange(BuildName name) {
  const auto v = static_cast<int>(name);
  return v >= 0 && v < kBuildNameCount;
}

bool IncomeTypeInRange(IncomeType type) {
  const auto v = static_cast<int>(type);
  return v >= static_cast<int>(IncomeType::Percentage) && v <= static_cast<int>(IncomeType::Attack);
}

const BuildInfo* FindIn(const BuildData& level, const std::string& id) {
  for (const BuildInfo& info : level.levelBuildData) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

// Keeps a report line short: five ids a to e become "a, b, c and 2 more".
std::string Listed(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size() && i < kIdsShown; ++i) out += (i > 0 ? ", " : "") + ids[i];
  if (ids.size() > kIdsShown) out += " and " + std::to_string(ids.size() - kIdsShown) + " more";
  return out;
}

// The balance values of `stored` that are not the level's.
std::vector<std::string> BalanceDifferences(const BuildInfo& stored, const BuildInfo& asset) {
  // Progress fields (curLevel, status, curHealth, isNeedFix) are left out on purpose, as they may
  // differ. A balance field not listed here would still be mended, but without a word in the
  // report.
  std::vector<std::string> fields;
  const auto note = [&](bool same, const char* field) {
    if (!same) fields.emplace_back(field);
  };
  note(stored.buildName == asset.buildName, "buildName");
  note(stored.price == asset.price, "price");
  note(stored.defaultIncome == asset.defaultIncome, "defaultIncome");
  note(stored.upgradeIncome == asset.upgradeIncome, "upgradeIncome");
  note(stored.incomeType == asset.incomeType, "incomeType");
  note(stored.buildTime == asset.buildTime, "buildTime");
  note(stored.maxLevel == asset.maxLevel, "maxLevel");
  note(stored.nextBuildUnlockCondition == asset.nextBuildUnlockCondition, "nextBuildUnlockCondition");
  note(stored.unlockCondition == asset.unlockCondition, "unlockCondition");
  note(stored.isIncome == asset.isIncome, "isIncome");
  note(stored.isUnlockSpaceship == asset.isUnlockSpaceship, "isUnlockSpaceship");
  note(stored.unlockSpaceshipId == asset.unlockSpaceshipId, "unlockSpaceshipId");
  note(stored.maxHealth == asset.maxHealth, "maxHealth");
  return fields;
}

// The player's progress of one building from `stored` into `out` (the level's copy), where it
// holds; false when the status has to be worked out again.
bool TakeProgress(const BuildInfo& stored, BuildInfo& out, std::vector<std::string>& problems) {
  const std::string at = "levelBuildData " + out.id;
  bool statusKept = true;
  // The bound is the level's maxLevel, not the stored one. If the level now has 3 and the record
  // says 5, the level's own starting curLevel stays in place.
  if (stored.curLevel >= 0 && stored.curLevel <= out.maxLevel) {
    out.curLevel = stored.curLevel;
  } else {
    problems.push_back(at + ".curLevel: " + std::to_string(stored.curLevel) + " is outside 0.." +
                       std::to_string(out.maxLevel));
    statusKept = false;  // it went with a level that is gone
  }
  if (!StatusInRange(stored.status)) {
    problems.push_back(at + ".status: " + std::to_string(static_cast<int>(stored.status)) + " is no status");
    statusKept = false;
  } else if (statusKept) {
    // Reached only when curLevel was accepted, because a status has meaning only together with its
    // level.
    out.status = stored.status;
  }
  // Health stands apart from the status: a bad value leaves the level's own health and does not
  // cause a new status.
  if (stored.curHealth >= 0 && stored.curHealth <= out.maxHealth) {
    out.curHealth = stored.curHealth;
  } else {
    problems.push_back(at + ".curHealth: " + std::to_string(stored.curHealth) + " is outside 0.." +
                       std::to_string(out.maxHealth));
  }
  out.isNeedFix = stored.isNeedFix;
  // A building with every level bought that is not Done could never be finished, nor the level.
  if (statusKept && out.curLevel >= out.maxLevel && out.status != BuildStatus::Done) {
    problems.push_back(at + ".status: every level is built, but it is not Done");
    statusKept = false;
  }
  return statusKept;
}

}  // namespace

BuildStatus StationRecordCheck::StatusFor(const BuildInfo& info, const BuildData& level) {
  if (info.curLevel >= info.maxLevel) return BuildStatus::Done;
  // curLevel is also the index of the next level's condition. A building at level 1 reads
  // unlockCondition[1]; if that asks for another building at level 2 and it stands at 1, the
  // answer is Lock.
  if (info.curLevel >= 0 && static_cast<size_t>(info.curLevel) < info.unlockCondition.size()) {
    const BuildUnlockCondition& condition = info.unlockCondition[static_cast<size_t>(info.curLevel)];
    // A condition whose id matches no building locks nothing.
    if (const BuildInfo* other = FindIn(level, condition.id)) {
      if (other->curLevel < condition.unlockLevel) return BuildStatus::Lock;
    }
  }
  // Money is not looked at here, so the result is never Poor.
  return BuildStatus::Upgrade;
}

void StationRecordCheck::Mend(const BuildData& asset, BuildData& record, std::vector<std::string>& problems) {
  // Whatever is not taken from the record below keeps the level's value, including whole buildings
  // the record lacks.
  BuildData mended = asset;
  const size_t count = asset.levelBuildData.size();
  // Slot k points at the record's entry for the level's building k. The pointers lead into record,
  // so it must stay untouched until the final move.
  std::vector<const BuildInfo*> stored(count, nullptr);
  std::vector<std::string> unknown;
  std::vector<std::string> twice;
  bool reordered = false;
  size_t last = 0;  // the known buildings must come in the level's order; strangers aside
  for (size_t i = 0; i < record.levelBuildData.size(); ++i) {
    const BuildInfo& info = record.levelBuildData[i];
    size_t at = 0;
    while (at < count && asset.levelBuildData[at].id != info.id) ++at;
    if (at == count) {
      unknown.push_back(info.id);
    } else if (stored[at] != nullptr) {
      // The first entry wins; later ones with the same id are reported and dropped.
      twice.push_back(info.id);
    } else {
      stored[at] = &info;
      // For a level ordered A, B, C, a record holding A, C, B gives positions 0, 2, 1, and the
      // step from 2 to 1 sets the flag. Unknown buildings do not move last.
      reordered = reordered || at < last;
      last = at;
    }
  }
  if (!unknown.empty()) {
    problems.push_back("levelBuildData: " + std::to_string(unknown.size()) + " buildings the level does not have (" +
                       Listed(unknown) + ")");
  }
  if (!twice.empty()) problems.push_back("levelBuildData: buildings held twice (" + Listed(twice) + ")");
  if (reordered) problems.push_back("levelBuildData: the buildings are not in the level's order");

  std::vector<std::string> missing;
  // The order within this list does not matter, since StatusFor reads the other buildings' levels
  // and not their statuses.
  std::vector<size_t> restatus;
  for (size_t k = 0; k < count; ++k) {
    BuildInfo& out = mended.levelBuildData[k];
    if (stored[k] == nullptr) {
      missing.push_back(out.id);
      continue;
    }
    if (const auto fields = BalanceDifferences(*stored[k], out); !fields.empty()) {
      std::string list;
      for (const std::string& field : fields) list += (list.empty() ? "" : ", ") + field;
      problems.push_back("levelBuildData " + out.id + ": " + list + " not as the level's data says");
    }
    if (!TakeProgress(*stored[k], out, problems)) restatus.push_back(k);
  }
  if (!missing.empty()) problems.push_back("levelBuildData: buildings of the level missing (" + Listed(missing) + ")");
  // Worked out once every level is in place, as a status depends on the other buildings.
  for (size_t k : restatus) mended.levelBuildData[k].status = StatusFor(mended.levelBuildData[k], mended);

  // Only reported here, as mended already holds the level's baseIncome.
  if (record.baseIncome != asset.baseIncome) {
    problems.push_back("baseIncome: " + std::to_string(record.baseIncome) + " not as the level's data says");
  }
  record = std::move(mended);
}

// Gathers every fault instead of stopping at the first, and changes nothing. An empty result means
// none was found.
std::vector<std::string> StationRecordCheck::CheckAsset(const BuildData& asset) {
  std::vector<std::string> problems;
  if (asset.levelBuildData.empty()) problems.emplace_back("levelBuildData: no buildings");
  if (asset.baseIncome < 0) problems.emplace_back("baseIncome: below 0");
  std::set<std::string> ids;
  // Summed in 64 bits so that the total can pass the int limit and be caught at the end.
  std::int64_t levels = 0;
  for (size_t i = 0; i < asset.levelBuildData.size(); ++i) {
    const BuildInfo& b = asset.levelBuildData[i];
    // Carries the index as well as the id, because the id may be empty or shared.
    const std::string at = "levelBuildData[" + std::to_string(i) + "] " + b.id + ": ";
    const auto fault = [&](const std::string& what) { problems.push_back(at + what); };
    if (b.id.empty()) fault("no id");
    if (!ids.insert(b.id).second) fault("the id is used twice");
    if (!KindInRange(b.buildName)) fault("buildName is no kind");
    if (!StatusInRange(b.status)) fault("status is no status");
    if (!IncomeTypeInRange(b.incomeType)) fault("incomeType is no income type");
    if (b.maxLevel < 1) fault("maxLevel below 1");
    levels += b.maxLevel;
    // A negative maxLevel is raised to 0 before the cast, which would otherwise turn it into a
    // huge count.
    if (b.price.size() != static_cast<size_t>(std::max(b.maxLevel, 0))) fault("not one price per level");
    for (int price : b.price) {
      if (price < 0) {
        fault("a price below 0");
        // One report per building will do, however many prices are negative.
        break;
      }
    }
    if (b.defaultIncome < 0 || b.upgradeIncome < 0) fault("an income below 0");
    if (b.unlockCondition.size() != static_cast<size_t>(std::max(b.maxLevel, 0))) {
      fault("not one unlock condition per level");
    }
    if (b.curLevel < 0 || b.curLevel > b.maxLevel) fault("curLevel outside 0..maxLevel");
    // Both must hold or neither: 3 of 3 levels with Upgrade is a fault, and so is 1 of 3 with
    // Done.
    if ((b.curLevel >= b.maxLevel) != (b.status == BuildStatus::Done)) fault("Done does not match the levels built");
    if (b.maxHealth <= 0) fault("maxHealth not above 0");
    // Stricter than Mend, which accepts a stored health of 0: a level must start its buildings
    // above it.
    if (b.curHealth <= 0 || b.curHealth > b.maxHealth) fault("curHealth outside 1..maxHealth");
    if (b.isUnlockSpaceship && b.unlockSpaceshipId.empty()) fault("unlocks a ship without naming it");
    for (const auto* list : {&b.unlockCondition, &b.nextBuildUnlockCondition}) {
      for (const BuildUnlockCondition& c : *list) {
        // An empty id is allowed and stands for no requirement, but the condition's buildType is
        // still checked.
        if (!c.id.empty() && FindIn(asset, c.id) == nullptr) fault("a condition names " + c.id + ", not of this level");
        if (!KindInRange(c.buildType)) fault("a condition's buildType is no kind");
      }
    }
  }
  if (levels > std::numeric_limits<int>::max()) problems.emplace_back("levelBuildData: more levels than 32 bits count");
  return problems;
}

}  // namespace dy
