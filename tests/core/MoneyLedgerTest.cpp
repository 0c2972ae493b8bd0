#include "core/MoneyLedger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/LocalData.h"

namespace dy {
namespace {

// A ledger bound for the test, on an unbound wallet (nothing is stored).
class MoneyLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalData::Reset();
    MoneyLedger::Bind(&ledger_);
  }
  void TearDown() override {
    MoneyLedger::Bind(nullptr);
    LocalData::Reset();
  }
  // Runs `seconds` of play in frames of `step`, the world's clock moving with them.
  void Play(double seconds, double step = 0.5) {
    for (double t = 0; t < seconds - 1e-9; t += step) ledger_.Advance(step, ledger_.Clock() + step);
  }
  nlohmann::json Level(size_t i) const { return ledger_.ToJson()["levels"][i]; }

  MoneyLedger ledger_;
};

TEST_F(MoneyLedgerTest, EveryPaymentIsCountedUnderItsSourceAndTheOffersPartApart) {
  struct Case {
    MoneySource source;
    int amount;
    int fromOffer;
    const char* key;
    long long expectSource;
    long long expectOffers;
  };
  const Case cases[] = {
      {MoneySource::Meteorite, 275, 0, "meteorites", 275, 0},
      {MoneySource::ResourceBlock, 1100, 550, "resourceBlocks", 550, 550},
      {MoneySource::MaterialTank, 1000, 0, "materialTanks", 1000, 0},
      {MoneySource::Mission, 800, 0, "missions", 800, 0},
      {MoneySource::SignIn, 500, 0, "signIn", 500, 0},
      {MoneySource::Offline, 3000, 0, "offline", 3000, 0},
      {MoneySource::Other, 100000, 0, "other", 100000, 0},
      // An offer's part can never be more than was paid.
      {MoneySource::Meteorite, 200, 900, "meteorites", 0, 200},
  };
  for (const Case& c : cases) {
    MoneyLedger ledger;
    MoneyLedger::Bind(&ledger);
    LocalData::Reset();
    LocalData::HandleMoney(c.amount, c.source, c.fromOffer);
    const nlohmann::json earned = ledger.ToJson()["levels"][0]["earned"];
    EXPECT_EQ(earned[c.key], c.expectSource) << c.key;
    EXPECT_EQ(earned["offers"], c.expectOffers) << c.key;
    EXPECT_EQ(earned["total"], c.amount) << c.key;
    EXPECT_EQ(ledger.ToJson()["purchases"], 0) << "no earning is a purchase";
  }
  MoneyLedger::Bind(&ledger_);
}

TEST_F(MoneyLedgerTest, TotalsMeetTheWalletAcrossLevelsAndAtItsLimit) {
  LocalData::GameInit();  // level 1, 500 money
  LocalData::HandleMoney(-350, MoneySource::Purchase);
  LocalData::HandleMoney(275, MoneySource::Meteorite);
  LocalData::SetLevelName();
  LocalData::HandleMoney(-400, MoneySource::Purchase);
  LocalData::HandleMoney(-20, MoneySource::Purchase);
  // A payment the 32-bit balance cannot hold counts what it really added.
  LocalData::money = INT_MAX - 10;
  LocalData::HandleMoney(1000, MoneySource::Mission);

  const nlohmann::json r = ledger_.ToJson();
  ASSERT_EQ(r["levels"].size(), 2u);
  EXPECT_EQ(r["levels"][0]["level"], 1);
  EXPECT_EQ(r["levels"][0]["purchases"], 1);
  EXPECT_EQ(r["levels"][0]["spent"], 350);
  EXPECT_EQ(r["levels"][0]["earned"]["meteorites"], 275);
  EXPECT_EQ(r["levels"][1]["level"], 2);
  EXPECT_EQ(r["levels"][1]["purchases"], 2);
  EXPECT_EQ(r["levels"][1]["spent"], 420);
  EXPECT_EQ(r["levels"][1]["purchaseLog"], nlohmann::json::parse("[[0.0, 400.0], [0.0, 20.0]]"));
  EXPECT_EQ(r["levels"][1]["earned"]["missions"], 10);
  EXPECT_EQ(r["purchases"], 3);
  EXPECT_EQ(r["spent"], 770);
  EXPECT_EQ(r["earned"]["total"], 285);
  EXPECT_EQ(r["moneyAtStart"], 500);
  EXPECT_EQ(r["moneyAtEnd"], INT_MAX);
}

