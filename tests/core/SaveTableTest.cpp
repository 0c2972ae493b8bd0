/*
 * Checks saving records and reading them back over defaults, in the record store and as
 * preferences, both on one database per test. A load lays the stored JSON over the caller's
 * default. A missing field quietly keeps the default; a bad one keeps it too, but costs a log
 * line, puts the original aside and writes the usable result back. The tests therefore look at the
 * returned value, the log, the set-aside entries and the stored record together, often with a
 * second load to show that a repair holds.
 */
#include "core/SaveTable.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

// Small records shaped like the game's: an enumeration, lists of numbers and of sub-records.
enum class Kind : int { Connector = 0, Converter = 1, Ring = 7 };

struct Condition {
  std::string id;
  int unlockLevel = 0;
  Kind buildType = Kind::Connector;
  // Comparing member by member lets the tests check a whole station at once, nested lists
  // included.
  bool operator==(const Condition&) const = default;
};
// The member names serve as the JSON keys, as the round-trip test shows, so renaming a member
// changes what is looked up in existing saves.
DY_RECORD(Condition, id, unlockLevel, buildType)

struct Building {
  std::string id;
  Kind buildName = Kind::Connector;
  std::vector<int> price;
  float buildTime = 0.0f;
  int curLevel = 0;
  bool isNeedFix = false;
  std::vector<Condition> unlockCondition;
  bool operator==(const Building&) const = default;
};
DY_RECORD(Building, id, buildName, price, buildTime, curLevel, isNeedFix, unlockCondition)

struct Station {
  std::vector<Building> levelBuildData;
  int baseIncome = 100;
  bool operator==(const Station&) const = default;
};
DY_RECORD(Station, levelBuildData, baseIncome)

// A record with only nlohmann-json's conversions, as a type from elsewhere might have.
struct Settings {
  bool music = true;
  bool sound = true;
  int volume = 80;
  bool operator==(const Settings&) const = default;
};
// The from_json made by this macro throws on an absent key. A record without "sound" can be read
// only because the gap is filled from the defaults before the conversion.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Settings, music, sound, volume)

// The level's data asset: what a station starts from.
Station Asset() {
  Station s;
  // The build times 1.5, 2.0 and 0.5 are exact in binary, so comparing floats with == is sound
  // here.
  s.levelBuildData.push_back(
      {"RoundBox_1", Kind::Connector, {100, 250, 600}, 1.5f, 0, false, {{"", 0, Kind::Connector}}});
  s.levelBuildData.push_back({"Converter_1",
                              Kind::Converter,
                              {400, 900},
                              2.0f,
                              0,
                              false,
                              {{"RoundBox_1", 1, Kind::Connector}, {"RoundBox_1", 3, Kind::Connector}}});
  s.levelBuildData.push_back({"Ring_1", Kind::Ring, {50}, 0.5f, 0, false, {}});
  return s;
}

// The asset after some play.
Station Played() {
  Station s = Asset();
  // The last building, the ids and the unlock conditions stay as in Asset. A test that spoils one
  // of those sees no difference between the default and the played value.
  s.levelBuildData[0].curLevel = 3;
  s.levelBuildData[1].curLevel = 1;
  s.levelBuildData[1].isNeedFix = true;
  s.levelBuildData[1].price = {410, 910};
  s.baseIncome = 120;
  return s;
}

class SaveTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quiet lines still arrive in Log::Recent, which the tests count. The log is shared by the
    // process, so lines from earlier tests are cleared.
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  // The order of these members matters: the directory is made first and removed last, after the
  // stores and the database using the file in it are gone.
  testing::StoreTestDir dir_;
  std::shared_ptr<Database> db_ = std::make_shared<Database>(dir_ / "save.db");
  RecordStore records_{db_};
  PreferenceStore prefs_{db_};
};

