/*
 * Exercises the two entry points of StationRecordCheck against the level data that DataAssets
 * loads. Mend takes the level's own data, a record to correct in place and a list that receives
 * the problems; CheckAsset judges level data by itself and returns its problems. The faults are a
 * table of damage, expected message and expected result, which one parameterised test runs through
 * the same steps. Further tests cover records that must pass untouched, a very long list, and
 * level data broken on purpose.
 */
#include "station/StationRecordCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "station/DataAssets.h"

namespace dy {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Returns a fresh copy, so a test may damage it freely. `value()` throws if the level did not
// load, which fails the test at once.
BuildData Level1() { return DataAssets().LoadLevel(1).value(); }

// The reference points into the vector, so it must not be kept across an insert or erase. An
// unknown id throws, so a mistyped name cannot pass unnoticed.
BuildInfo& In(BuildData& data, const std::string& id) {
  for (BuildInfo& b : data.levelBuildData) {
    if (b.id == id) return b;
  }
  throw std::runtime_error("no building " + id);
}

// What the game itself writes passes as it is, played or not.
TEST(StationRecordCheck, ARecordTheGameWrotePassesUnchanged) {
  const BuildData asset = Level1();
  BuildData played = asset;
  In(played, "RoundBox_1").curLevel = 3;
  In(played, "RoundBox_1").status = BuildStatus::Done;
  // Integrity 0 is the lower end of the allowed range, so a wrecked building that needs fixing is
  // no fault.
  In(played, "RoundBox_1").curHealth = 0;
  In(played, "RoundBox_1").isNeedFix = true;
  In(played, "Connector_1").curLevel = 1;
  In(played, "Connector_1").status = BuildStatus::Poor;
  for (const BuildData& record : {asset, played}) {
    // Mend changes its argument, so it works on a copy and `record` stays as the reference for the
    // comparison.
    BuildData checked = record;
    std::vector<std::string> problems;
    StationRecordCheck::Mend(asset, checked, problems);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(checked, record);
  }
}

// One way to damage a record: `damage` is applied before mending, `problem` is text the report
// must contain, and `expect` looks at the mended record.
struct Fault {
  const char* name;
  std::function<void(BuildData&)> damage;
  const char* problem;
  // What the mended record holds where the fault was.
  std::function<void(const BuildData&)> expect;
};

class StationRecordFault : public ::testing::TestWithParam<Fault> {};

// Each fault is told and mended; the rest of the record's progress stays.
TEST_P(StationRecordFault, IsToldAndMendedKeepingTheRestOfTheProgress) {
  const BuildData asset = Level1();
  BuildData record = asset;
  // Ring_1 at level 2 is the progress that must survive. It is set before the damage, so the
  // faults that copy, remove or reorder buildings act on a record that already holds it.
  In(record, "Ring_1").curLevel = 2;
  In(record, "Ring_1").status = BuildStatus::Upgrade;
  GetParam().damage(record);
  std::vector<std::string> problems;
  StationRecordCheck::Mend(asset, record, problems);
  ASSERT_FALSE(problems.empty());
  EXPECT_THAT(::testing::PrintToString(problems), HasSubstr(GetParam().problem));
  // Fatal, because the loop below and the `expect` functions index the list by the level's
  // positions.
  ASSERT_EQ(record.levelBuildData.size(), asset.levelBuildData.size());
  for (size_t i = 0; i < asset.levelBuildData.size(); ++i)
    EXPECT_EQ(record.levelBuildData[i].id, asset.levelBuildData[i].id);
  EXPECT_EQ(In(record, "Ring_1").curLevel, 2) << "the sound part of the progress is kept";
  GetParam().expect(record);
  // Mended, it passes.
  std::vector<std::string> again;
  BuildData copy = record;
  // Mending a second time must find nothing, which shows that one pass leaves no fault behind and
  // that a correction does not cause a new one.
  StationRecordCheck::Mend(asset, copy, again);
  EXPECT_THAT(again, IsEmpty());
}

// The `expect` functions find buildings by position in the level: 0 is RoundBox_1, 1 Connector_1,
// 4 Converter_1. A new row should damage something other than Ring_1's level, which the test
// itself checks.
const Fault kFaults[] = {
    {"a level past the last",
     [](BuildData& d) {
       In(d, "RoundBox_1").curLevel = 999;
       In(d, "RoundBox_1").status = BuildStatus::Done;
     },
     "RoundBox_1.curLevel: 999 is outside 0..3",
     [](const BuildData& d) {
       const BuildInfo& b = d.levelBuildData[0];
       // A level out of range goes back to the data's 0 and is not clamped to 3, so an absurd
       // value does not earn a finished building.
       EXPECT_EQ(b.curLevel, 0);
       EXPECT_EQ(b.status, BuildStatus::Upgrade) << "worked out again for the level it stands at";
     }},
    {"a negative level", [](BuildData& d) { In(d, "Connector_1").curLevel = -4; }, "Connector_1.curLevel: -4",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[1].curLevel, 0); }},
    {"a negative price that would pay the buyer", [](BuildData& d) { In(d, "RoundBox_1").price[0] = -100000; },
     "RoundBox_1: price not as the level's data says",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[0].price[0], 350); }},
    {"two buildings' maxLevel at the 32-bit limit",
     [](BuildData& d) {
       // Two of these add up to 4294967294, more than a signed 32-bit sum can hold.
       In(d, "RoundBox_1").maxLevel = INT_MAX;
       In(d, "Ring_1").maxLevel = INT_MAX;
     },
     "maxLevel not as the level's data says",
     [](const BuildData& d) {
       for (const BuildInfo& b : d.levelBuildData) EXPECT_LT(b.maxLevel, 10) << b.id;
     }},
    {"a status outside the enumeration",
     [](BuildData& d) { In(d, "SolarEnergy_1").status = static_cast<BuildStatus>(7); },
     "SolarEnergy_1.status: 7 is no status",
     [](const BuildData& d) {
       // The status is derived from other buildings too: Connector_1 stands at level 0 in this
       // record, so SolarEnergy_1 comes out as Lock.
       EXPECT_EQ(d.levelBuildData[2].status, BuildStatus::Lock) << "Connector_1 is not built";
     }},
    {"a kind outside the enumeration", [](BuildData& d) { In(d, "Tarmac_1").buildName = static_cast<BuildName>(-3); },
     "Tarmac_1: buildName not as the level's data says",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[5].buildName, BuildName::Tarmac); }},
    {"negative integrity", [](BuildData& d) { In(d, "Converter_1").curHealth = -50; }, "Converter_1.curHealth: -50",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[4].curHealth, 180); }},
    {"integrity above its most", [](BuildData& d) { In(d, "Converter_1").curHealth = 1000; }, "outside 0..180",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[4].curHealth, 180); }},
    {"every level bought but not done",
     [](BuildData& d) {
       // Here the level is valid, being the last one, and the status contradicts it; the status is
       // what gets corrected, to Done.
       In(d, "Connector_2").curLevel = 2;
       In(d, "Connector_2").status = BuildStatus::Upgrade;
     },
     "every level is built, but it is not Done",
     [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[6].status, BuildStatus::Done); }},
    {"a building twice", [](BuildData& d) { d.levelBuildData.push_back(d.levelBuildData[3]); }, "held twice (Ring_1)",
     [](const BuildData&) {}},
    {"a building the level does not have",
     [](BuildData& d) {
       BuildInfo stranger = d.levelBuildData[0];
       stranger.id = "Stranger_9";
       // Inserted in the middle, so the buildings after it shift by one and the mend has to bring
       // them back to their places as well as drop the stranger.
       d.levelBuildData.insert(d.levelBuildData.begin() + 2, stranger);
     },
     "1 buildings the level does not have (Stranger_9)", [](const BuildData&) {}},
    {"a building missing", [](BuildData& d) { d.levelBuildData.erase(d.levelBuildData.begin() + 8); },
     "missing (LongConnector_1)", [](const BuildData& d) { EXPECT_EQ(d.levelBuildData[8].curLevel, 0); }},
    {"the buildings out of order", [](BuildData& d) { std::swap(d.levelBuildData[0], d.levelBuildData[9]); },
     "not in the level's order", [](const BuildData&) {}},
    {"a base income the data does not say", [](BuildData& d) { d.baseIncome = -7; }, "baseIncome: -7",
     [](const BuildData& d) { EXPECT_EQ(d.baseIncome, 10); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, StationRecordFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           // The fault names contain spaces, which GoogleTest does not accept in
                           // test names, so the index is used: the first fault runs as Case0.
                           return "Case" + std::to_string(info.index);
                         });