// The station pays for a purchase, then says what it bought: each purchase keeps its moment, its
// price and what it bought together, and one said without a payment stands alone at no price.
TEST_F(MoneyLedgerTest, EachPurchaseKeepsItsPriceWithWhatItBought) {
  LocalData::GameInit();
  LocalData::money = 10000;
  LocalData::HandleMoney(-350, MoneySource::Purchase);
  MoneyLedger::NotePurchase("RoundBox_1", 1);
  Play(5);
  LocalData::HandleMoney(-20, MoneySource::Purchase);
  MoneyLedger::NotePurchase("Connector_1", 2);
  Play(1);
  MoneyLedger::NotePurchase("Tarmac_1", 1);
  LocalData::HandleMoney(-40, MoneySource::Purchase);

  EXPECT_EQ(Level(0)["purchaseLog"], nlohmann::json::parse("[[0.0, 350.0], [5.0, 20.0], [6.0, 0.0], [6.0, 40.0]]"));
  EXPECT_EQ(Level(0)["bought"], nlohmann::json::parse(R"([["RoundBox_1", 1], ["Connector_1", 2], ["Tarmac_1", 1]])"));
  const std::vector<MoneyLedger::Purchase>& log = ledger_.Levels()[0].purchaseLog;
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].building, "Connector_1");
  EXPECT_EQ(log[1].price, 20.0);
  EXPECT_EQ(log[3].building, "") << "a payment not yet said what it bought";
}

TEST_F(MoneyLedgerTest, ABootOnTheSameLevelContinuesItsRecord) {
  LocalData::GameInit();
  Play(5);
  LocalData::HandleMoney(100, MoneySource::Meteorite);
  // A restart reads the same level again.
  LocalData::GameInit();
  LocalData::HandleMoney(100, MoneySource::Meteorite);
  const nlohmann::json r = ledger_.ToJson();
  ASSERT_EQ(r["levels"].size(), 1u);
  EXPECT_EQ(r["levels"][0]["earned"]["meteorites"], 200);
  EXPECT_EQ(r["levels"][0]["startSeconds"], 0.0);
}

TEST_F(MoneyLedgerTest, ALevelEndsWhenItIsBuiltWithTheMultiplierItHadThen) {
  LocalData::GameInit();
  Play(30);
  MoneyLedger::NoteProgress(0.5f, false);
  EXPECT_FALSE(Level(0)["complete"]);
  EXPECT_DOUBLE_EQ(Level(0)["seconds"].get<double>(), 30.0) << "an open level counts up to now";
  Play(30);
  MoneyLedger::NoteMultiplier(2.5f);
  MoneyLedger::NoteProgress(1.0f, false);
  Play(20);  // the sail
  LocalData::SetLevelName();
  MoneyLedger::NoteMultiplier(1.0f);
  Play(10);
  EXPECT_TRUE(Level(0)["complete"]);
  EXPECT_DOUBLE_EQ(Level(0)["seconds"].get<double>(), 60.0);
  EXPECT_FLOAT_EQ(Level(0)["multiplierAtEnd"].get<float>(), 2.5f);
  EXPECT_DOUBLE_EQ(Level(1)["startSeconds"].get<double>(), 80.0);
  EXPECT_FALSE(ledger_.Complete());
  // A restart finds the level built: the station tells its progress before its multiplier, while
  // the wallet's multiplier is back at 1.
  MoneyLedger::NoteMultiplier(4.0f);
  LocalData::Reset();
  LocalData::levelName = 2;  // as the boot reads it from the save
  MoneyLedger::NoteLevel(2);
  MoneyLedger::NoteProgress(1.0f, true);
  MoneyLedger::NoteMultiplier(4.0f);
  Play(10);
  ASSERT_EQ(ledger_.Levels().size(), 2u);
  EXPECT_TRUE(ledger_.Complete()) << "the last level built ends the game";
  EXPECT_FLOAT_EQ(Level(1)["multiplierAtEnd"].get<float>(), 4.0f);
  EXPECT_FLOAT_EQ(ledger_.Samples().back().multiplier, 4.0f);
}

