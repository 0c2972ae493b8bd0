/*
 * Drives the seven-day calendar and the offline payout through simulated restarts. A test sets the
 * clock or the stored preferences first and then calls Make or Restart, because the manager takes
 * them in as it starts. Claims go through the slot buttons, and results are read from the menu's
 * counters, the "Done" marks and the stored record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveTable.h"
#include "platform/ui/Selectable.h"
#include "rewards/RewardsFixture.h"
#include "rewards/SignInManager.h"

namespace dy {
namespace {

class SignInManagerTest : public testing::RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    LocalData::gameInit = true;
  }
  // The slots are built once and shared by successive managers, so their "Done" marks are cleared
  // here and whatever shows afterwards comes from the new manager. The node stays inactive until
  // the rewards and the list are set, so that the manager does not start without them.
  SignInManager& Make() {
    Scene& scene = app.scenes.GetActiveScene();
    if (list == nullptr) {
      list = &scene.CreateNode("List");
      for (int i = 0; i < 7; ++i) {
        Node& slot = list->CreateChild("Day" + std::to_string(i + 1));
        slot.CreateChild("Done").SetActive(false);
        slot.CreateChild("SignIn").AddComponent<Button>();
      }
    }
    for (int i = 0; i < 7; ++i) list->GetChild(i)->Find("Done")->SetActive(false);
    Node& node = scene.CreateNode("SignInManager");
    node.SetActive(false);
    auto& m = node.AddComponent<SignInManager>();
    for (int i = 0; i < 7; ++i) m.sevenDayRewards.push_back({SignInType::Money, 100 * (i + 1)});
    // Index 4 is the fifth day, whose 500 is therefore missing from the money totals.
    m.sevenDayRewards[4].type = SignInType::Diamond;
    m.list = list->GetHandle();
    node.SetActive(true);
    app.Tick(0.0f);  // its start
    manager = &m;
    return m;
  }
  // Needs an earlier Make. The manager it replaces is destroyed, so references from previous calls
  // must not be used afterwards.
  SignInManager& Restart() {
    Destroy(&manager->GetNode());
    app.Tick(0.0f);
    return Make();
  }
  // Presses the slot after the days already claimed: with 2 claimed, index 2 is day three. There
  // is no such slot once all seven are claimed.
  void Claim() { list->GetChild(manager->signInData.cumulativeNum)->Find("SignIn")->GetComponent<Button>()->OnClick(); }
  std::vector<bool> Done() const {
    std::vector<bool> out;
    for (int i = 0; i < 7; ++i) out.push_back(list->GetChild(i)->Find("Done")->IsActiveSelf());
    return out;
  }
  // The fallback of "none" and -1 cannot be mistaken for a claim.
  SignInContent Stored() { return LoadPrefRecord(*app.prefs, Data::SignInTime, SignInContent{"none", -1}); }

  Node* list = nullptr;
  SignInManager* manager = nullptr;
};

// Skipped days neither reset the count nor use up a reward: Wednesday and Thursday pass unclaimed,
// and Friday still pays day three's 300.
TEST_F(SignInManagerTest, ClaimsOnMondayTuesdayAndFridayClaimDayThreeOnFriday) {
  Make();
  EXPECT_EQ(menu.signInOpens, 1) << "first start past the tutorial";
  Claim();
  Claim();  // the same day again: nothing
  EXPECT_EQ(Stored().cumulativeNum, 1);
  EXPECT_EQ(menu.paid, 100);
  SetNow(2026, 12, 22);
  Restart();
  Claim();
  SetNow(2026, 12, 25);
  SignInManager& m = Restart();
  EXPECT_EQ(m.signInData.cumulativeNum, 2);
  EXPECT_EQ(Done(), (std::vector<bool>{true, true, false, false, false, false, false}));
  Claim();
  EXPECT_EQ(Stored().cumulativeNum, 3);
  EXPECT_EQ(Stored().signInTime, "20261225");
  EXPECT_EQ(menu.paid, 100 + 200 + 300);
}

// A full calendar stays full for the rest of its last day, the 27th, and starts again from zero on
// a later one.
TEST_F(SignInManagerTest, ARestartOnTheDayOfAClaimOpensNoPageAndAfterTheSeventhShowsAllDone) {
  for (int d = 0; d < 7; ++d) {
    SetNow(2026, 12, 21 + d);
    if (manager == nullptr)
      Make();
    else
      Restart();
    Claim();
  }
  EXPECT_EQ(menu.paid, 100 + 200 + 300 + 400 + 600 + 700) << "the diamond day pays nothing";
  const int opens = menu.signInOpens;
  SignInManager& same = Restart();
  EXPECT_FALSE(same.isOpenSignIn);
  EXPECT_EQ(menu.signInOpens, opens);
  EXPECT_EQ(Done(), std::vector<bool>(7, true));
  same.ShowSignIn();
  EXPECT_EQ(menu.signInOpens, opens) << "nothing to claim, no page";
  SetNow(2026, 12, 30);
  SignInManager& later = Restart();
  EXPECT_EQ(later.signInData.cumulativeNum, 0);
  EXPECT_EQ(Done(), std::vector<bool>(7, false));
  Claim();
  EXPECT_EQ(Stored().cumulativeNum, 1);
}

// A usable count survives a malformed date, so 3 is kept, while 12, -1 and cut-off JSON fall back
// to 0. The page opens even where the stored date is today's, so the date of a rejected record
// does not block a claim.
TEST_F(SignInManagerTest, ABadStoredRecordIsSetAsideAndTheCalendarCarriesOn) {
  const struct {
    const char* text;
    int cumulative;
  } cases[] = {{R"({"signInTime":"20261221","cumulativeNum":12})", 0},
               {R"({"signInTime":"2026-12-21","cumulativeNum":3})", 3},
               {R"({"signInTime":"20261221","cumulativeNum":-1})", 0},
               {"{\"signInTime\":", 0}};
  for (const auto& c : cases) {
    app.prefs->SetString(Data::SignInTime, c.text);
    SignInManager& m = manager == nullptr ? Make() : Restart();
    EXPECT_EQ(m.signInData.cumulativeNum, c.cumulative) << c.text;
    EXPECT_TRUE(m.isOpenSignIn) << c.text;
  }
  EXPECT_EQ(app.prefs->SetAsideEntries().size(), std::size(cases));
}

TEST(OfflineRevenue, WholeMinutesCappedAtAnHourAtAThirdAndAHalfOfTheIncome) {
  const DateTime t0 = *DateTime::FromParts(2026, 12, 21, 10, 0, 0);
  const struct {
    double seconds;
    int minutes;
  } spans[] = {{7200, 60}, {179, 2}, {180, 3}, {3599, 59}, {-600, -10}, {86400 * 3 + 60, 60}};
  for (const auto& s : spans)
    EXPECT_EQ(SignInManager::OfflineMinutesOf(t0, t0.AddSeconds(s.seconds)), s.minutes) << s.seconds;
  EXPECT_EQ(SignInManager::OfflineRewardOf(1.0f, 100, 60), 2100);
  EXPECT_EQ(SignInManager::OfflineRewardOf(1.5f, 10, 3), 15) << "15.75 cut toward zero";
  EXPECT_EQ(SignInManager::OfflineRewardOf(1.0f, 100, -10), 0);
  EXPECT_EQ(SignInManager::OfflineRewardOf(1e9f, 1000000, 60), 2147483647);
}

// An absence of 179 s is 2 whole minutes and offers nothing; 180 s is 3 and opens the page, which
// holds the calendar back until the payout. Nothing is claimed between cases, so the calendar is
// due at each restart.
TEST_F(SignInManagerTest, TheOfflinePageFromThreeMinutesOnPaysOnceAndTheCalendarFollows) {
  const struct {
    double away;
    bool page;
  } cases[] = {{179, false}, {180, true}, {-3600, false}};
  for (const auto& c : cases) {
    app.prefs->SetString(Data::CurrentTime, clock->Now().AddSeconds(-c.away).Format(DateTime::kDateTimePattern));
    const int opens = menu.offlineOpens;
    const int signIns = menu.signInOpens;
    SignInManager& m = manager == nullptr ? Make() : Restart();
    EXPECT_EQ(menu.offlineOpens - opens, c.page ? 1 : 0) << c.away;
    EXPECT_EQ(menu.signInOpens - signIns, c.page ? 0 : 1) << "the calendar at once when nothing is offered";
    const long long before = menu.paid;
    m.RewardAdFinish(ShowAdType::OfflineRevenue);
    m.CloseOfflineRevenue(false);
    EXPECT_EQ(menu.paid - before, 0) << "no station, no income";
    if (c.page) {
      Frames(0.6f);
      EXPECT_EQ(menu.signInOpens - signIns, 1) << "the calendar after the payout";
    }
  }
}

// The clock moves 30 s after the start, so an instant stored only at the start would not match.
TEST_F(SignInManagerTest, TheRunningInstantIsStoredEverySecondOfGameTime) {
  Make();
  clock->Advance(30.0);
  Frames(1.0f);
  EXPECT_EQ(app.prefs->GetString(Data::CurrentTime), clock->Now().Format(DateTime::kDateTimePattern));
}

}  // namespace
}  // namespace dy