// Thousands of copies of the level's buildings come down to the level's own.
TEST(StationRecordCheck, AHugeListComesDownToTheLevelsBuildings) {
  const BuildData asset = Level1();
  BuildData record = asset;
  // The level has 10 buildings, so 2000 additions make 200 extra copies of each.
  for (int i = 0; i < 2000; ++i) record.levelBuildData.push_back(asset.levelBuildData[static_cast<size_t>(i % 10)]);
  std::vector<std::string> problems;
  StationRecordCheck::Mend(asset, record, problems);
  EXPECT_EQ(record, asset);
  ASSERT_EQ(problems.size(), 1u);
  // The duplicates share one message that names the first three and counts the others, 2000 - 3 =
  // 1997, so the report stays short however long the list is.
  EXPECT_THAT(problems[0], HasSubstr("held twice (RoundBox_1, Connector_1, SolarEnergy_1 and 1997 more)"));
}

TEST(StationRecordCheck, TheShippedLevelsAreSoundAndABrokenOneIsTold) {
  for (const std::string& name : DataAssets().LevelNames()) {
    EXPECT_THAT(StationRecordCheck::CheckAsset(DataAssets().Load<BuildData>(name).value()), IsEmpty()) << name;
  }
  BuildData broken = Level1();
  // Each kind of damage sits on a different building, except the size overflow, which takes two
  // maxLevels added together.
  broken.levelBuildData[1].id = broken.levelBuildData[0].id;
  broken.levelBuildData[2].price.pop_back();
  broken.levelBuildData[3].maxLevel = INT_MAX;
  broken.levelBuildData[4].maxLevel = INT_MAX;
  const std::vector<std::string> problems = StationRecordCheck::CheckAsset(broken);
  // Searched as one text, since neither the order nor the number of the problems is fixed here.
  const std::string all = ::testing::PrintToString(problems);
  EXPECT_THAT(all, HasSubstr("the id is used twice"));
  EXPECT_THAT(all, HasSubstr("not one price per level"));
  EXPECT_THAT(all, HasSubstr("more levels than 32 bits count"));
}

}  // namespace
}  // namespace dy
