#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/MoneySource.h"

namespace dy {

// Where the money of a run came from and where it went, per level, and how the run went over
// time: what a balance pass reads. It only watches: nothing in the game reads it back.
//
// The host owns one for the whole run (it outlives restarts) and binds it; the game's areas
// report to it through the static Note calls, which do nothing while none is bound. Times are
// seconds since the run began: `play` counts the frames' real time, `clock` the world's calendar,
// which also moves while the game is closed (offline time).
class MoneyLedger {
 public:
  // One purchase: when (clock seconds), its price, and what it bought (the building and the level
  // it now has; empty until the station says).
  struct Purchase {
    double clock = 0;
    double price = 0;
    std::string building;
    int level = 0;
  };
  struct Level {
    int level = 0;
    double startClock = 0;
    double startPlay = 0;
    // When every building of the level stood; unset while the level is being built.
    std::optional<double> builtClock;
    std::optional<double> builtPlay;
    int purchases = 0;
    std::int64_t spent = 0;
    std::vector<Purchase> purchaseLog;
    // Indexed by MoneySource; the Purchase entry stays 0 (spending is `spent`).
    std::array<std::int64_t, kMoneySourceCount> earned{};
    // The multiplier the station last worked out for the level.
    float multiplierAtEnd = 1.0f;
    bool lastLevel = false;
    // The longest stretch with buildings left on the list and none of them affordable.
    double longestWait = 0;
    double longestWaitFrom = 0;
  };
  struct Sample {
    double clock = 0;
    double play = 0;
    int money = 0;
    float multiplier = 1.0f;
    int level = 0;
    float progress = 0;  // 0..1 of the current level
  };

  explicit MoneyLedger(double sampleSeconds = 10.0);

  static void Bind(MoneyLedger* ledger);
  static MoneyLedger* Bound() { return bound_; }

  // A change of money that has been applied: `change` signed, `fromOffer` the part of it an offer
  // added (the doubled half of a double reward).
  static void NoteMoney(MoneySource source, std::int64_t change, std::int64_t fromOffer = 0);
  // The level being played: at every boot and after a sail. A new number starts a new record.
  static void NoteLevel(int level);
  // The level's progress (0..1) as the station shows it; `lastLevel` when no level follows.
  static void NoteProgress(float fill, bool lastLevel);
  // The income multiplier the current level's station has worked out (at its start and after
  // every purchase).
  static void NoteMultiplier(float multiplier);
  // What the purchase just paid for bought: the building and the level it now has.
  static void NotePurchase(const std::string& building, int level);
  // The build list after a change: whether any building is left to buy, and whether one of them
  // can be bought now.
  static void NoteBuildList(bool anyLeft, bool anyAffordable);

  // Moves the ledger's time: `playSeconds` more of play, the world's clock now at `clockSeconds`
  // since the run began (a clock set back is held). Takes a sample when one is due.
  void Advance(double playSeconds, double clockSeconds);

  const std::vector<Level>& Levels() const { return levels_; }
  const std::vector<Sample>& Samples() const { return samples_; }
  double Clock() const { return clock_; }
  double Play() const { return play_; }
  // Whether the last level has been built.
  bool Complete() const;

  // The whole record: totals, the levels and the time series.
  nlohmann::json ToJson() const;

 private:
  void Money(MoneySource source, std::int64_t change, std::int64_t fromOffer);
  void StartLevel(int level);
  void Progress(float fill, bool lastLevel);
  void BuildList(bool anyLeft, bool anyAffordable);
  void Multiplier(float multiplier);
  void CloseWait();
  void TakeSample();
  // The current level's record; a note before any level was noted begins the stored level's.
  Level& Open();

  inline static MoneyLedger* bound_ = nullptr;

  double sampleSeconds_;
  double clock_ = 0;
  double play_ = 0;
  double nextSample_ = 0;
  std::optional<int> moneyAtStart_;
  float progress_ = 0;
  std::optional<double> waitFrom_;
  std::vector<Level> levels_;
  std::vector<Sample> samples_;
};

}  // namespace dy