TEST_F(SaveTableTest, AStationRecordRoundTripsEveryFieldAndIsWrittenFieldByField) {
  ASSERT_TRUE(SaveRecord(records_, "Level2", Played()));
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), Played());

  // Read without the merge, since LoadRecord would fill a field lost in writing from the asset and
  // hide the loss.
  const auto stored = records_.Load("Level2");
  ASSERT_TRUE(stored);
  const auto& second = (*stored)["levelBuildData"][1];
  EXPECT_EQ(second["id"], "Converter_1");
  EXPECT_EQ(second["buildName"], 1) << "enumerations are kept as their numbers";
  EXPECT_EQ(second["price"], nlohmann::json({410, 910}));
  EXPECT_EQ(second["unlockCondition"][1], nlohmann::json({{"id", "RoundBox_1"}, {"unlockLevel", 3}, {"buildType", 0}}));
  EXPECT_EQ((*stored)["baseIncome"], 120);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(SaveTableTest, EachLevelHasItsOwnRecordAndAMissingOneIsTheAsset) {
  EXPECT_EQ(LoadRecord(records_, "Level1", Asset()), Asset()) << "a first run starts from the asset";
  SaveRecord(records_, "Level2", Played());
  EXPECT_TRUE(records_.Has("Level2"));
  EXPECT_FALSE(records_.Has("Level3"));
  Station level3 = Asset();
  // 300 differs from the asset's 100 and from the 120 saved under Level2, so the result can only
  // be the default passed in.
  level3.baseIncome = 300;
  EXPECT_EQ(LoadRecord(records_, "Level3", level3), level3);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(SaveTableTest, MissingFieldsKeepTheDefaultsQuietly) {
  nlohmann::json stored = Played();
  stored.erase("baseIncome");
  stored["levelBuildData"][1].erase("isNeedFix");
  stored["levelBuildData"][0].erase("unlockCondition");
  stored["levelBuildData"][0]["addedLater"] = 5;  // a member this version does not know
  records_.Save("Level2", stored);

  Station expected = Played();
  // The gaps take the values of the default passed in, not of the type: baseIncome goes from 120
  // back to 100 and isNeedFix from true to false, while their neighbours keep the played values.
  expected.baseIncome = Asset().baseIncome;
  expected.levelBuildData[1].isNeedFix = Asset().levelBuildData[1].isNeedFix;
  expected.levelBuildData[0].unlockCondition = Asset().levelBuildData[0].unlockCondition;
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), expected);
  EXPECT_TRUE(Log::Recent().empty());
  EXPECT_TRUE(records_.SetAsideEntries().empty());
}

struct WrongTypeCase {
  const char* name;
  std::function<void(nlohmann::json&)> spoil;
  // The fields the reader keeps from the default, applied to the played record.
  std::function<void(Station&)> expect;
  // Written as the reader reports it, with list positions in brackets; it must appear in both the
  // log line and the set-aside reason.
  const char* path;
};

class WrongType : public SaveTableTest, public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(WrongType, KeepsTheDefaultForTheBadFieldReadsTheRestAndKeepsTheOriginal) {
  const auto& c = GetParam();
  nlohmann::json stored = Played();
  c.spoil(stored);
  records_.Save("Level2", stored);

  Station expected = Played();
  c.expect(expected);
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), expected);

  const auto lines = Log::Recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
  const auto aside = records_.SetAsideEntries();
  ASSERT_EQ(aside.size(), 1u);
  // Compared as parsed JSON, so the bad value itself must still be there, not the default that
  // replaced it.
  EXPECT_EQ(nlohmann::json::parse(aside[0].value), stored) << "the original is kept as it was";
  EXPECT_NE(aside[0].reason.find(c.path), std::string::npos);

  // What this run used is what the next one reads, without a second complaint.
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), expected);
  EXPECT_EQ(Log::Recent().size(), 1u);
}

