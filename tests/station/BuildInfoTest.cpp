/*
 * Checks the plain functions that work on one building record, with no station or scene around
 * them. IncomePoints turns a level into income, NextPrice finds what the next level costs,
 * Affordability compares that price with a balance, and ApplyAffordability writes the outcome back
 * into the record's status.
 */
#include "station/BuildInfo.h"

#include <gtest/gtest.h>

#include <climits>

namespace dy {
namespace {

TEST(IncomePoints, LevelsAddTheUpgradeIncomeAboveTheFirst) {
  // Level 3 gives 10 + 2 * 5 = 20, while level 0 and negative levels give 0 and not a negative
  // income.
  BuildInfo b;
  b.defaultIncome = 10;
  b.upgradeIncome = 5;
  struct Case {
    int level;
    int points;
  } cases[] = {{0, 0}, {1, 10}, {2, 15}, {3, 20}, {-2, 0}};
  for (const Case& c : cases) EXPECT_EQ(IncomePoints(b, c.level), c.points) << "level " << c.level;
}

TEST(IncomePoints, DamagedValuesAreHeldAtTheIntegerLimits) {
  BuildInfo b;
  // Level 3 would come to INT_MAX - 5 + 2000, more than an int holds, so the result must stop at
  // the limit and not wrap. The second half does the same downwards with 3 * INT_MIN.
  b.defaultIncome = INT_MAX - 5;
  b.upgradeIncome = 1000;
  EXPECT_EQ(IncomePoints(b, 3), INT_MAX);
  b.defaultIncome = 0;
  b.upgradeIncome = INT_MIN;
  EXPECT_EQ(IncomePoints(b, 4), INT_MIN);
}

TEST(Affordability, TheBalanceMustCoverTheNextLevelsPrice) {
  struct Case {
    int curLevel;
    int money;
    BuildStatus expected;
  } cases[] = {
      {0, 499, BuildStatus::Poor},      {0, 500, BuildStatus::Upgrade},  {0, 501, BuildStatus::Upgrade},
      {1, 1199, BuildStatus::Poor},     {1, 1200, BuildStatus::Upgrade}, {2, 0, BuildStatus::Upgrade},
      {2, -10, BuildStatus::Poor},      // a price of 0 is not covered by a debt
      {3, INT_MAX, BuildStatus::Poor},  // no next level to pay for
      {-1, INT_MAX, BuildStatus::Poor},
  };
  BuildInfo b;
  // The price of the next level sits at index curLevel, so level 2 costs 0 and level 3 has no
  // entry.
  b.price = {500, 1200, 0};
  for (const Case& c : cases) {
    b.curLevel = c.curLevel;
    EXPECT_EQ(Affordability(b, c.money), c.expected) << "level " << c.curLevel << ", money " << c.money;
  }
}

TEST(Affordability, OnlyBuyableBuildingsFollowTheBalance) {
  struct Case {
    BuildStatus before;
    int money;
    BuildStatus after;
  } cases[] = {
      {BuildStatus::Upgrade, 100, BuildStatus::Poor},    {BuildStatus::Poor, 800, BuildStatus::Upgrade},
      {BuildStatus::Upgrade, 800, BuildStatus::Upgrade}, {BuildStatus::Poor, 799, BuildStatus::Poor},
      {BuildStatus::Lock, 1000000, BuildStatus::Lock},   {BuildStatus::Done, 0, BuildStatus::Done},
      {BuildStatus::Lock, 0, BuildStatus::Lock},
  };
  // A balance of 800 is enough and 799 is not; Lock and Done stay as they are at either extreme.
  for (const Case& c : cases) {
    BuildInfo b;
    b.price = {800};
    b.status = c.before;
    ApplyAffordability(b, c.money);
    EXPECT_EQ(b.status, c.after) << "from " << static_cast<int>(c.before) << " with " << c.money;
  }
}

TEST(Affordability, NextPriceIsTheEntryOfTheCurrentLevel) {
  BuildInfo b;
  b.price = {350, 610, 1100};
  b.curLevel = 1;
  ASSERT_NE(NextPrice(b), nullptr);
  EXPECT_EQ(*NextPrice(b), 610);
  b.curLevel = 3;
  EXPECT_EQ(NextPrice(b), nullptr);
}

}  // namespace
}  // namespace dy