TEST_F(MoneyLedgerTest, TheLongestWaitWithNothingAffordableIsKeptPerLevel) {
  LocalData::GameInit();
  MoneyLedger::NoteBuildList(true, true);
  Play(10);
  MoneyLedger::NoteBuildList(true, false);  // stuck from 10 s
  Play(20);
  MoneyLedger::NoteBuildList(true, false);  // still stuck: the stretch goes on
  Play(25);
  MoneyLedger::NoteBuildList(true, true);  // 45 s
  Play(5);
  MoneyLedger::NoteBuildList(true, false);
  Play(30);
  MoneyLedger::NoteBuildList(true, true);  // a shorter one, 30 s
  EXPECT_DOUBLE_EQ(Level(0)["longestWaitSeconds"].get<double>(), 45.0);
  EXPECT_DOUBLE_EQ(Level(0)["longestWaitFromSeconds"].get<double>(), 10.0);

  // Nothing left to buy is no wait; an open stretch counts up to now; a new level starts afresh.
  MoneyLedger::NoteBuildList(false, false);
  Play(200);
  EXPECT_DOUBLE_EQ(Level(0)["longestWaitSeconds"].get<double>(), 45.0);
  MoneyLedger::NoteBuildList(true, false);
  Play(60);
  EXPECT_DOUBLE_EQ(Level(0)["longestWaitSeconds"].get<double>(), 60.0);
  LocalData::SetLevelName();
  Play(90);
  EXPECT_DOUBLE_EQ(Level(0)["longestWaitSeconds"].get<double>(), 60.0);
  EXPECT_DOUBLE_EQ(Level(1)["longestWaitSeconds"].get<double>(), 0.0) << "the level's list has not been seen yet";
}

TEST_F(MoneyLedgerTest, SamplesComeEveryTenSecondsAndOnceAfterAJumpOfTheClock) {
  LocalData::GameInit();
  Play(1.0 / 60, 1.0 / 60);
  LocalData::HandleMoney(-350, MoneySource::Purchase);
  MoneyLedger::NoteMultiplier(1.1f);
  MoneyLedger::NoteProgress(0.25f, false);
  Play(35, 1.0 / 60);
  // Eight hours away: the clock jumps, the play time does not.
  ledger_.Advance(0.1, ledger_.Clock() + 8 * 3600);
  Play(10);
  const nlohmann::json samples = ledger_.ToJson()["samples"];
  ASSERT_EQ(samples.size(), 6u);  // 0, 10, 20, 30 s, after the jump, 10 s later
  EXPECT_EQ(samples[0]["money"], 500);
  EXPECT_NEAR(samples[1]["t"].get<double>(), 10.0, 0.02);
  EXPECT_EQ(samples[1]["money"], 150);
  EXPECT_FLOAT_EQ(samples[1]["multiplier"].get<float>(), 1.1f);
  EXPECT_FLOAT_EQ(samples[1]["progress"].get<float>(), 0.25f);
  EXPECT_EQ(samples[1]["level"], 1);
  EXPECT_NEAR(samples[4]["t"].get<double>(), 35.0 + 8 * 3600, 0.2);
  EXPECT_NEAR(samples[4]["play"].get<double>(), 35.1, 0.05);
  EXPECT_NEAR(samples[5]["t"].get<double>() - samples[4]["t"].get<double>(), 10.0, 0.6);
}

TEST_F(MoneyLedgerTest, UnboundNothingIsCountedAndTheWalletStillChanges) {
  MoneyLedger::Bind(nullptr);
  LocalData::HandleMoney(250, MoneySource::Meteorite);
  MoneyLedger::NoteProgress(1.0f, true);
  EXPECT_EQ(LocalData::money, 750);
  EXPECT_TRUE(ledger_.Levels().empty());
}

}  // namespace
}  // namespace dy