// Each case spoils one place, and only the smallest part holding it falls back: a bad price[1]
// gives 900 beside the stored 410, while a price list of the wrong kind returns whole to {100,
// 250, 600}. Numbers must also fit their type: 5000000000 is past the int limit of 2147483647, and
// 1e39 is past the float limit of about 3.4e38. An expect that does nothing marks a field Played
// left as in Asset.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongType,
    ::testing::Values(
        WrongTypeCase{"IntegerAsText", [](auto& j) { j["levelBuildData"][0]["curLevel"] = "3"; },
                      [](Station& s) { s.levelBuildData[0].curLevel = 0; }, "levelBuildData[0].curLevel"},
        WrongTypeCase{"IntegerAsFraction", [](auto& j) { j["levelBuildData"][0]["curLevel"] = 2.5; },
                      [](Station& s) { s.levelBuildData[0].curLevel = 0; }, "levelBuildData[0].curLevel"},
        WrongTypeCase{"IntegerBeyond32Bits", [](auto& j) { j["baseIncome"] = 5000000000LL; },
                      [](Station& s) { s.baseIncome = 100; }, "baseIncome"},
        WrongTypeCase{"ListElementAsText", [](auto& j) { j["levelBuildData"][1]["price"][1] = "910"; },
                      [](Station& s) { s.levelBuildData[1].price[1] = 900; }, "levelBuildData[1].price[1]"},
        WrongTypeCase{"BoolAsNumber", [](auto& j) { j["levelBuildData"][1]["isNeedFix"] = 1; },
                      [](Station& s) { s.levelBuildData[1].isNeedFix = false; }, "levelBuildData[1].isNeedFix"},
        WrongTypeCase{"EnumAsName", [](auto& j) { j["levelBuildData"][1]["unlockCondition"][0]["buildType"] = "Ring"; },
                      [](Station&) {}, "levelBuildData[1].unlockCondition[0].buildType"},
        WrongTypeCase{"FloatAsText", [](auto& j) { j["levelBuildData"][2]["buildTime"] = "fast"; }, [](Station&) {},
                      "levelBuildData[2].buildTime"},
        // It would read as infinity, which is saved as null.
        WrongTypeCase{"FloatBeyondItsRange", [](auto& j) { j["levelBuildData"][2]["buildTime"] = 1e39; },
                      [](Station&) {}, "levelBuildData[2].buildTime"},
        WrongTypeCase{"FloatBeyondItsRangeNegative", [](auto& j) { j["levelBuildData"][2]["buildTime"] = -3.5e38; },
                      [](Station&) {}, "levelBuildData[2].buildTime"},
        WrongTypeCase{"ListAsObject",
                      [](auto& j) {
                        // nlohmann-json takes a brace list of pairs that start with a string as an
                        // object, so this is {"0": 100} and not a nested list.
                        j["levelBuildData"][0]["price"] = {{"0", 100}};
                      },
                      [](Station& s) { s.levelBuildData[0].price = Asset().levelBuildData[0].price; },
                      "levelBuildData[0].price"},
        WrongTypeCase{"SubRecordAsNumber", [](auto& j) { j["levelBuildData"][2] = 7; },
                      [](Station& s) { s.levelBuildData[2] = Asset().levelBuildData[2]; }, "levelBuildData[2]"},
        WrongTypeCase{"IdAsNull", [](auto& j) { j["levelBuildData"][0]["id"] = nullptr; }, [](Station&) {},
                      "levelBuildData[0].id"}),
    [](const ::testing::TestParamInfo<WrongTypeCase>& info) { return std::string(info.param.name); });

TEST_F(SaveTableTest, ARecordThatIsNotAnObjectIsSetAsideAndTheDefaultUsed) {
  records_.Save("Level2", nlohmann::json::array({1, 2, 3}));
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), Asset());
  EXPECT_EQ(Log::Recent().size(), 1u);
  EXPECT_FALSE(records_.Has("Level2")) << "nothing was usable, so nothing is written back";
  EXPECT_EQ(records_.SetAsideEntries().size(), 1u);
}

TEST_F(SaveTableTest, ACutOffRecordIsTheDefault) {
  const std::string text = nlohmann::json(Played()).dump();
  // Inserted with SQL because Save takes a JSON value and cannot store half a text. Pasting the
  // text between single quotes works since this record contains none.
  ASSERT_TRUE(
      db_->Execute("INSERT INTO records(key, body) VALUES('Level2', '" + text.substr(0, text.size() / 2) + "')"));
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), Asset());
  EXPECT_EQ(Log::Recent().size(), 1u);
  // The text cannot be parsed, so it is kept exactly as it stood, cut at the same character.
  EXPECT_EQ(records_.SetAsideEntries().at(0).value, text.substr(0, text.size() / 2));
}

