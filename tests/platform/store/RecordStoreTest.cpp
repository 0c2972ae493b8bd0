/*
 * Checks how JSON records go into the save database and come back, and what becomes of a row that
 * cannot be read. Good records go in through Save, while damaged ones are planted with raw SQL
 * that bypasses it. Loading a bad row moves it to the set-aside list, logs it once and makes its
 * key absent; listing leaves such a row in place. The recent log is shared state, so the fixture
 * empties it before a test counts its lines.
 */
#include "platform/store/RecordStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

class RecordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  // sqlValue is pasted in as an SQL expression, not as text: a string body has to bring its own
  // single quotes, which also lets a case store a number, a blob or a CAST.
  void SeedBody(const std::string& key, const std::string& sqlValue) {
    ASSERT_TRUE(db_->Execute("INSERT OR REPLACE INTO records(key, body) VALUES('" + key + "', " + sqlValue + ")"));
  }

  // Declaration order matters: the directory has to exist before the database opens its file in
  // it, and as members are destroyed in reverse, it is removed last.
  testing::StoreTestDir dir_;
  std::shared_ptr<Database> db_ = std::make_shared<Database>(dir_ / "save.db");
  RecordStore records_{db_};
};

const nlohmann::json kStation = {{"levelBuildData",
                                  {{{"id", "RoundBox_1"},
                                    {"buildName", 8},
                                    {"price", {100, 250, 600}},
                                    {"buildTime", 1.5},
                                    {"isNeedFix", false},
                                    {"unlockCondition", {{{"id", ""}, {"unlockLevel", 0}, {"buildType", 0}}}}},
                                   {{"id", "Ring_\xE7\x8E\xAF"},
                                    {"buildName", 7},
                                    {"price", nlohmann::json::array()},
                                    {"buildTime", 0.0},
                                    {"isNeedFix", true},
                                    {"unlockCondition", nlohmann::json::array()}}}},
                                 {"baseIncome", 100}};

TEST_F(RecordStoreTest, ARecordComesBackWholeAndASaveReplacesIt) {
  EXPECT_EQ(records_.Load("Level1"), std::nullopt);
  ASSERT_TRUE(records_.Save("Level1", kStation));
  EXPECT_EQ(records_.Load("Level1"), kStation);
  EXPECT_TRUE(records_.Has("Level1"));
  EXPECT_FALSE(records_.Has("Level2"));

  nlohmann::json changed = kStation;
  // kStation has no curLevel, so this adds a key inside a nested object; comparing the whole tree
  // afterwards shows the second save replaced the first.
  changed["levelBuildData"][0]["curLevel"] = 2;
  ASSERT_TRUE(records_.Save("Level1", changed));
  EXPECT_EQ(records_.Load("Level1"), changed);
  EXPECT_EQ(records_.Keys(), std::vector<std::string>{"Level1"});
}

// The order is that of the characters, not of the numbers: Level10 comes before Level2 because '1'
// sorts before '2'. Entries follow the same order, so index 1 is Level2 and index 2 the cut-off
// Level3, which has no record but still hands over its raw text.
TEST_F(RecordStoreTest, KeysAndEntriesAreListedInKeyOrder) {
  records_.Save("Spaceship", {{"ships", nlohmann::json::array()}});
  records_.Save("Level2", kStation);
  records_.Save("Level10", {{"baseIncome", 5}});
  SeedBody("Level3", "'{\"levelBuildData\": ['");
  EXPECT_EQ(records_.Keys(), (std::vector<std::string>{"Level10", "Level2", "Level3", "Spaceship"}));
  const auto entries = records_.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].record, kStation);
  EXPECT_EQ(entries[2].record, std::nullopt);
  EXPECT_EQ(entries[2].unreadable, "{\"levelBuildData\": [");
  EXPECT_TRUE(records_.Has("Level3")) << "listing must not move anything aside";
  EXPECT_TRUE(Log::Recent().empty());
}

struct BadRecordCase {
  const char* name;
  const char* sqlBody;
  const char* keptValue;
};

class BadRecord : public RecordStoreTest, public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(BadRecord, IsSetAsideLoggedOnceAndCountsAsAbsent) {
  SeedBody("Level2", GetParam().sqlBody);
  records_.Save("Spaceship", {{"ok", true}});

  EXPECT_EQ(records_.Load("Level2"), std::nullopt);
  // The first Load has already moved the row away, so this one finds nothing to report, and the
  // log stays at one line.
  EXPECT_EQ(records_.Load("Level2"), std::nullopt);

  const auto lines = Log::Recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Level2\""), std::string::npos) << lines[0];
  EXPECT_FALSE(records_.Has("Level2"));
  const auto aside = records_.SetAsideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].key, "Level2");
  EXPECT_EQ(aside[0].value, GetParam().keptValue);
  EXPECT_EQ(records_.Load("Spaceship"), nlohmann::json({{"ok", true}}));
}

// Bodies are SQL expressions, kept values plain text. CAST gives raw bytes the text type, and the
// stray byte is then kept as the visible escape \x80. The blob spells {} yet must be set aside
// too, so holding valid JSON is not enough. GoogleTest needs the names unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecord,
    ::testing::Values(BadRecordCase{"CutOffInAList", "'{\"levelBuildData\": [{\"id\": \"Ring_1\", \"price\": [100, 2'",
                                    "{\"levelBuildData\": [{\"id\": \"Ring_1\", \"price\": [100, 2"},
                      BadRecordCase{"CutOffInAString", "'{\"levelBuildData\": [{\"id\": \"Ri'",
                                    "{\"levelBuildData\": [{\"id\": \"Ri"},
                      BadRecordCase{"Empty", "''", ""}, BadRecordCase{"NotJson", "'baseIncome=100'", "baseIncome=100"},
                      BadRecordCase{"TrailingJunk", "'{\"baseIncome\": 100} extra'", "{\"baseIncome\": 100} extra"},
                      BadRecordCase{"NotUtf8", "CAST(X'7B2261223A2280227D' AS TEXT)", "{\"a\":\"\\x80\"}"},
                      BadRecordCase{"NumberInsteadOfText", "12", "12"}, BadRecordCase{"Bytes", "X'7B7D'", "{}"}),
    [](const ::testing::TestParamInfo<BadRecordCase>& info) { return std::string(info.param.name); });

TEST_F(RecordStoreTest, ARecordWithTextThatIsNotUtf8IsNotSaved) {
  records_.Save("Level1", kStation);
  nlohmann::json bad = kStation;
  // The byte FF cannot occur in UTF-8, so the record has no valid JSON text; Save has to refuse
  // before it touches the row already stored.
  bad["levelBuildData"][0]["id"] = std::string("Ring\xFF");
  EXPECT_FALSE(records_.Save("Level1", bad));
  EXPECT_EQ(Log::Recent().size(), 1u);
  EXPECT_EQ(records_.Load("Level1"), kStation) << "the last good save stays";
}

}  // namespace
}  // namespace dy
