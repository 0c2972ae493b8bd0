/*
 * Checks the player's wallet, level and guidance flag, which live in static fields of LocalData
 * and are backed by a preference store. GameInit fills the fields from the store, and the Handle
 * and Set calls change them and write through at once. Because the state is static, the fixture
 * resets it around each test and binds a store and clock of its own. What was really stored is
 * read through a second connection, as a new run would read it. Bad stored values, 32-bit limits
 * and running with no store bound are covered as well.
 */
#include "core/LocalData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/time/Time.h"

namespace dy {
namespace {

class LocalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
    LocalData::Reset();
    LocalData::Bind(prefs_.get(), &clock_);
    // Both listeners write to one list, so a test can check the order of the calls as well as
    // their arguments. The refresh entry records the balance at the time of the call, which shows
    // that money had already changed.
    LocalData::SetMoneyListeners([this] { calls_.push_back("refresh " + std::to_string(LocalData::money)); },
                                 [this](int change) { calls_.push_back("mission " + std::to_string(change)); });
  }
  void TearDown() override {
    // LocalData was given plain pointers to members of this fixture. They must be taken back
    // before the members are destroyed, or the static state would point at dead objects in the
    // next test.
    LocalData::Bind(nullptr, nullptr);
    LocalData::SetMoneyListeners({}, {});
    LocalData::Reset();
    Log::SetQuiet(false);
  }

  // What a new run would find: a separate connection to the same file.
  int StoredInt(const std::string& key, int fallback) {
    // A second connection sees only what has been committed, so a value held only in memory or in
    // an open transaction would not show up here.
    auto db = std::make_shared<Database>(dir_ / "save.db");
    return PreferenceStore(db).GetInt(key, fallback);
  }

  // The order of these members matters: the database path is built from dir_, and destruction runs
  // in reverse, so dir_ outlives the store and the fixture's hold on the database.
  testing::StoreTestDir dir_;
  std::shared_ptr<Database> db_ = std::make_shared<Database>(dir_ / "save.db");
  std::shared_ptr<PreferenceStore> prefs_ = std::make_shared<PreferenceStore>(db_);
  Time clock_;
  std::vector<std::string> calls_;
};

TEST_F(LocalDataTest, AFirstStartWithAnEmptyStoreGivesTheDefaults) {
  // Values other than the defaults go in first, so the checks pass only if GameInit overwrites
  // them.
  LocalData::money = 1;
  LocalData::diamond = 1;
  LocalData::levelName = 9;
  LocalData::GameInit();
  EXPECT_EQ(LocalData::money, 500);
  EXPECT_EQ(LocalData::diamond, 0);
  EXPECT_EQ(LocalData::levelName, 1);
  EXPECT_FALSE(LocalData::gameInit);
  EXPECT_TRUE(Log::Recent().empty());
  EXPECT_TRUE(prefs_->Entries().empty()) << "reading writes nothing";
}

TEST_F(LocalDataTest, TheBootReadsTheStoredWalletAndLevel) {
  prefs_->SetInt("Money", 123456);
  prefs_->SetInt("Diamond", 42);
  prefs_->SetInt("LevelName", 3);
  prefs_->SetInt("GameInit", 1);
  LocalData::GameInit();
  EXPECT_EQ(LocalData::money, 123456);
  EXPECT_EQ(LocalData::diamond, 42);
  EXPECT_EQ(LocalData::levelName, 3);
  EXPECT_TRUE(LocalData::gameInit);
}

TEST_F(LocalDataTest, OnlyAStoredOneCountsAsGuidancePassed) {
  struct Case {
    const char* seed;  // as written by the script host: int, text or nothing
    bool isText;
    bool expected;
  };
  const Case cases[] = {{"1", false, true},   {"0", false, false},     {"2", false, false},
                        {"-1", false, false}, {nullptr, false, false}, {"1", true, false}};
  for (const auto& c : cases) {
    prefs_->DeleteAll();
    if (c.seed != nullptr && c.isText) prefs_->SetString("GameInit", c.seed);
    if (c.seed != nullptr && !c.isText) prefs_->SetInt("GameInit", std::stoi(c.seed));
    // The flag starts as the opposite of what is expected, so a GameInit that left it alone would
    // fail in every case. A text "1" does not count; only the integer 1 does.
    LocalData::gameInit = !c.expected;
    LocalData::GameInit();
    EXPECT_EQ(LocalData::gameInit, c.expected) << (c.seed ? c.seed : "absent") << (c.isText ? " as text" : "");
  }
}

TEST_F(LocalDataTest, HandleMoneyStoresAtOnceThenRefreshesThenCountsTheSignedChange) {
  LocalData::GameInit();
  LocalData::HandleMoney(250);
  LocalData::HandleMoney(-700);
  LocalData::HandleMoney(0);
  EXPECT_EQ(LocalData::money, 50);
  EXPECT_EQ(StoredInt("Money", -1), 50);
  // From the default 500, +250 gives 750, -700 gives 50, and 0 leaves 50 but still tells both
  // listeners. For each change the refresh comes before the mission count.
  EXPECT_EQ(calls_, (std::vector<std::string>{"refresh 750", "mission 250", "refresh 50", "mission -700", "refresh 50",
                                              "mission 0"}));
}

