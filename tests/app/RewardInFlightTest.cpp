// The whole game in this process: a reward whose text is still rising when the scene changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "app/Session.h"
#include "core/Data.h"
#include "core/LocalData.h"
#include "core/ShowAdType.h"
#include "drift/DriftManager.h"
#include "platform/calendar/DateTime.h"
#include "platform/store/PreferenceStore.h"
#include "rewards/MissionManager.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RewardInFlight : public SessionFixture {
 protected:
  RewardInFlight() : SessionFixture("inflight") {}
  void Run(Session& session, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) session.Tick(kFrame);
  }
  // The stored count of today's first mission of `type`, or -1.
  static int StoredCount(PreferenceStore& prefs, MissionType type) {
    const nlohmann::json record = nlohmann::json::parse(prefs.GetString(Data::MissionData), nullptr, false);
    if (!record.is_object()) return -1;
    for (const auto& m : record["todayMissions"]) {
      if (m["type"] == static_cast<int>(type)) return m["curNum"].get<int>();
    }
    return -1;
  }
};

// The material tank's reward is paid when its text has risen, a second after the ad. A scene
// change in that second (a sail) ends the text with the scene: the reward is stored all the same,
// with its mission's count, and only once.
TEST_F(RewardInFlight, ATankRewardRisingWhenTheSceneChangesIsStoredWithItsMission) {
  Session session(options_, dir_, *DateTime::ParseIso8601("2026-12-21T10:00:00Z"), nullptr);
  session.Start();
  App& app = session.GetApp();
  // Past the tutorial and the day's sign-in, as a returning player.
  app.prefs->SetInt(Data::GameInit, 1);
  app.prefs->SetString(Data::SignInTime, R"({"signInTime":"20261221","cumulativeNum":1})");
  for (int i = 0; i < 600 && app.scenes.GetActiveScene().GetName() != "Main"; ++i) session.Tick(kFrame);
  ASSERT_EQ(app.scenes.GetActiveScene().GetName(), "Main");
  Run(session, 1.0f);
  MissionManager* missions = MissionManager::Instance();
  DriftManager* field = DriftManager::Instance();
  ASSERT_NE(missions, nullptr);
  ASSERT_NE(field, nullptr);
  // Today's first mission counts tanks.
  missions->missionData.todayMissions[0].type = MissionType::MaterialTank;
  missions->missionData.todayMissions[0].curNum = 0;
  missions->missionData.todayMissions[0].doneNum = 5;
  // The tank's page, then its ad watched to the end.
  field->OpenMaterialTankPage();
  Run(session, 0.5f);
  const int reward = field->materialTankRewardNum;
  ASSERT_GT(reward, 0);
  const int before = LocalData::money;
  field->RewardAdFinish(ShowAdType::Drift);
  Run(session, 0.5f);
  ASSERT_EQ(LocalData::money, before) << "the text is still rising";
  app.scenes.LoadScene("Loading");
  session.Tick(kFrame);
  ASSERT_EQ(app.scenes.GetActiveScene().GetName(), "Loading");

  EXPECT_EQ(LocalData::money, before + reward);
  EXPECT_EQ(app.prefs->GetInt(Data::Money), before + reward);
  EXPECT_EQ(StoredCount(*app.prefs, MissionType::MaterialTank), 1);
  // The next level's scene opens; nothing is paid again.
  Run(session, 3.0f);
  EXPECT_EQ(app.prefs->GetInt(Data::Money), before + reward);
  EXPECT_EQ(StoredCount(*app.prefs, MissionType::MaterialTank), 1);
}

}  // namespace
}  // namespace dy
