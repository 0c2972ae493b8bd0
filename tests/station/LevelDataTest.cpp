// Checks over the shipped level data: what the station's rules expect of it, and that every
// level can be built to the end whatever order the player buys in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "station/BaseUtils.h"
#include "station/DataAssets.h"

namespace dy {
namespace {

// Sets both the range of the parameterised suite and the loop that compares levels with each
// other.
constexpr int kLevels = 5;
constexpr int kStartMoney = 500;

// Built on first use and then shared, so the tests in one run read each level file once and still
// get their own copies to change.
const DataAssets& Assets() {
  static const DataAssets assets;
  return assets;
}

// A failed load is recorded without stopping, and an empty record is returned, because this also
// runs while the fixture is being constructed.
BuildData Level(int n) {
  std::optional<BuildData> data = Assets().LoadLevel(n);
  if (!data) ADD_FAILURE() << "level " << n << " does not load";
  return data.value_or(BuildData{});
}

// Null doubles as the answer "waits for nothing": a condition with an empty id matches no
// building, since ids are checked to be non-empty.
const BuildInfo* FindBuilding(const BuildData& data, const std::string& id) {
  for (const BuildInfo& b : data.levelBuildData) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// The purchase rules of the station, with money no object: which building levels open up as
// others are bought, and whether a building is ever offered before what it waits for is built.
class PurchaseRun {
 public:
  // Takes its own copy, since buying changes levels and statuses and each buying order must start
  // from the unbuilt data.
  explicit PurchaseRun(BuildData data) : data_(std::move(data)) {}

  // Poor counts as buyable because money is ignored here. The pointers lead into data_ and stay
  // valid across purchases, as Buy changes records but never adds or removes any.
  std::vector<BuildInfo*> Buyable() {
    std::vector<BuildInfo*> out;
    for (BuildInfo& b : data_.levelBuildData) {
      if (b.status == BuildStatus::Upgrade || b.status == BuildStatus::Poor) out.push_back(&b);
    }
    return out;
  }

  // Moves one building up a level, settles its own next status, then unlocks the buildings that
  // list it. Expects a building from Buyable, which has not reached its last level; past that,
  // at() would throw for lack of a condition.
  void Buy(BuildInfo& b) {
    // The current level is the index of the condition for the next one: at level 0 the purchase of
    // level 1 is ruled by entry 0.
    const BuildUnlockCondition& waitsFor = b.unlockCondition.at(static_cast<size_t>(b.curLevel));
    // A purchase made too early is noted and still carried out, so one run can gather several
    // faults.
    if (const BuildInfo* other = Find(waitsFor.id); other != nullptr && other->curLevel < waitsFor.unlockLevel) {
      faults_.push_back(b.id + " level " + std::to_string(b.curLevel + 1) + " was offered before " + other->id +
                        " reached level " + std::to_string(waitsFor.unlockLevel));
    }
    b.curLevel += 1;
    if (b.curLevel >= b.maxLevel) {
      b.status = BuildStatus::Done;
    } else {
      const BuildUnlockCondition& next = b.unlockCondition.at(static_cast<size_t>(b.curLevel));
      const BuildInfo* other = Find(next.id);
      // An id that names no building counts as no condition, so the next level is open straight
      // away.
      if (other != nullptr && other->curLevel < next.unlockLevel)
        b.status = BuildStatus::Lock;
      else
        b.status = BuildStatus::Upgrade;
    }
    for (const BuildUnlockCondition& c : b.nextBuildUnlockCondition) {
      // An entry for level 1 takes effect at level 1 and again at level 2 and above. A dependant
      // that was locked anew in between would be opened by it whatever it now waits for, and
      // buying it would then be recorded as a fault.
      if (b.curLevel < c.unlockLevel) continue;
      for (BuildInfo& dependant : data_.levelBuildData) {
        // Only locked dependants change, so one that is already complete is not put back on offer.
        if (dependant.id == c.id && dependant.status == BuildStatus::Lock) {
          dependant.status = BuildStatus::Upgrade;
          break;
        }
      }
    }
    ++purchases_;
  }

  bool AllDone() const {
    return std::all_of(data_.levelBuildData.begin(), data_.levelBuildData.end(),
                       [](const BuildInfo& b) { return b.status == BuildStatus::Done; });
  }
  std::vector<std::string> Stuck() const {
    std::vector<std::string> out;
    for (const BuildInfo& b : data_.levelBuildData) {
      if (b.status != BuildStatus::Done) out.push_back(b.id + " at level " + std::to_string(b.curLevel));
    }
    return out;
  }
  const std::vector<std::string>& Faults() const { return faults_; }
  int Purchases() const { return purchases_; }

 private:
  BuildInfo* Find(const std::string& id) {
    for (BuildInfo& b : data_.levelBuildData) {
      if (b.id == id) return &b;
    }
    return nullptr;
  }

  BuildData data_;
  std::vector<std::string> faults_;
  int purchases_ = 0;
};

class LevelData : public ::testing::TestWithParam<int> {
 protected:
  // Loaded anew for each test from the level number in the parameter. It is const, so a test that
  // simulates purchases has to copy it.
  const BuildData data_ = Level(GetParam());
};

TEST_P(LevelData, HoldsEightToSixteenBuildingsWithUniqueIdsAndKnownKinds) {
  const auto& buildings = data_.levelBuildData;
  EXPECT_GE(buildings.size(), 8u);
  EXPECT_LE(buildings.size(), 16u);
  std::set<std::string> ids;
  for (const BuildInfo& b : buildings) {
    EXPECT_FALSE(b.id.empty());
    EXPECT_TRUE(ids.insert(b.id).second) << "id " << b.id << " twice";
    EXPECT_FALSE(BuildNameText(b.buildName).empty()) << b.id;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "RoundBox_1" must begin with "RoundBox_".
    EXPECT_EQ(b.id.rfind(std::string(BuildNameText(b.buildName)) + "_", 0), 0u) << b.id << " is named after its kind";
  }
  EXPECT_GT(data_.baseIncome, 0);
}

TEST_P(LevelData, EveryBuildingHasAPriceAndAConditionPerLevelAndStartsSoundAndUnbuilt) {
  for (const BuildInfo& b : data_.levelBuildData) {
    SCOPED_TRACE(b.id);
    EXPECT_GE(b.maxLevel, 1);
    // Prices and conditions are looked up by current level, from 0 to maxLevel - 1, so a shorter
    // list would be read past its end.
    EXPECT_EQ(b.price.size(), static_cast<size_t>(b.maxLevel));
    EXPECT_EQ(b.unlockCondition.size(), static_cast<size_t>(b.maxLevel));
    for (size_t k = 0; k < b.price.size(); ++k) {
      EXPECT_GT(b.price[k], 0);
      if (k > 0) {
        EXPECT_GT(b.price[k], b.price[k - 1]) << "each level costs more than the last";
      }
    }
    EXPECT_GT(b.maxHealth, 0);
    EXPECT_GT(b.curHealth, 0);
    EXPECT_LE(b.curHealth, b.maxHealth);
    EXPECT_EQ(b.curLevel, 0);
    EXPECT_FALSE(b.isNeedFix);
    EXPECT_GE(b.defaultIncome, 0);
    EXPECT_GE(b.upgradeIncome, 0);
  }
}

TEST_P(LevelData, ConditionsNameOtherBuildingsOfTheLevelWithTheirKindAndALevelTheyHave) {
  for (const BuildInfo& b : data_.levelBuildData) {
    // Holds the ids this building has waited for so far, so that a second condition on the same
    // building fails the insert.
    std::set<std::string> waitedFor;
    for (const BuildUnlockCondition& c : b.unlockCondition) {
      SCOPED_TRACE(b.id + " waits for " + c.id);
      if (c.id.empty()) continue;
      const BuildInfo* other = FindBuilding(data_, c.id);
      ASSERT_NE(other, nullptr) << "a condition that names nothing is no condition: leave its id empty";
      EXPECT_NE(other, &b);
      EXPECT_EQ(c.buildType, other->buildName) << "the locked row shows this kind's icon";
      EXPECT_GE(c.unlockLevel, 1);
      EXPECT_LE(c.unlockLevel, other->maxLevel);
      EXPECT_TRUE(waitedFor.insert(c.id).second) << "one building waited for twice";
    }
  }
}

// A building's purchase unlocks every locked dependant it lists once it stands at the listed
// level, whatever that dependant waits for now. So the lists must mirror the conditions, and a
// building waits for one other building at most: a second one could unlock it before its time.
TEST_P(LevelData, UnlockListsMirrorTheConditionsAndNeverUnlockTooEarly) {
  for (const BuildInfo& b : data_.levelBuildData) {
    for (const BuildUnlockCondition& c : b.nextBuildUnlockCondition) {
      SCOPED_TRACE(b.id + " unlocks " + c.id);
      const BuildInfo* dependant = FindBuilding(data_, c.id);
      ASSERT_NE(dependant, nullptr);
      EXPECT_EQ(c.buildType, dependant->buildName);
      // Both the id and the level must agree: an entry for level 2 does not mirror a condition
      // that asks for level 1.
      const bool mirrored = std::any_of(
          dependant->unlockCondition.begin(), dependant->unlockCondition.end(),
          [&](const BuildUnlockCondition& own) { return own.id == b.id && own.unlockLevel == c.unlockLevel; });
      EXPECT_TRUE(mirrored);
    }
  }
  // The first loop went from unlock lists to conditions; this one goes back, so a condition that
  // no list would ever release is caught too.
  for (const BuildInfo& b : data_.levelBuildData) {
    std::vector<const BuildUnlockCondition*> real;
    for (const BuildUnlockCondition& c : b.unlockCondition) {
      if (FindBuilding(data_, c.id) != nullptr) real.push_back(&c);
    }
    for (size_t i = 0; i < real.size(); ++i) {
      const BuildInfo* other = FindBuilding(data_, real[i]->id);
      SCOPED_TRACE(b.id + " waits for " + other->id);
      const auto& list = other->nextBuildUnlockCondition;
      // Exactly one entry is wanted, so a missing entry fails and so does a doubled one.
      EXPECT_EQ(std::count_if(list.begin(), list.end(),
                              [&](const BuildUnlockCondition& c) {
                                return c.id == b.id && c.unlockLevel == real[i]->unlockLevel;
                              }),
                1);
    }
    EXPECT_LE(real.size(), 1u) << b.id;
  }
}

TEST_P(LevelData, StartingStatusesFollowTheFirstConditions) {
  for (const BuildInfo& b : data_.levelBuildData) {
    SCOPED_TRACE(b.id);
    ASSERT_FALSE(b.unlockCondition.empty());
    const bool waits = FindBuilding(data_, b.unlockCondition[0].id) != nullptr;
    if (waits) {
      EXPECT_EQ(b.status, BuildStatus::Lock);
    } else if (GetParam() == 1) {
      // Only level 1 starts with a known balance, so its status can be worked out exactly. On
      // later levels either open status is accepted.
      EXPECT_EQ(b.status, Affordability(b, kStartMoney)) << "what the first run's 500 can buy";
    } else {
      EXPECT_TRUE(b.status == BuildStatus::Upgrade || b.status == BuildStatus::Poor);
    }
  }
}

TEST_P(LevelData, EveryBuildingCanBeBuiltToTheEndInAnyBuyingOrder) {
  // Each purchase adds one level, so a full run takes the sum of the maximum levels: buildings
  // with 3, 2 and 1 levels need 6 purchases.
  const int levels = std::accumulate(data_.levelBuildData.begin(), data_.levelBuildData.end(), 0,
                                     [](int sum, const BuildInfo& b) { return sum + b.maxLevel; });
  // First offered, last offered, and a few shuffled players.
  for (int order = 0; order < 8; ++order) {
    SCOPED_TRACE("buying order " + std::to_string(order));
    PurchaseRun run(data_);
    // Seeding with the order's number makes a shuffled run repeatable, so the order named in a
    // failure can be played again.
    std::mt19937 random(static_cast<unsigned>(order));
    // One purchase beyond the total is allowed before the loop ends, so a run that never completes
    // stops and then fails the count below.
    while (!run.AllDone() && run.Purchases() <= levels) {
      std::vector<BuildInfo*> buyable = run.Buyable();
      // Nothing on offer while something is unfinished means the level is stuck; the check after
      // the loop names the buildings concerned.
      if (buyable.empty()) break;
      size_t pick = 0;
      if (order == 1) pick = buyable.size() - 1;
      if (order >= 2) pick = std::uniform_int_distribution<size_t>(0, buyable.size() - 1)(random);
      run.Buy(*buyable[pick]);
    }
    EXPECT_TRUE(run.AllDone()) << "stuck: " << ::testing::PrintToString(run.Stuck());
    EXPECT_EQ(run.Purchases(), levels);
    EXPECT_TRUE(run.Faults().empty()) << ::testing::PrintToString(run.Faults());
  }
}

TEST_P(LevelData, HasExactlyOneConverter) {
  EXPECT_EQ(std::count_if(data_.levelBuildData.begin(), data_.levelBuildData.end(),
                          [](const BuildInfo& b) { return b.buildName == BuildName::Converter; }),
            1);
}

TEST_P(LevelData, ShipsComeFromSingleLevelBuildings) {
  for (const BuildInfo& b : data_.levelBuildData) {
    SCOPED_TRACE(b.id);
    if (b.isUnlockSpaceship) {
      EXPECT_FALSE(b.unlockSpaceshipId.empty());
      EXPECT_EQ(b.maxLevel, 1) << "every level bought brings out another ship";
    } else {
      EXPECT_TRUE(b.unlockSpaceshipId.empty());
    }
  }
}

TEST_P(LevelData, EveryKindInUseHasItsIcon) {
  const std::optional<IconData> icons = Assets().Load<IconData>("IconData");
  ASSERT_TRUE(icons);
  for (const BuildInfo& b : data_.levelBuildData) {
    const bool listed = std::any_of(icons->builds.begin(), icons->builds.end(),
                                    [&](const BuildIconInfo& e) { return e.buildName == b.buildName; });
    EXPECT_TRUE(listed) << b.id;
    EXPECT_EQ(BaseUtils::GetBuildIcon(&*icons, b.buildName), "Icon_" + std::string(BuildNameText(b.buildName))) << b.id;
  }
}

// Range leaves out its end, so kLevels + 1 gives levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, LevelData, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(LevelDataSet, TheGameHasFiveLevelsInOrder) {
  const std::vector<std::string> names = Assets().LevelNames();
  EXPECT_EQ(names, (std::vector<std::string>{"Level1", "Level2", "Level3", "Level4", "Level5"}));
}

TEST(LevelDataSet, TheFirstPurchaseIsTheRoundBoxTheStartingMoneyCovers) {
  BuildData level1 = Level(1);
  BuildInfo* roundBox = BaseUtils::GetBuildDataInfo(&level1, "RoundBox_1");
  ASSERT_NE(roundBox, nullptr);
  EXPECT_EQ(roundBox->id, "RoundBox_1");
  EXPECT_EQ(roundBox->buildName, BuildName::RoundBox);
  EXPECT_EQ(roundBox->status, BuildStatus::Upgrade);
  EXPECT_EQ(Affordability(*roundBox, kStartMoney), BuildStatus::Upgrade);
  // Looked up by id instead of comparing with an empty string, so the check follows the same rule
  // as the purchase run: no such building, no wait.
  EXPECT_EQ(FindBuilding(level1, roundBox->unlockCondition[0].id), nullptr) << "waits for nothing";
}

TEST(LevelDataSet, LaterLevelsCostMoreAndRaiseTheMultiplierFurther) {
  long long lastTotal = 0;
  int lastIncome = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const BuildData data = Level(n);
    long long total = 0;
    int income = 0;
    for (const BuildInfo& b : data.levelBuildData) {
      // The running total is passed in as the start value, which carries it across buildings and
      // keeps the addition in long long.
      total = std::accumulate(b.price.begin(), b.price.end(), total);
      income += IncomePoints(b, b.maxLevel);
    }
    // After a level costing 1000 in all, the next must cost more than 1500. For level 1 the last
    // total is 0, so it need only cost something.
    EXPECT_GT(total, lastTotal * 3 / 2) << "level " << n;
    EXPECT_GT(income, lastIncome) << "level " << n;
    // The sum of a level's prices must stay below 2147483648, which keeps it within a signed
    // 32-bit integer.
    EXPECT_LT(total, 1LL << 31) << "level " << n;
    lastTotal = total;
    lastIncome = income;
  }
}

TEST(LevelDataSet, EveryKindHasAnIconNamedAfterIt) {
  const std::optional<IconData> icons = Assets().Load<IconData>("IconData");
  ASSERT_TRUE(icons);
  ASSERT_EQ(icons->builds.size(), static_cast<size_t>(kBuildNameCount));
  for (int i = 0; i < kBuildNameCount; ++i) {
    const auto kind = static_cast<BuildName>(i);
    // The entry is taken by the kind's number, so the icon list must be in enum order as well as
    // complete.
    const BuildIconInfo& entry = icons->builds[static_cast<size_t>(i)];
    EXPECT_EQ(entry.buildName, kind);
    EXPECT_EQ(entry.icon, "Icon_" + std::string(BuildNameText(kind)));
  }
}

}  // namespace
}  // namespace dy
