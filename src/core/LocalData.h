#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/MoneySource.h"

namespace dy {

class PreferenceStore;
class Time;

// The wallet and progress every part of the game shares. Static by design: it outlives scenes,
// and the boot scene fills it from the preference store each time it opens.
//
// Before use the app binds it to the run's preference store and clock (Bind). Unbound, it reads
// as an empty store would and stores nothing, which is what unit tests of other parts want.
class LocalData {
 public:
  inline static int money = 500;
  inline static int diamond = 0;
  inline static int levelName = 1;
  inline static bool gameInit = true;
  inline static float multiplier = 1.0f;
  inline static int driftCount = 0;
  inline static int curGameTimeScale = 1;

  static void Bind(PreferenceStore* prefs, Time* clock);
  // The number of levels the game has; a stored level past the last is read as the last (and the
  // stored value mended). 0: not known, no upper bound.
  static void SetLevelCount(int levels) { levelCount_ = levels; }
  // What a change of money tells, in this order: the station refreshes every building's
  // affordability, then the daily missions count the signed change. The station and missions live
  // above this layer, so they are handed in.
  static void SetMoneyListeners(std::function<void()> refreshAllBuildItem, std::function<void(int)> handleMoneyMission);
  // Back to the values held before the store is first read (a restarted run).
  static void Reset();

  // Reads "GameInit", "Money", "Diamond" and "LevelName"; once per visit of the boot scene. A value
  // the game cannot have stored (a negative balance, a level below the first) is set aside with
  // one log line and the default used; a level past the last is the last, stored so.
  static void GameInit();
  static void GetMoney();
  static void GetDiamond();
  // Stores that the guidance has been passed; the caller sets gameInit itself when it wants it now.
  static void SetGameInit();
  // The one way money changes: a signed change, stored at once, then the listeners are told. The
  // balance and what the listeners store for it (mission progress) are one change of the save.
  // `source` and `fromOffer` (the part of `target` an offer added) only tell the balance ledger.
  static void HandleMoney(int target, MoneySource source = MoneySource::Other, int fromOffer = 0);
  static void HandleDiamond(int target);
  // The next level, stored at once (after a sail, before the boot scene opens again).
  static void SetLevelName();
  static void SetGameTimeScale(int target);

  // value + change, held at the 32-bit limits: a wrapped balance would be corrupted data.
  static int SaturatingAdd(int value, int change);

  // Every field, for the state dump.
  static nlohmann::json DumpState();

 private:
  static void GetLevelName();
  static int ReadInt(std::string_view key, int defaultValue);
  // A stored balance: negative ones cannot come from the game and are set aside.
  static int ReadBalance(std::string_view key, int defaultValue);

  inline static PreferenceStore* prefs_ = nullptr;
  inline static Time* clock_ = nullptr;
  inline static int levelCount_ = 0;
  inline static std::function<void()> refreshAllBuildItem_;
  inline static std::function<void(int)> handleMoneyMission_;
};

}  // namespace dy
