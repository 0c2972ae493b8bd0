/*
 * Plays purchases through the station's own buttons and checks that record, balance, row, page
 * order, badge and saved data agree afterwards. A typical test shapes a BuildData, hands it to
 * MakeStation, presses a row's buy button and reads the results back through the fixture's
 * lookups. Where a test loops over stations, ResetStation ends each round so that no save or log
 * entry reaches the next. Other tests call the station directly, to cover refused purchases, the
 * income text and a cloned station.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "station/BuildListFixture.h"
#include "station/DataAssets.h"
#include "util/Utils.h"

namespace dy {
namespace {

using testing::Building;
using testing::ThreeBuildings;

// Returns a reference into `data` so that a test can edit one record in place; adding records to
// the list afterwards may invalidate it.
BuildInfo& In(BuildData& data, const std::string& id) {
  for (BuildInfo& info : data.levelBuildData) {
    if (info.id == id) return info;
  }
  throw std::runtime_error("no " + id);
}
// The cast only reuses the search above. The result is const again and nothing is written on the
// way.
const BuildInfo& In(const BuildData& data, const std::string& id) { return In(const_cast<BuildData&>(data), id); }

class BuildListPurchase : public testing::BuildListFixture {};

// What one press of a row's buy button leaves behind, for each way the next level can turn out.
TEST_F(BuildListPurchase, ThePurchaseSetsTheNextStatusAndTheRowFollows) {
  struct Case {
    const char* name;
    std::function<void(BuildData&)> shape;
    int money;
    const char* buy;
    int curLevel;
    BuildStatus status;
    int moneyAfter;
    const char* price;
    bool buyShown;
    bool buyPressable;
    bool lockShown;
    bool doneShown;
    const char* lockIcon;
    const char* lockLevel;
  } cases[] = {
      {"next level affordable", [](BuildData&) {}, 1000, "RoundBox_1", 1, BuildStatus::Upgrade, 900, "200", true, true,
       false, false, "", ""},
      {"next level too dear", [](BuildData&) {}, 250, "RoundBox_1", 1, BuildStatus::Poor, 150, "200", true, false,
       false, false, "", ""},
      {"next level waits for another building",
       [](BuildData& d) {
         // Index 1 holds the condition for leaving level 1, so it applies right after the first
         // purchase. Connector_1 is still at level 0 and level 1 is asked for, hence the lock with
         // its icon and the number 1.
         In(d, "RoundBox_1").unlockCondition[1] = {"Connector_1", 1, BuildName::Connector};
       },
       1000, "RoundBox_1", 1, BuildStatus::Lock, 900, "200", false, false, true, false, "Icon_Connector", "1"},
      {"the other building already stands high enough",
       [](BuildData& d) {
         In(d, "RoundBox_1").unlockCondition[1] = {"Connector_1", 1, BuildName::Connector};
         // The same condition is already met before the purchase, so the balance of 900 against a
         // price of 200 decides.
         In(d, "Connector_1").curLevel = 1;
       },
       1000, "RoundBox_1", 1, BuildStatus::Upgrade, 900, "200", true, true, false, false, "", ""},
      {"a condition naming no building sets no lock",
       [](BuildData& d) {
         // No record carries this id, so the condition is passed over and money decides: 250 - 100
         // leaves 150, short of 200.
         In(d, "RoundBox_1").unlockCondition[1] = {"Nowhere_9", 3, BuildName::Ring};
       },
       250, "RoundBox_1", 1, BuildStatus::Poor, 150, "200", true, false, false, false, "", ""},
      {"the last level", [](BuildData&) {}, 400, "Ring_1", 1, BuildStatus::Done, 0, "400", false, false, false, true,
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildData data = ThreeBuildings();
    c.shape(data);
    // The station works on its own copy of the data, so results are read through Record() and not
    // from `data`.
    MakeStation(data, c.money);

    ASSERT_TRUE(Press(BuyButton(Row(c.buy))));

    const BuildInfo& info = Record(c.buy);
    EXPECT_EQ(info.curLevel, c.curLevel);
    EXPECT_EQ(info.status, c.status);
    EXPECT_EQ(LocalData::money, c.moneyAfter);
    const Node& row = Row(c.buy).GetNode();
    // A finished building has no next price and keeps showing the last one, 400 for Ring_1, on a
    // button that is hidden.
    EXPECT_EQ(TextAt(row, "BuildBtn/Price"), c.price);
    EXPECT_EQ(Shown(row, "BuildBtn"), c.buyShown);
    // A row that is too dear keeps its button visible but disabled, so the flag is checked apart
    // from the visibility.
    EXPECT_EQ(BuyButton(Row(c.buy)).interactable, c.buyPressable);
    EXPECT_EQ(Shown(row, "UnlockCondition"), c.lockShown);
    EXPECT_EQ(Shown(row, "Done"), c.doneShown);
    EXPECT_EQ(SpriteAt(row, ""), c.lockShown || c.doneShown ? "BgClosed" : "BgBuyable");
    if (c.lockShown) {
      EXPECT_EQ(SpriteAt(row, "UnlockCondition/Icon"), c.lockIcon);
      EXPECT_EQ(TextAt(row, "UnlockCondition/Level"), c.lockLevel);
    }
    // A row that can no longer be bought goes below every row that can.
    const std::vector<std::string> order = PageOrder();
    // Ring_1 uses up all 400, which leaves the other two rows too poor to buy; they still rank
    // above the finished one.
    if (c.status == BuildStatus::Done) {
      EXPECT_EQ(order.back(), c.buy);
    }
    if (c.status == BuildStatus::Lock) {
      EXPECT_EQ(order.back(), c.buy);
    }
    // The station record is stored with the new level at once.
    const std::optional<BuildData> stored = Stored("Level1");
    ASSERT_TRUE(stored.has_value());
    // Compares the whole list, so a change to another building that was not saved would show up
    // too.
    EXPECT_EQ(stored->levelBuildData, Station().buildData.levelBuildData);

    ResetStation();
  }
}

TEST_F(BuildListPurchase, APurchaseRunsItsStepsInOrderAndRaisesTheMultiplier) {
  BuildData data = ThreeBuildings();
  data.levelBuildData.push_back(Building("Converter_1", BuildName::Converter, {50, 60}));
  // The converter's purchase is a purchase like any other: wreckage comes, and the station takes
  // it as its converter, only once a ship has put the level in place.
  struct Case {
    const char* buy;
    int cost;
  } cases[] = {{"RoundBox_1", 100}, {"Converter_1", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buy);
    BuildingsManager& station = MakeStation(data, 1000);
    // Drops what building the station logged, leaving only the steps of the purchase.
    calls.clear();
    BuildController& building = Controller(c.buy);
    // An affordable building starts with one marker under "Tip", which the purchase must hide.
    ASSERT_EQ(building.GetNode().FindChild("Tip")->GetChildCount(), 1);

    ASSERT_TRUE(Press(BuyButton(Row(c.buy))));

    const int left = 1000 - c.cost;
    // The money goes before its text is redrawn, so the text shows the new balance: 1000 - 100
    // gives "money -100" and then "moneyText 900".
    std::vector<std::string> expected = {"check", "money " + std::to_string(-c.cost),
                                         "moneyText " + std::to_string(left), "gotoBuild " + std::string(c.buy)};
    expected.push_back("buildMission 1");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(station.curBuildNum, 1);
    // Counted from the moment of purchase: 1 + 10 points of the one level now standing.
    EXPECT_FLOAT_EQ(LocalData::multiplier, 1.10f);
    // The marker is switched off but stays a child, so the test looks at its flag and not at the
    // child count.
    EXPECT_FALSE(building.GetNode().FindChild("Tip")->GetChild(0)->IsActiveSelf()) << "tip marker still shown";
    // The first purchase selects the model of level 1, the level just bought.
    EXPECT_EQ(building.curUpgradeModel.Get(), building.GetNode().FindChild("Level1"));
    EXPECT_EQ(station.Converter(), nullptr);
    ResetStation();
  }
}

TEST_F(BuildListPurchase, BuyingToTheUnlockLevelOpensALockedDependant) {
  struct Case {
    const char* name;
    BuildStatus dependantBefore;
    int money;
    BuildStatus afterFirst;
    BuildStatus afterSecond;
    bool tipAfterSecond;
  } cases[] = {
      {"locked dependant, money to buy it", BuildStatus::Lock, 1000, BuildStatus::Lock, BuildStatus::Upgrade, true},
      {"locked dependant, too dear once unlocked", BuildStatus::Lock, 300, BuildStatus::Lock, BuildStatus::Poor, true},
      {"a dependant already open is left alone", BuildStatus::Upgrade, 1000, BuildStatus::Upgrade, BuildStatus::Upgrade,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildData data = ThreeBuildings();
    // This list sits on the building being bought and names the one it opens: Connector_1 opens
    // when RoundBox_1 reaches level 2.
    In(data, "RoundBox_1").nextBuildUnlockCondition = {{"Connector_1", 2, BuildName::Connector}};
    In(data, "Connector_1").status = c.dependantBefore;
    MakeStation(data, c.money);
    Node& tip = *Controller("Connector_1").GetNode().FindChild("Tip");
    const int markersBefore = tip.GetChildCount();

    ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
    EXPECT_EQ(Record("Connector_1").status, c.afterFirst);
    // One level is not enough, so the dependant gains no marker yet.
    EXPECT_EQ(tip.GetChildCount(), markersBefore);

    // The two purchases cost 100 + 200. From 1000 that leaves 700, enough for the 150 of
    // Connector_1; from 300 it leaves 0, so the dependant opens as Poor.
    ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
    EXPECT_EQ(Record("RoundBox_1").curLevel, 2);
    EXPECT_EQ(Record("Connector_1").status, c.afterSecond);
    int shownMarkers = 0;
    // Counts only active markers, so hidden ones do not matter. An unlocked building has one even
    // when it is too dear, and an open one must not gain a second.
    for (int i = 0; i < tip.GetChildCount(); ++i) shownMarkers += tip.GetChild(i)->IsActiveSelf() ? 1 : 0;
    EXPECT_EQ(shownMarkers, c.tipAfterSecond ? 1 : 0);
    const Node& row = Row("Connector_1").GetNode();
    EXPECT_TRUE(Shown(row, "BuildBtn"));
    EXPECT_FALSE(Shown(row, "UnlockCondition"));
    // Once unlocked, the buy button is visible in either case and only the balance decides whether
    // it can be pressed.
    EXPECT_EQ(BuyButton(Row("Connector_1")).interactable, c.afterSecond == BuildStatus::Upgrade);
    // The saved record holds the unlock too, so a restart does not lock it again.
    EXPECT_EQ(In(*Stored("Level1"), "Connector_1").status, c.afterSecond);

    ResetStation();
  }
}

TEST_F(BuildListPurchase, TheListReSortsAndTheBadgeRecountsWhenMoneyChanges) {
  BuildData data;
  BuildInfo done = Building("Done_1", BuildName::Ring, {10});
  done.curLevel = 1;
  done.status = BuildStatus::Done;
  BuildInfo locked = Building("Locked_1", BuildName::Connector, {10}, BuildStatus::Lock);
  // Done_1 ends at level 1, so a demand for level 2 cannot be met and this row stays locked
  // throughout.
  locked.unlockCondition[0] = {"Done_1", 2, BuildName::Ring};
  // The finished and locked rows come first on purpose of the check: only sorting can move them to
  // the bottom.
  data.levelBuildData = {done, locked, Building("G_300", BuildName::RoundBox, {300}),
                         Building("C_200", BuildName::RoundBox, {200}), Building("R_100", BuildName::RoundBox, {100})};
  MakeStation(data, 1000);

  // The balance runs 1000, 250, 150, 50, 300. At 250 only the 300 building becomes too dear and
  // drops below the others; at 50 nothing is affordable and the badge disappears; at 300 all three
  // are open again, but the order does not return to that of the data.
  struct Step {
    int change;
    std::vector<std::string> order;
    bool badgeShown;
    const char* badge;
  } steps[] = {
      {0, {"G_300", "C_200", "R_100", "Locked_1", "Done_1"}, true, "3"},
      {-750, {"C_200", "R_100", "G_300", "Locked_1", "Done_1"}, true, "2"},
      {-100, {"R_100", "C_200", "G_300", "Locked_1", "Done_1"}, true, "1"},
      // Rows of equal status keep the order they had.
      {-100, {"R_100", "C_200", "G_300", "Locked_1", "Done_1"}, false, nullptr},
      {+250, {"R_100", "C_200", "G_300", "Locked_1", "Done_1"}, true, "3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(LocalData::money + s.change);
    // HandleMoney triggers the listener that refreshes the rows. The first step has no change and
    // so checks the order the station starts with.
    if (s.change != 0) LocalData::HandleMoney(s.change);
    EXPECT_EQ(PageOrder(), s.order);
    EXPECT_EQ(Badge().IsActiveSelf(), s.badgeShown);
    if (s.badge != nullptr) {
      EXPECT_EQ(TextAt(Badge(), "Text"), s.badge);
    }
    for (const UiBuildItem* item : Station().buildItems) {
      const bool affordable = item->buildInfo->status == BuildStatus::Upgrade;
      EXPECT_EQ(BuyButton(*item).interactable, affordable) << item->buildInfo->id;
      if (affordable) {
        // Affordable rows in this data are still at level 0, so index 0 is their next price.
        EXPECT_LE(item->buildInfo->price[0], LocalData::money) << item->buildInfo->id;
      }
    }
  }
  EXPECT_EQ(TextAt(Row("Locked_1").GetNode(), "UnlockCondition/Level"), "2");
  EXPECT_EQ(SpriteAt(Row("Locked_1").GetNode(), "UnlockCondition/Icon"), "Icon_Ring");
  EXPECT_TRUE(Shown(Row("Done_1").GetNode(), "Done"));
}

TEST_F(BuildListPurchase, MoneyExactlyEqualToThePriceBuys) {
  struct Case {
    int money;
    BuildStatus status;
  } cases[] = {{99, BuildStatus::Poor}, {100, BuildStatus::Upgrade}, {101, BuildStatus::Upgrade}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // Records start as Upgrade, so Poor at 99 shows that the station compares prices with the
    // balance while starting.
    MakeStation(ThreeBuildings(), c.money);
    EXPECT_EQ(Record("RoundBox_1").status, c.status);
    const bool bought = Press(BuyButton(Row("RoundBox_1")));
    // At 99 the button is disabled and the press is not delivered, so level and balance must stay
    // as they were.
    EXPECT_EQ(bought, c.status == BuildStatus::Upgrade);
    EXPECT_EQ(Record("RoundBox_1").curLevel, bought ? 1 : 0);
    EXPECT_EQ(LocalData::money, bought ? c.money - 100 : c.money);
    ResetStation();
  }
}

// A purchase that reaches the station without an enabled button behind it (a stale binding) must
// not spend money the wallet does not hold nor build past the last level.
TEST_F(BuildListPurchase, APurchaseThatCannotBePaidOrHasNoNextLevelChangesNothing) {
  BuildData data = ThreeBuildings();
  In(data, "Ring_1").curLevel = 1;
  In(data, "Ring_1").status = BuildStatus::Done;
  In(data, "Connector_1").status = BuildStatus::Lock;
  MakeStation(data, 120);
  calls.clear();
  // Calls the purchase directly, without Press and its check of the button. One building has no
  // level left and the other is locked.
  for (const char* id : {"Ring_1", "Connector_1"}) Station().BuildBtnAddListener(Record(id));
  // Upgrade in the record, though the wallet has since been emptied behind the station's back.
  Record("RoundBox_1").status = BuildStatus::Upgrade;
  // Written straight into the field, because HandleMoney would refresh the rows and could turn the
  // status to Poor. Now the record says Upgrade while 50 is less than the price of 100.
  LocalData::money = 50;
  Station().BuildBtnAddListener(Record("RoundBox_1"));

  EXPECT_EQ(LocalData::money, 50);
  EXPECT_EQ(Record("Ring_1").curLevel, 1);
  EXPECT_EQ(Record("Connector_1").curLevel, 0);
  EXPECT_EQ(Record("RoundBox_1").curLevel, 0);
  EXPECT_EQ(Station().curBuildNum, 0);
  // A refused purchase makes no sound and logs no step, and the missing record below shows that it
  // saves nothing either.
  EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
  EXPECT_FALSE(Stored("Level1").has_value());
}

TEST_F(BuildListPurchase, TheIncomeTextFollowsItsOwnFormula) {
  // The text describes the next level. At level 0 it is the plain default; from level 1 on the
  // cases fit default + upgrade * (level + 1), so 10 and 5 give 20 at level 1 and 25 at level 2.
  // IncomePoints gives 15 at level 2, so the two must not be swapped. Only Percentage adds the
  // percent sign.
  struct Case {
    int defaultIncome;
    int upgradeIncome;
    IncomeType type;
    int curLevel;
    const char* text;
  } cases[] = {
      {10, 5, IncomeType::Percentage, 0, "+10%"}, {10, 5, IncomeType::Percentage, 1, "+20%"},
      {10, 5, IncomeType::Percentage, 2, "+25%"}, {10, 5, IncomeType::Number, 1, "+20"},
      {20, 0, IncomeType::Time, 3, "+20"},        {10, 5, IncomeType::Attack, 0, "+10"},
      {0, 7, IncomeType::Percentage, 4, "+35%"},
  };
  for (const Case& c : cases) {
    // Five prices make levels 0 to 4 valid, and the function is static, so no station is needed.
    BuildInfo info = Building("X", BuildName::Ring, {1, 2, 3, 4, 5});
    info.defaultIncome = c.defaultIncome;
    info.upgradeIncome = c.upgradeIncome;
    info.incomeType = c.type;
    info.curLevel = c.curLevel;
    EXPECT_EQ(BuildingsManager::BuildIncomeDescription(info), c.text) << c.curLevel << " " << c.defaultIncome;
  }
}

TEST_F(BuildListPurchase, TheRowShowsTheNextLevelsIncomeAndPriceAfterEachPurchase) {
  MakeStation(ThreeBuildings(), 1000);
  // Kept across all purchases, so the test also relies on the row being updated in place and not
  // replaced.
  const Node& row = Row("RoundBox_1").GetNode();
  EXPECT_EQ(TermAt(row, "Name"), "build_name_roundBox");
  EXPECT_EQ(TermAt(row, "Description"), "build_describe_roundBox");
  EXPECT_EQ(SpriteAt(row, "Icon/Image"), "Icon_RoundBox");
  struct Step {
    const char* income;
    const char* price;
  } steps[] = {{"+10%", "100"}, {"+20%", "200"}, {"+25%", "300"}, {"+30%", "300"}};
  // Four readings with three presses between them. The last step has no level left to buy, so the
  // price stays at 300 while the income text still moves on to +30%.
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TextAt(row, "Income/Text"), steps[i].income);
    EXPECT_EQ(TextAt(row, "BuildBtn/Price"), steps[i].price);
    if (i + 1 < std::size(steps)) {
      ASSERT_TRUE(Press(BuyButton(Row("RoundBox_1"))));
    }
  }
  EXPECT_EQ(Record("RoundBox_1").status, BuildStatus::Done);
  // 1000 - (100 + 200 + 300) = 400.
  EXPECT_EQ(LocalData::money, 400);
}

// The station of level 2 reads its saved record over a copy of the level's real data; play
// writes only that record, and the asset stays as authored.
TEST_F(BuildListPurchase, ASavedLevel2RecordIsUsedOverTheAssetAndNoOtherLevelIsWritten) {
  const DataAssets assets;
  std::vector<BuildData> levels;
  for (int n = 1; n <= 3; ++n) {
    std::optional<BuildData> level = assets.LoadLevel(n);
    ASSERT_TRUE(level.has_value()) << n;
    levels.push_back(*level);
  }
  // The vector starts at 0, so index 1 is level 2. This copy is the reference for the comparisons
  // at the end.
  const BuildData asset = levels[1];
  BuildData saved = asset;
  BuildInfo* first = nullptr;
  for (BuildInfo& info : saved.levelBuildData) {
    // Picks a building that is open and has at least three levels, so that after the saved level 1
    // there is another to buy and the purchase does not finish it.
    if ((info.status == BuildStatus::Upgrade || info.status == BuildStatus::Poor) && info.maxLevel >= 3) {
      first = &info;
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  const std::string id = first->id;
  first->curLevel = 1;
  // A recognisable value that the purchase does not touch, so it shows whether the saved record
  // was used.
  first->curHealth = 7;
  // Must be stored before MakeStation, since the station reads its record while it is being built.
  ASSERT_TRUE(SaveRecord(*app.records, "Level2", saved));

  BuildingsManager& station = MakeStation(2, levels, 1'000'000);
  EXPECT_EQ(Record(id).curLevel, 1);
  EXPECT_EQ(Record(id).curHealth, 7);
  // The row shows the price in shortened coin form, so the expected text goes through the same
  // function.
  EXPECT_EQ(TextAt(Row(id).GetNode(), "BuildBtn/Price"), Utils::CoinUnit(std::to_string(Record(id).price[1])));

  ASSERT_TRUE(Press(BuyButton(Row(id))));

  const std::optional<BuildData> stored = Stored("Level2");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(In(*stored, id).curLevel, 2);
  EXPECT_EQ(In(*stored, id).curHealth, 7);
  EXPECT_FALSE(Stored("Level3").has_value());
  EXPECT_FALSE(Stored("Level1").has_value());
  // The station shares this object with its level list; a purchase written into it would leak into
  // later stations. The reload below checks the stored asset as well.
  EXPECT_EQ(*station.levelData[1].data, asset) << "the data asset changed";
  EXPECT_EQ(*assets.LoadLevel(2), asset);
}

// A copy of the station (a template copied with it) starts with the fields as they stand, and its
// names reach its own pieces: changing the copy leaves the original's list, panel and progress alone.
TEST_F(BuildListPurchase, ACopyOfTheStationKeepsItsOwnPieces) {
  BuildingsManager& station = MakeStation(ThreeBuildings(), 1000);
  // Opened before cloning, so the panel fields hold real values and the copy has something to
  // carry over.
  station.OpenFastBuild(Controller("Connector_1"));
  const std::unique_ptr<Component> clone = station.Clone();
  auto& copy = static_cast<BuildingsManager&>(*clone);

  EXPECT_EQ(copy.buildData, station.buildData);
  EXPECT_EQ(copy.buildItems, station.buildItems);
  // The copied pointer still refers to the record inside the original station, not to the one in
  // the copy's own list.
  EXPECT_EQ(copy.fastBuildInfo, &Record("Connector_1"));
  EXPECT_TRUE(copy.isOpenFast);
  EXPECT_EQ(copy.FastBuild(), &Panel());
  EXPECT_EQ(copy.buildTip.Get(), &Badge());
  // Counts levels and not buildings: 3 + 2 + 1 = 6.
  EXPECT_EQ(copy.curLevelMaxBuild, 6);
  EXPECT_EQ(copy.levelProgress.Get(), station.levelProgress.Get());

  // From here only the copy changes. Its handles and pointers are cleared, but the nodes behind
  // them belong to the original and must remain.
  copy.buildItems.clear();
  copy.fastBuildInfo = nullptr;
  copy.isOpenFast = false;
  copy.fastBuild = NodeHandle();
  copy.curLevelMaxBuild = 0;
  copy.curBuildNum = 5;
  copy.levelProgressText = nullptr;
  const glm::vec3 center = station.spaceStationCenter;
  const Node* model = station.BuildList();
  copy.buildData.levelBuildData.clear();
  copy.spaceStationCenter += glm::vec3(100.0f);
  copy.buildList = NodeHandle();
  copy.levelModels.clear();
  EXPECT_EQ(station.buildData.levelBuildData.size(), 3u);
  EXPECT_EQ(station.spaceStationCenter, center);
  EXPECT_EQ(station.BuildList(), model);
  EXPECT_FALSE(station.levelModels.empty());
  EXPECT_EQ(station.buildItems.size(), 3u);
  EXPECT_EQ(station.fastBuildInfo, &Record("Connector_1"));
  EXPECT_TRUE(station.isOpenFast);
  EXPECT_EQ(station.FastBuild(), &Panel());
  EXPECT_EQ(station.curLevelMaxBuild, 6);
  EXPECT_EQ(station.curBuildNum, 0);
  ASSERT_NE(station.levelProgressText.Get(), nullptr);

  // The original still runs as it did: its panel and its list answer the purchase.
  Frames(30, 1.0f / 60.0f);
  ASSERT_TRUE(Press(PanelButton()));
  EXPECT_EQ(Record("Connector_1").curLevel, 1);
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_EQ(TextAt(Row("Connector_1").GetNode(), "BuildBtn/Price"), "250");
  // Counts the one purchase from 0, unaffected by the 5 written into the copy.
  EXPECT_EQ(station.curBuildNum, 1);
}

}  // namespace
}  // namespace dy
