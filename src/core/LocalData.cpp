/*
 * Holds the wallet and progress in static fields and writes changes of money, diamonds and level
 * through to the preference store when one is bound. GameInit fills the fields from the store and
 * checks the balances and the level on the way in. Later changes are computed from the fields, not
 * from the store, so with a store bound that read has to come first, or the defaults would be
 * written over the saved values.
 */
#include "core/LocalData.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/MoneyLedger.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTransaction.h"
#include "platform/time/Time.h"

namespace dy {
namespace {

constexpr int kInitialMoney = 500;
constexpr int kInitialDiamond = 0;
constexpr int kInitialLevel = 1;

}  // namespace

int LocalData::ReadInt(std::string_view key, int defaultValue) {
  return prefs_ != nullptr ? prefs_->GetInt(key, defaultValue) : defaultValue;
}

// Both pointers are borrowed: they must stay valid until Bind is called again, and null unbinds
// them.
void LocalData::Bind(PreferenceStore* prefs, Time* clock) {
  prefs_ = prefs;
  clock_ = clock;
}

void LocalData::SetMoneyListeners(std::function<void()> refreshAllBuildItem,
                                  std::function<void(int)> handleMoneyMission) {
  refreshAllBuildItem_ = std::move(refreshAllBuildItem);
  handleMoneyMission_ = std::move(handleMoneyMission);
}

// Touches the fields alone; the store, the bindings, the listeners and the level count stay as
// they are.
void LocalData::Reset() {
  money = kInitialMoney;
  diamond = kInitialDiamond;
  levelName = kInitialLevel;
  gameInit = true;
  multiplier = 1.0f;
  driftCount = 0;
  curGameTimeScale = 1;
}

void LocalData::GameInit() {
  // An absent key reads as 0, so this is false until SetGameInit has stored 1.
  gameInit = ReadInt(Data::GameInit, 0) == 1;
  GetMoney();
  GetDiamond();
  GetLevelName();
  MoneyLedger::NoteLevel(levelName);
}

int LocalData::ReadBalance(std::string_view key, int defaultValue) {
  const int value = ReadInt(key, defaultValue);
  // Zero is a valid balance. A stored money value of -20 is set aside and read as 500, while a
  // negative diamond value becomes 0.
  if (value >= 0 || prefs_ == nullptr) return value;
  prefs_->SetAside(key, "a balance of " + std::to_string(value) + " is below zero");
  return defaultValue;
}

void LocalData::GetMoney() { money = ReadBalance(Data::Money, kInitialMoney); }

void LocalData::GetDiamond() { diamond = ReadBalance(Data::Diamond, kInitialDiamond); }

void LocalData::GetLevelName() {
  levelName = ReadInt(Data::LevelName, kInitialLevel);
  if (prefs_ == nullptr) return;
  // Levels count from 1 and only ever rise; anything lower names no station.
  if (levelName < kInitialLevel) {
    prefs_->SetAside(Data::LevelName, "level " + std::to_string(levelName) + " is below the first");
    levelName = kInitialLevel;
    return;
  }
  // Past the last level there is no station: the player is on the last one, and the store says so
  // from now on.
  if (levelCount_ > 0 && levelName > levelCount_) {
    Log::Line("preference \"LevelName\": level " + std::to_string(levelName) + " is past the last level, " +
              std::to_string(levelCount_) + "; it stands for the last and is stored so");
    levelName = levelCount_;
    prefs_->SetInt(Data::LevelName, levelName);
  }
}

void LocalData::SetGameInit() {
  if (prefs_ != nullptr) prefs_->SetInt(Data::GameInit, 1);
}

void LocalData::HandleMoney(int target, MoneySource source, int fromOffer) {
  // Opened before anything changes and kept in scope until the listeners return, so that what they
  // store belongs to the same change as the balance.
  StoreTransaction change(prefs_ != nullptr ? &prefs_->GetDatabase() : nullptr);
  const int before = money;
  // At the upper limit less is added than was asked: 2147483600 plus 100 gives 2147483647, and the
  // ledger notes 47.
  money = SaturatingAdd(money, target);
  // What the balance really moved by, so the ledger's sums meet the wallet even at its limits.
  MoneyLedger::NoteMoney(source, static_cast<std::int64_t>(money) - before, fromOffer);
  if (prefs_ != nullptr) prefs_->SetInt(Data::Money, money);
  if (refreshAllBuildItem_) refreshAllBuildItem_();
  // The missions get the change as requested, not the clamped movement the ledger notes.
  if (handleMoneyMission_) handleMoneyMission_(target);
}

// A spend is a negative target and is not stopped at zero, so the caller must check the balance
// first.
void LocalData::HandleDiamond(int target) {
  diamond = SaturatingAdd(diamond, target);
  if (prefs_ != nullptr) prefs_->SetInt(Data::Diamond, diamond);
}

// The level count is not consulted here; a step past the last level is brought back when GameInit
// next reads the store.
void LocalData::SetLevelName() {
  levelName = SaturatingAdd(levelName, 1);
  if (prefs_ != nullptr) prefs_->SetInt(Data::LevelName, levelName);
  MoneyLedger::NoteLevel(levelName);
}

void LocalData::SetGameTimeScale(int target) {
  curGameTimeScale = target;
  if (clock_ != nullptr) clock_->SetTimeScale(static_cast<float>(target));
}

int LocalData::SaturatingAdd(int value, int change) {
  // Summed in 64 bits because overflow of a signed int is undefined; two ints always fit.
  const std::int64_t sum = static_cast<std::int64_t>(value) + change;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

nlohmann::json LocalData::DumpState() {
  return {{"money", money},
          {"diamond", diamond},
          {"levelName", levelName},
          {"gameInit", gameInit},
          {"multiplier", multiplier},
          {"driftCount", driftCount},
          {"curGameTimeScale", curGameTimeScale}};
}

}  // namespace dy
