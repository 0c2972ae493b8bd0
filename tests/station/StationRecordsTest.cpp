/*
 * Checks that the station's saved records keep their contents on the way to JSON text and back.
 * Helper functions build filled-in samples, and ExpectRoundTrip compares the direct writer, the
 * JSON library and the parsed record for each sample. Other tests pin the stored form of
 * enumerations and lists, the defaults of a new BuildData, and a save and load through a
 * RecordStore on a real database file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SaveTable.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/StoreTestDir.h"
#include "station/BuildData.h"
#include "station/IconData.h"
#include "station/RecordRoundTrip.h"

namespace dy {
namespace {

using testing::ExpectRoundTrip;

// Also used as the last entry of Building()'s unlockCondition, so a change here alters that sample
// too.
BuildUnlockCondition Condition() { return {"Ring_2", 3, BuildName::Ring}; }

// A building after some play, every field away from its default.
BuildInfo Building() {
  BuildInfo b;
  b.id = "Converter_1";
  b.buildName = BuildName::Converter;
  b.status = BuildStatus::Lock;
  b.price = {960, 1700, 2900};
  b.defaultIncome = 15;
  b.upgradeIncome = 7;
  b.incomeType = IncomeType::Attack;
  // 3.75 has an exact binary form, so the comparison after the trip through text does not depend
  // on rounding.
  b.buildTime = 3.75f;
  b.curLevel = 2;
  b.maxLevel = 3;
  b.nextBuildUnlockCondition = {{"Satellite_1", 2, BuildName::Satellite}, {"Tarmac_1", 3, BuildName::Tarmac}};
  b.unlockCondition = {{"", 0, BuildName::Converter}, {"RoundBox_1", 2, BuildName::RoundBox}, Condition()};
  b.isIncome = true;
  b.isUnlockSpaceship = true;
  b.unlockSpaceshipId = "Ufo_1";
  b.isNeedFix = true;
  b.maxHealth = 240;
  // Differs from maxHealth, as curLevel does from maxLevel and the two incomes from each other, so
  // exchanged members would be noticed.
  b.curHealth = 17;
  return b;
}

BuildData Station() {
  BuildData d;
  BuildInfo second = Building();
  // Two buildings that differ in id, kind and integrity, so a list that lost, repeated or
  // reordered an entry would not compare equal.
  second.id = "LaserTurret_1";
  second.buildName = BuildName::LaserTurret;
  second.curHealth = 0;
  d.levelBuildData = {Building(), second};
  d.baseIncome = 250;
  return d;
}

// The name lists are part of the check: a member added to a record, or moved within it, has to be
// added or moved here as well.
TEST(StationRecords, EveryRecordRoundTripsAllItsFieldsInDeclarationOrder) {
  ExpectRoundTrip(Condition(), {"id", "unlockLevel", "buildType"});
  ExpectRoundTrip(Building(),
                  {"id", "buildName", "status", "price", "defaultIncome", "upgradeIncome", "incomeType", "buildTime",
                   "curLevel", "maxLevel", "nextBuildUnlockCondition", "unlockCondition", "isIncome",
                   "isUnlockSpaceship", "unlockSpaceshipId", "isNeedFix", "maxHealth", "curHealth"});
  ExpectRoundTrip(Station(), {"levelBuildData", "baseIncome"});
  ExpectRoundTrip(BuildIconInfo{"ring", "Icon_Ring", BuildName::Ring}, {"id", "icon", "buildName"});
  ExpectRoundTrip(IconData{{{"ring", "Icon_Ring", BuildName::Ring}, {"tarmac", "Icon_Tarmac", BuildName::Tarmac}},
                           {"Icon_Fighter", "Icon_Ufo"}},
                  {"builds", "spaceShips"});
}

TEST(StationRecords, EnumerationsAndNestedListsAreWrittenAsNumbersAndArrays) {
  const nlohmann::json j = nlohmann::json::parse(RecordWriter::Write(Building()));
  // These numbers are what existing saves hold, so renumbering an enumeration would change the
  // meaning of stored records; Converter is 1, Lock 2, Attack 3.
  EXPECT_EQ(j["buildName"], 1);
  EXPECT_EQ(j["status"], 2);
  EXPECT_EQ(j["incomeType"], 3);
  EXPECT_EQ(j["price"], nlohmann::json({960, 1700, 2900}));
  // Entry 1 is the RoundBox_1 condition; its buildType shows that enumerations inside nested
  // records are numbers too, here 8.
  EXPECT_EQ(j["unlockCondition"][1], nlohmann::json({{"id", "RoundBox_1"}, {"unlockLevel", 2}, {"buildType", 8}}));
  EXPECT_FLOAT_EQ(j["buildTime"].get<float>(), 3.75f);
}

TEST(StationRecords, AFreshBuildDataHasTheStandardBaseIncome) {
  EXPECT_EQ(BuildData{}.baseIncome, 100);
  EXPECT_TRUE(BuildData{}.levelBuildData.empty());
}

TEST(StationRecords, TheStationRecordSurvivesTheRecordStoreWhole) {
  Log::SetQuiet(true);
  Log::ClearRecent();
  testing::StoreTestDir dir;
  RecordStore records(std::make_shared<Database>(dir / "save.db"));
  ASSERT_TRUE(SaveRecord(records, "Level3", Station()));
  // The fallback is made to differ from what was saved, with the first building at level 0 and the
  // second gone. A result equal to Station() must therefore come from the store, with nothing of
  // the fallback mixed in.
  BuildData asset = Station();
  asset.levelBuildData[0].curLevel = 0;
  asset.levelBuildData.pop_back();
  EXPECT_EQ(LoadRecord(records, "Level3", asset), Station());
  EXPECT_EQ(LoadRecord(records, "Level4", asset), asset) << "no record: the asset's copy";
  // Neither the good load nor the absent record may leave a log entry: having no save yet is an
  // ordinary state.
  EXPECT_TRUE(Log::Recent().empty());
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace dy
