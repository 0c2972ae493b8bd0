/*
 * Checks that preferences come back as they were written and that values of the wrong kind do no
 * harm. Tests write through the typed setters or, for values those would not produce, straight
 * into the prefs table with SQL. A read that meets a value it cannot use gives the default, moves
 * the value to the set-aside list and logs it once. Listing the entries moves nothing.
 */
#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  // Writes a raw value as something other than this store could have written it.
  void Seed(const std::string& key, const std::string& sqlValue) {
    // Both parts are pasted into the SQL as they are. The value is an SQL expression, so a text
    // has to bring its own quotes.
    ASSERT_TRUE(db_->Execute("INSERT OR REPLACE INTO prefs(key, value) VALUES('" + key + "', " + sqlValue + ")"));
  }

  testing::StoreTestDir dir_;
  // Built after the directory it lives in and before the store that uses it, so this order must
  // stay. It also opens before SetUp runs, which clears whatever opening logged.
  std::shared_ptr<Database> db_ = std::make_shared<Database>(dir_ / "save.db");
  PreferenceStore prefs_{db_};
};

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
  EXPECT_EQ(prefs_.GetInt("Money", 500), 500);
  EXPECT_EQ(prefs_.GetInt("Money"), 0);
  EXPECT_EQ(prefs_.GetString("SignIn", "none"), "none");
  EXPECT_EQ(prefs_.GetString("SignIn"), "");
  EXPECT_FALSE(prefs_.HasKey("Money"));
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(PreferenceStoreTest, IntegersRoundTripToTheLimits) {
  for (int value : {0, 1, -1, 500, INT_MAX, INT_MIN}) {
    // The default in the read below is not among these values, so a lost write cannot pass for a
    // correct read.
    ASSERT_TRUE(prefs_.SetInt("Money", value));
    EXPECT_EQ(prefs_.GetInt("Money", 12345), value);
  }
}

TEST_F(PreferenceStoreTest, TextsRoundTripAsTheyAre) {
  // The text with a zero byte needs its length of 3, as it would otherwise end after the a. The
  // one with quotes and a semicolon would break a statement that had it pasted in.
  const std::string texts[] = {"",
                               "2026/12/22 10:00:00",
                               "{\"signInTime\":\"20261222\",\"days\":[1,2]}",
                               "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",
                               std::string("a\0b", 3),
                               "quote ' and \" and ;"};
  for (const auto& text : texts) {
    ASSERT_TRUE(prefs_.SetString("Settings", text));
    EXPECT_EQ(prefs_.GetString("Settings", "default"), text);
  }
}

TEST_F(PreferenceStoreTest, AWriteReplacesTheOtherKind) {
  prefs_.SetString("GameInit", "yes");
  prefs_.SetInt("GameInit", 1);
  EXPECT_EQ(prefs_.GetInt("GameInit", 0), 1);
  // Replacing a value of the other kind is an ordinary write. It is reading one as the wrong kind
  // that sets it aside.
  EXPECT_TRUE(prefs_.SetAsideEntries().empty());
}

TEST_F(PreferenceStoreTest, DeletingRemovesKeysButKeepsWhatWasSetAside) {
  prefs_.SetInt("Money", 1);
  prefs_.SetInt("Diamond", 2);
  prefs_.SetString("Settings", "{}");
  EXPECT_TRUE(prefs_.DeleteKey("Money"));
  EXPECT_FALSE(prefs_.HasKey("Money"));
  EXPECT_TRUE(prefs_.HasKey("Diamond"));
  Seed("LevelName", "'two'");
  // Called for its effect: the stored text does not fit an integer, so the read moves it to the
  // set-aside list.
  prefs_.GetInt("LevelName", 1);
  EXPECT_TRUE(prefs_.DeleteAll());
  EXPECT_TRUE(prefs_.Entries().empty());
  EXPECT_EQ(prefs_.SetAsideEntries().size(), 1u);
}