TEST_F(SaveTableTest, ALongerStoredListKeepsItsExtraElements) {
  Station grown = Played();
  // A fourth element has no counterpart among the asset's three, so everything in it must come
  // from the stored record.
  grown.levelBuildData.push_back({"Ring_2", Kind::Ring, {70, 80}, 0.25f, 1, true, {{"Ring_1", 1, Kind::Ring}}});
  SaveRecord(records_, "Level2", grown);
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), grown);

  Station shrunk = Played();
  shrunk.levelBuildData.pop_back();
  SaveRecord(records_, "Level2", shrunk);
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), shrunk) << "the stored list decides the length";
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(SaveTableTest, ARecordThatCannotBeWrittenLeavesTheLastGoodSave) {
  ASSERT_TRUE(SaveRecord(records_, "Level2", Played()));
  Station bad = Played();
  // The byte E7 opens a three-byte UTF-8 sequence and only one byte follows, so the string is
  // invalid and nlohmann-json's dump throws by default. Both save functions must turn that into
  // false and one log line each, before anything stored is touched.
  bad.levelBuildData[2].id = "Ring\xE7\xAE";
  EXPECT_FALSE(SaveRecord(records_, "Level2", bad));
  EXPECT_FALSE(SavePrefRecord(prefs_, "Level2", bad));
  EXPECT_EQ(Log::Recent().size(), 2u);
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset()), Played());
  EXPECT_FALSE(prefs_.HasKey("Level2"));
}

TEST_F(SaveTableTest, PreferenceRecordsReadOverWhatTheReaderHolds) {
  const Settings defaults;
  EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", defaults), defaults);
  EXPECT_FALSE(prefs_.HasKey("Settings")) << "reading an absent record writes nothing";

  const Settings quiet{false, true, 30};
  ASSERT_TRUE(SavePrefRecord(prefs_, "Settings", quiet));
  // The exact text can be compared because nlohmann-json sorts object keys by default and dump
  // adds no spaces without an indent.
  EXPECT_EQ(prefs_.GetString("Settings"), "{\"music\":false,\"sound\":true,\"volume\":30}");
  EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", defaults), quiet);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(SaveTableTest, PreferenceRecordsThatCannotBeReadAreKeptAside) {
  struct Case {
    const char* name;
    std::function<void()> seed;
    Settings expected;
    // True only where part of the record was usable. Otherwise the key is gone after the load, and
    // the next load is that of an absent record.
    bool writtenBack;
  };
  const Case cases[] = {
      {"CutOff", [&] { prefs_.SetString("Settings", "{\"music\":false,\"sou"); }, Settings{}, false},
      {"WrongKind", [&] { prefs_.SetInt("Settings", 3); }, Settings{}, false},
      {"WrongField", [&] { prefs_.SetString("Settings", "{\"music\":false,\"volume\":\"loud\"}"); },
       Settings{false, true, 80}, true},
  };
  for (const auto& c : cases) {
    prefs_.DeleteAll();
    Log::ClearRecent();
    // The cases share one store and DeleteAll may leave set-aside entries behind, so the growth is
    // checked rather than the total.
    const size_t keptBefore = prefs_.SetAsideEntries().size();
    c.seed();
    EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", Settings{}), c.expected) << c.name;
    EXPECT_EQ(Log::Recent().size(), 1u) << c.name;
    EXPECT_EQ(prefs_.SetAsideEntries().size(), keptBefore + 1) << c.name;
    EXPECT_EQ(prefs_.HasKey("Settings"), c.writtenBack) << c.name;
    // Both outcomes are stable: an absent key quietly gives the default, and a record written back
    // no longer holds the bad field.
    EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", Settings{}), c.expected) << c.name;
    EXPECT_EQ(Log::Recent().size(), 1u) << c.name << ": a second read finds nothing more to complain about";
  }
}