TEST_F(LocalDataTest, HandleMoneyOfZeroStillStoresTheBalance) {
  LocalData::money = 321;
  LocalData::HandleMoney(0);
  EXPECT_EQ(StoredInt("Money", -1), 321);
  EXPECT_EQ(calls_, (std::vector<std::string>{"refresh 321", "mission 0"}));
}

TEST_F(LocalDataTest, DiamondsChangeAndAreStoredWithoutTellingAnyone) {
  // Reset in SetUp left the diamonds at 0, so +5 and -2 end at 3.
  LocalData::HandleDiamond(5);
  LocalData::HandleDiamond(-2);
  EXPECT_EQ(LocalData::diamond, 3);
  EXPECT_EQ(StoredInt("Diamond", -1), 3);
  EXPECT_TRUE(calls_.empty());
}

// A balance before the change, the change asked for, and the balance expected after it. The same
// case is run for money and for diamonds.
struct SaturationCase {
  int start;
  int change;
  int expected;
};

class Saturation : public LocalDataTest, public ::testing::WithParamInterface<SaturationCase> {};

// Sums are held between INT_MIN and INT_MAX: INT_MAX - 5 plus 6 stops at INT_MAX, where plain int
// addition would overflow. Zero is no limit here, as 100 - 150 gives -50; keeping a balance from
// going negative is up to the caller. Opposite extremes do not saturate, so INT_MIN + INT_MAX is
// exactly -1.
TEST_P(Saturation, BalancesStopAtThe32BitLimitsInsteadOfWrapping) {
  const auto& c = GetParam();
  LocalData::money = c.start;
  LocalData::HandleMoney(c.change);
  EXPECT_EQ(LocalData::money, c.expected);
  EXPECT_EQ(StoredInt("Money", 0), c.expected);

  LocalData::diamond = c.start;
  LocalData::HandleDiamond(c.change);
  EXPECT_EQ(LocalData::diamond, c.expected);
  EXPECT_EQ(StoredInt("Diamond", 0), c.expected);

  // The mission progress is told the change that was asked for.
  EXPECT_EQ(calls_.back(), "mission " + std::to_string(c.change));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Saturation,
    ::testing::Values(SaturationCase{100, 50, 150}, SaturationCase{100, -150, -50},
                      SaturationCase{INT_MAX - 5, 5, INT_MAX}, SaturationCase{INT_MAX - 5, 6, INT_MAX},
                      SaturationCase{INT_MAX - 5, INT_MAX, INT_MAX}, SaturationCase{INT_MAX, 1, INT_MAX},
                      SaturationCase{INT_MAX, -1, INT_MAX - 1}, SaturationCase{INT_MIN + 5, -5, INT_MIN},
                      SaturationCase{INT_MIN + 5, -6, INT_MIN}, SaturationCase{INT_MIN, INT_MIN, INT_MIN},
                      SaturationCase{INT_MIN, INT_MAX, -1}, SaturationCase{INT_MAX, INT_MIN, -1}));

TEST_F(LocalDataTest, TheNextLevelIsStoredBeforeTheBootSceneOpens) {
  prefs_->SetInt("LevelName", 4);
  LocalData::GameInit();
  LocalData::SetLevelName();
  EXPECT_EQ(LocalData::levelName, 5);
  // A run killed now starts on the new level.
  EXPECT_EQ(StoredInt("LevelName", -1), 5);
  // Reset followed by GameInit stands for a new process: the level can only come back from the
  // store.
  LocalData::Reset();
  LocalData::GameInit();
  EXPECT_EQ(LocalData::levelName, 5);
}

TEST_F(LocalDataTest, SetGameInitStoresTheKeyButLeavesTheFlag) {
  LocalData::GameInit();
  LocalData::SetGameInit();
  // The flag in memory follows only at the next GameInit, so for the rest of this run the guidance
  // still counts as not passed.
  EXPECT_FALSE(LocalData::gameInit);
  EXPECT_EQ(StoredInt("GameInit", 0), 1);
  LocalData::GameInit();
  EXPECT_TRUE(LocalData::gameInit);
}

TEST_F(LocalDataTest, TheWantedTimeScaleGoesToTheClock) {
  for (int scale : {2, 0, 1}) {
    LocalData::SetGameTimeScale(scale);
    EXPECT_EQ(LocalData::curGameTimeScale, scale);
    EXPECT_EQ(clock_.GetTimeScale(), static_cast<float>(scale));
  }
}