struct WrongKindCase {
  const char* name;
  const char* sqlValue;  // as seeded
  // Chooses the getter: GetInt with the default 500, or GetString with "fallback".
  bool readAsInt;
  // Has to appear both in the log line and in the reason stored with the value.
  const char* reasonPart;
  const char* keptValue;  // as listed among the set-aside values
};

class WrongKind : public PreferenceStoreTest, public ::testing::WithParamInterface<WrongKindCase> {};

TEST_P(WrongKind, IsSetAsideLoggedOnceAndTheDefaultUsed) {
  const WrongKindCase& c = GetParam();
  Seed("Money", c.sqlValue);
  prefs_.SetInt("Diamond", 7);

  // The first read moves the value away and logs it. The second finds no key, gives the default
  // again and must not add a line.
  for (int read = 0; read < 2; ++read) {
    if (c.readAsInt) {
      EXPECT_EQ(prefs_.GetInt("Money", 500), 500);
    } else {
      EXPECT_EQ(prefs_.GetString("Money", "fallback"), "fallback");
    }
  }

  const auto lines = Log::Recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Money\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.reasonPart), std::string::npos) << lines[0];
  EXPECT_FALSE(prefs_.HasKey("Money"));
  const auto aside = prefs_.SetAsideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].key, "Money");
  EXPECT_EQ(aside[0].value, c.keptValue);
  EXPECT_NE(aside[0].reason.find(c.reasonPart), std::string::npos);
  // Other keys are untouched, and the key takes new writes as usual.
  EXPECT_EQ(prefs_.GetInt("Diamond", 0), 7);
  // The earlier value does not block its key: a new write is read back normally.
  prefs_.SetInt("Money", 600);
  EXPECT_EQ(prefs_.GetInt("Money", 500), 600);
}

// Nothing is converted, not even the text '500'. 4294967296 is 2 to the 32nd and would become 0 if
// cut to 32 bits. Kept values are printable: 2.5 is listed with six decimals, and the bytes 61 FF
// 62 as a\xFFb.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongKind,
    ::testing::Values(WrongKindCase{"TextReadAsInt", "'lots'", true, "a text where an integer is read", "lots"},
                      WrongKindCase{"NumericTextReadAsInt", "'500'", true, "a text where an integer is read", "500"},
                      WrongKindCase{"IntReadAsText", "42", false, "an integer where a text is read", "42"},
                      WrongKindCase{"RealReadAsInt", "2.5", true, "real number", "2.500000"},
                      WrongKindCase{"BlobReadAsText", "X'00FF10'", false, "bytes", "\\x00\\xFF\\x10"},
                      WrongKindCase{"NullReadAsInt", "NULL", true, "no value", "NULL"},
                      WrongKindCase{"IntBeyond32Bits", "4294967296", true, "outside the 32-bit range", "4294967296"},
                      WrongKindCase{"TextNotUtf8", "CAST(X'61FF62' AS TEXT)", false, "not UTF-8", "a\\xFFb"}),
    [](const ::testing::TestParamInfo<WrongKindCase>& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, EntriesListEveryKeyWithoutMovingAnything) {
  prefs_.SetInt("Money", 500);
  prefs_.SetString("CurrentTime", "2026/12/22 10:00:00");
  Seed("Broken", "X'FF'");
  const auto entries = prefs_.Entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entries come in key order, not in the order of writing: Broken was added last.
  EXPECT_EQ(entries[0].key, "Broken");
  EXPECT_EQ(entries[0].kind, PreferenceStore::Kind::Unreadable);
  EXPECT_EQ(entries[1].key, "CurrentTime");
  EXPECT_EQ(entries[1].kind, PreferenceStore::Kind::Text);
  EXPECT_EQ(entries[1].text, "2026/12/22 10:00:00");
  EXPECT_EQ(entries[2].key, "Money");
  EXPECT_EQ(entries[2].kind, PreferenceStore::Kind::Int);
  EXPECT_EQ(entries[2].intValue, 500);
  // Unlike a getter, the listing leaves even an unreadable value in its place.
  EXPECT_TRUE(prefs_.HasKey("Broken"));
  EXPECT_TRUE(Log::Recent().empty());
}

}  // namespace
}  // namespace dy