// A reader's own check mends what it finds: here a level kept within its price list. The stored
// record is set aside and the mended one written back in one commit, so a kill between the two
// cannot leave no record at all (the next start showed a bare level).
TEST_F(SaveTableTest, ACheckedRecordIsMendedAndTheRepairIsOneCommit) {
  // A check receives the default, the record to mend in place and the list of problems. It must
  // report what it mends, since that text becomes the reason kept with the original.
  const auto levelsWithinPrices = [](const Station&, Station& record, std::vector<std::string>& problems) {
    for (Building& b : record.levelBuildData) {
      // A level equal to the number of prices is allowed: RoundBox_1 stands at 3 with three
      // prices. Ring_1 has one price, so its 999 becomes 1.
      if (b.curLevel > static_cast<int>(b.price.size())) {
        problems.push_back(b.id + ": curLevel past the last");
        b.curLevel = static_cast<int>(b.price.size());
      }
    }
  };
  Station stored = Played();
  stored.levelBuildData[2].curLevel = 999;
  ASSERT_TRUE(SaveRecord(records_, "Level2", stored));
  int commits = 0;
  // Installed after the seeding save so that only the load's commits count. The lambda adds one
  // and returns 0; any other value would make SQLite roll the commit back.
  sqlite3_commit_hook(
      db_->GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
  Station expected = stored;
  expected.levelBuildData[2].curLevel = 1;
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset(), levelsWithinPrices), expected);
  EXPECT_EQ(commits, 1);
  // The hook points at a local counter, so it must come off before that variable goes out of scope
  // while the connection is still open.
  sqlite3_commit_hook(db_->GetHandle(), nullptr, nullptr);
  ASSERT_EQ(records_.SetAsideEntries().size(), 1u);
  EXPECT_EQ(records_.SetAsideEntries()[0].reason, "Ring_1: curLevel past the last");
  EXPECT_EQ(Log::Recent().size(), 1u);
  EXPECT_EQ(LoadRecord(records_, "Level2", Asset(), levelsWithinPrices), expected) << "written back mended";
  EXPECT_EQ(records_.SetAsideEntries().size(), 1u);

  // The same for a record kept as a preference.
  const auto quietAtMost100 = [](const Settings&, Settings& record, std::vector<std::string>& problems) {
    // Reported before the clamp, because afterwards the volume no longer shows that it was above
    // 100.
    if (record.volume > 100) problems.emplace_back("volume above 100");
    record.volume = std::min(record.volume, 100);
  };
  ASSERT_TRUE(SavePrefRecord(prefs_, "Settings", Settings{false, true, 400}));
  // Set back to 0 after the save above, so that the expected 1 is the repair alone.
  commits = 0;
  sqlite3_commit_hook(
      db_->GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
  EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", Settings{}, quietAtMost100), (Settings{false, true, 100}));
  EXPECT_EQ(commits, 1);
  sqlite3_commit_hook(db_->GetHandle(), nullptr, nullptr);
  EXPECT_EQ(LoadPrefRecord(prefs_, "Settings", Settings{}, quietAtMost100), (Settings{false, true, 100}));
  EXPECT_EQ(prefs_.SetAsideEntries().size(), 1u);
}

TEST(MergeOver, ProblemsAreDescribedBriefly) {
  std::vector<std::string> problems;
  const nlohmann::json defaults = {{"a", nlohmann::json::array({1, 2, 3, 4, 5, 6, 7})}};
  const nlohmann::json stored = {{"a", nlohmann::json::array({"x", "x", "x", "x", "x", "x", "x"})}};
  const nlohmann::json merged = MergeOver(defaults, stored, problems);
  // The lists are merged element by element. All seven stored texts are refused where integers are
  // expected, so every default stays and there is one problem for each position.
  EXPECT_EQ(merged, defaults);
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_EQ(problems[0], "a[0]: expected an integer, found string");
  // The description names the first five problems, a[0] to a[4], and only counts the rest: 7 - 5 =
  // 2. This keeps a badly damaged record from filling the log line.
  const std::string described = DescribeProblems(problems);
  EXPECT_NE(described.find("a[4]"), std::string::npos);
  EXPECT_EQ(described.find("a[5]"), std::string::npos);
  EXPECT_NE(described.find("and 2 more"), std::string::npos);
}

}  // namespace
}  // namespace dy