TEST_F(LocalDataTest, StoredValuesItCannotUseFallBackToDefaultsAndAreKept) {
  struct Case {
    const char* key;
    bool asText;
    const char* text;
    int number;
  };
  // Balances below 0 the game never stores (every purchase is checked against the balance).
  const Case cases[] = {{"Money", true, "a lot", 0},      {"Diamond", true, "", 0},
                        {"LevelName", false, nullptr, 0}, {"LevelName", false, nullptr, -3},
                        {"Money", false, nullptr, -1000}, {"Money", false, nullptr, INT_MIN},
                        {"Diamond", false, nullptr, -1}};
  // Each round spoils one key and leaves the others absent, so all three fields must come out at
  // their defaults. The bad entry leaves the live keys, is set aside, and causes one log line.
  for (const auto& c : cases) {
    prefs_->DeleteAll();
    Log::ClearRecent();
    // Counted after DeleteAll, so the check asks for one more entry whatever earlier rounds left
    // behind.
    const size_t keptBefore = prefs_->SetAsideEntries().size();
    if (c.asText) {
      prefs_->SetString(c.key, c.text);
    } else {
      prefs_->SetInt(c.key, c.number);
    }
    LocalData::GameInit();
    EXPECT_EQ(LocalData::money, 500) << c.key;
    EXPECT_EQ(LocalData::diamond, 0) << c.key;
    EXPECT_EQ(LocalData::levelName, 1) << c.key;
    EXPECT_EQ(Log::Recent().size(), 1u) << c.key;
    EXPECT_FALSE(prefs_->HasKey(c.key)) << c.key;
    EXPECT_EQ(prefs_->SetAsideEntries().size(), keptBefore + 1) << c.key;
  }
}

// A stored level past the last names no station: the last level stands in, is stored in its
// place, and one line says so. The last level itself is fine.
TEST_F(LocalDataTest, ALevelPastTheLastIsTheLastAndIsStoredSo) {
  LocalData::SetLevelCount(3);
  // With three levels, 4 is the first value past the end, and 999 and INT_MAX are far beyond it.
  for (const int stored : {999, 4, INT_MAX}) {
    Log::ClearRecent();
    prefs_->SetInt("LevelName", stored);
    LocalData::GameInit();
    EXPECT_EQ(LocalData::levelName, 3) << stored;
    EXPECT_EQ(StoredInt("LevelName", -1), 3) << stored;
    ASSERT_EQ(Log::Recent().size(), 1u) << stored;
    EXPECT_NE(Log::Recent()[0].find(std::to_string(stored)), std::string::npos) << Log::Recent()[0];
  }
  Log::ClearRecent();
  prefs_->SetInt("LevelName", 3);
  LocalData::GameInit();
  EXPECT_EQ(LocalData::levelName, 3);
  EXPECT_TRUE(Log::Recent().empty());
  // The level count is static too. If it were still 3, the test that stores level 4 and moves on
  // to 5 would be held at 3.
  LocalData::SetLevelCount(0);
}

// The balance and what the money listeners store for the change (the mission progress) are one
// commit: a kill cannot keep one without the other.
TEST_F(LocalDataTest, AChangeOfMoneyAndWhatItsListenersStoreAreOneCommit) {
  LocalData::SetMoneyListeners([] {}, [this](int change) { prefs_->SetInt("MissionProgress", change); });
  int commits = 0;
  // SQLite calls the hook for each commit on this connection. The comma expression counts the
  // commit and returns 0; any other result would turn the commit into a rollback.
  sqlite3_commit_hook(
      db_->GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
  LocalData::HandleMoney(250);
  EXPECT_EQ(commits, 1);
  // Reset left the balance at 500, so 750 is stored without a GameInit. The listener's key is
  // written in the same commit, which is why the listeners must run before the transaction ends.
  EXPECT_EQ(StoredInt("Money", -1), 750);
  EXPECT_EQ(StoredInt("MissionProgress", -1), 250);
  // The hook holds the address of a local counter, so it is removed before that counter goes out
  // of scope.
  sqlite3_commit_hook(db_->GetHandle(), nullptr, nullptr);
}

TEST_F(LocalDataTest, UnboundItReadsAsAnEmptyStoreAndStoresNothing) {
  prefs_->SetInt("Money", 9000);
  // The stored 9000 is still in the file but can no longer be reached: the balance starts from
  // 500, becomes 600 in memory, and neither the file nor the clock changes.
  LocalData::Bind(nullptr, nullptr);
  LocalData::GameInit();
  EXPECT_EQ(LocalData::money, 500);
  LocalData::HandleMoney(100);
  LocalData::SetGameTimeScale(2);
  EXPECT_EQ(LocalData::money, 600);
  EXPECT_EQ(StoredInt("Money", -1), 9000);
  EXPECT_EQ(clock_.GetTimeScale(), 1.0f);
}

TEST_F(LocalDataTest, TheDumpShowsEveryField) {
  LocalData::money = 7;
  LocalData::multiplier = 1.25f;
  LocalData::driftCount = 3;
  const nlohmann::json dump = LocalData::DumpState();
  // The fields not set above show what Reset leaves, including gameInit as true, although GameInit
  // on an empty store makes it false. The multiplier 1.25 is exact in binary, so the float equals
  // the literal in the comparison.
  EXPECT_EQ(dump, nlohmann::json({{"money", 7},
                                  {"diamond", 0},
                                  {"levelName", 1},
                                  {"gameInit", true},
                                  {"multiplier", 1.25},
                                  {"driftCount", 3},
                                  {"curGameTimeScale", 1}}));
}

}  // namespace
}  // namespace dy
