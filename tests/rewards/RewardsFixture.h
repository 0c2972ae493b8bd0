#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Data.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/calendar/Calendar.h"
#include "platform/scene/Scene.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/tween/Tweens.h"
#include "rewards/RewardsPorts.h"

namespace dy::testing {

// The pages and the coin animation, counted; payments reach the wallet at once.
class FakeMenu : public RewardsMenuPort {
 public:
  void OpenMissionDetail() override { ++missionOpens; }
  void OpenSignInPage() override { ++signInOpens; }
  void CloseSignInPage() override { ++signInCloses; }
  void OpenOfflineRevenuePage() override { ++offlineOpens; }
  void CloseOfflineRevenuePage() override { ++offlineCloses; }
  void CoinMoveAnim(int amount, MoneySource source) override {
    paid += amount;
    LocalData::HandleMoney(amount, source);
  }
  int missionOpens = 0, signInOpens = 0, signInCloses = 0, offlineOpens = 0, offlineCloses = 0;
  long long paid = 0;
};

// An app with a save database, a manual UTC clock and tweens; a manager made with Make is
// created in the active scene, and Restart drops it and makes a new one on the same save, as a
// new start of the main scene would.
class RewardsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalData::Reset();
    database = std::make_shared<Database>(dir / "save.db");
    app.database = database;
    app.prefs = std::make_shared<PreferenceStore>(database);
    app.calendar = std::make_shared<Calendar>();
    clock = &app.calendar->UseManualClock(*DateTime::FromParts(2026, 12, 21, 10, 0, 0));  // a Monday
    app.tweens = std::make_shared<Tweens>();
    app.scenes.GetActiveScene().GetPorts().Bind<RewardsMenuPort>(menu);
    LocalData::Bind(app.prefs.get(), &app.time);
  }
  void TearDown() override { LocalData::Bind(nullptr, nullptr); }

  void Frames(float seconds, float dt = 0.1f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) app.Tick(dt);
  }
  void SetNow(int y, int mo, int d, int h = 10, int mi = 0, int s = 0) {
    clock->Set(*DateTime::FromParts(y, mo, d, h, mi, s));
  }

  StoreTestDir dir;
  std::shared_ptr<Database> database;
  App app;
  ManualClock* clock = nullptr;
  FakeMenu menu;
};

}  // namespace dy::testing
