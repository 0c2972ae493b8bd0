/*
 * Drives the menu's pages, buttons, banner layout and developer keys through MenuFixture, and
 * reads the results back from the canvas nodes, the JSON dump and the fixture's counters. Time
 * moves only when a test calls app.Tick for one frame or Run for a stretch of seconds, so the
 * checks sit at chosen points of an animation. Opening a page plays a 0.1 s pause and then a 0.4 s
 * fade and scale, and closing plays the same sequence backwards. Expected values therefore depend
 * on the time run since the last open or close, and changing a step shifts the checks after it.
 */
#include <functional>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/RectTransform.h"
#include "util/Utils.h"

namespace dy::testing {
namespace {

// One row per page, so that a single loop can put them all through the same timeline. A new page
// gets that coverage by adding a row to kPages.
struct PageCase {
  const char* name;  // the page's node under the canvas and its key in the dump
  const char* dumpKey;
  // Pointers to members, called on the fixture's menu through std::invoke.
  void (MenuManager::*open)();
  void (MenuManager::*close)();
  // True where ScrollOn may be asked about the page: it needs a Content/ScrollView node with a
  // ScrollRect.
  bool list;
};

const PageCase kPages[] = {
    {"BuildingPage", "buildingPage", &MenuManager::OpenBuildPage, &MenuManager::CloseBuildPage, true},
    {"SpaceshipPage", "spaceshipPage", &MenuManager::OpenSpaceshipPage, &MenuManager::CloseSpaceshipPage, true},
    {"EventDetail", "eventDetail", &MenuManager::OpenEventDetail, &MenuManager::CloseEventDetail, false},
    {"OfflineRevenuePage", "offlineRevenuePage", &MenuManager::OpenOfflineRevenuePage,
     &MenuManager::CloseOfflineRevenuePage, false},
    {"SignInPage", "signInPage", &MenuManager::OpenSignInPage, &MenuManager::CloseSignInPage, false},
    {"MissionDetail", "missionDetail", &MenuManager::OpenMissionDetail, &MenuManager::CloseMissionDetail, false},
    {"SettingsPage", "settingsPage", &MenuManager::OpenSettingsPage, &MenuManager::CloseSettingsPage, false},
    {"UnlockSpaceshipDetail", "unlockSpaceshipDetail", &MenuManager::OpenUnlockSpaceshipDetail,
     &MenuManager::CloseUnlockSpaceshipDetail, false},
};

class MenuManagerPagesTest : public MenuFixture {
 protected:
  bool ScrollOn(const std::string& page) const {
    return Page(page).Find("Content/ScrollView")->GetComponent<ScrollRect>()->IsEnabled();
  }
  // Takes a fresh dump at each call. A key the dump lacks yields a JSON null, and
  // get<std::string>() throws on that, so a misspelt dumpKey fails the test instead of comparing
  // as empty.
  std::string DumpState(const char* key) const {
    nlohmann::json out;
    menu->Dump(out);
    return out["pages"][key]["state"].get<std::string>();
  }
};

// Time scale 0 (an ad on screen) stops game time; the pages run on real time all the same.
TEST_F(MenuManagerPagesTest, EveryPageOpensAndClosesOnRealTime) {
  app.time.SetTimeScale(0.0f);
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    // The counter is reset for each page, so the 1 after opening and the 2 after closing belong to
    // this page alone.
    checkSounds = 0;
    EXPECT_FALSE(CanvasOn(c.name)) << "pages start closed";
    std::invoke(c.open, *menu);
    EXPECT_EQ(checkSounds, 1);
    app.Tick(0.05f);
    EXPECT_TRUE(CanvasOn(c.name)) << "the canvas is on as soon as the animation plays";
    EXPECT_FLOAT_EQ(BgAlpha(c.name), 0.0f) << "nothing moves in the first 0.1 s";
    EXPECT_FLOAT_EQ(ContentScale(c.name), 0.0f);
    Run(0.25f);  // 0.3 s in: 0.2 s of the 0.4 s fade
    // A straight-line fade would stand at 0.25 here, half of the final 0.5. The wide band accepts
    // an eased curve but not a fade that has yet to start or is already over.
    EXPECT_GT(BgAlpha(c.name), 0.05f);
    EXPECT_LT(BgAlpha(c.name), 0.45f);
    EXPECT_GT(ContentScale(c.name), 0.1f);
    if (c.list) {
      EXPECT_FALSE(ScrollOn(c.name)) << "the list scrolls only once the page stands";
    }
    Run(0.25f);  // 0.55 s in
    EXPECT_FLOAT_EQ(BgAlpha(c.name), 0.5f);
    EXPECT_FLOAT_EQ(ContentScale(c.name), 1.0f);
    EXPECT_EQ(DumpState(c.dumpKey), "open");
    if (c.list) {
      EXPECT_TRUE(ScrollOn(c.name));
    }

    std::invoke(c.close, *menu);
    EXPECT_EQ(checkSounds, 2);
    if (c.list) {
      EXPECT_FALSE(ScrollOn(c.name)) << "the scroll view goes off at once, before the page fades";
    }
    // From here the times count from the close. This first step proves that the canvas outlives
    // the call and that the state passes through "closing".
    app.Tick(0.05f);
    EXPECT_TRUE(CanvasOn(c.name));
    EXPECT_EQ(DumpState(c.dumpKey), "closing");
    // 0.45 s after the close the 0.4 s fade is done, but the 0.1 s pause still has 0.05 s to go.
    Run(0.4f);  // back past the fade; the pause is played backwards too
    EXPECT_TRUE(CanvasOn(c.name)) << "the interval runs backwards at the end of the close";
    // 0.55 s after the close the whole 0.5 s sequence has been rewound, and only then does the
    // canvas go off.
    Run(0.1f);
    EXPECT_FALSE(CanvasOn(c.name));
    EXPECT_FLOAT_EQ(BgAlpha(c.name), 0.0f) << "back to the authored closed state";
    EXPECT_FLOAT_EQ(ContentScale(c.name), 0.0f);
    EXPECT_EQ(DumpState(c.dumpKey), "closed");
  }
}

TEST_F(MenuManagerPagesTest, SequenceIsBuiltOnceAndReplayed) {
  menu->OpenSettingsPage();
  Run(0.6f);
  // A copy of the handle, compared by == after a close and a reopen to show that no second
  // sequence took its place.
  const Sequence first = menu->settingsAnim;
  ASSERT_TRUE(first.IsActive());
  // Counted once the first open has finished. A sequence built anew on each open would leave this
  // number higher at the end.
  const std::size_t live = app.tweens->Count();
  menu->OpenSettingsPage();  // already open: only the sound again
  EXPECT_EQ(checkSounds, 2);
  Run(0.1f);
  EXPECT_FLOAT_EQ(BgAlpha("SettingsPage"), 0.5f);
  EXPECT_FLOAT_EQ(ContentScale("SettingsPage"), 1.0f);
  menu->CloseSettingsPage();
  Run(0.6f);
  menu->OpenSettingsPage();
  Run(0.6f);
  EXPECT_TRUE(menu->settingsAnim == first) << "the same sequence plays every time";
  EXPECT_EQ(app.tweens->Count(), live);
  EXPECT_FLOAT_EQ(BgAlpha("SettingsPage"), 0.5f);
}

TEST_F(MenuManagerPagesTest, ClosingWhileOpeningTurnsRoundFromWhereItIs) {
  menu->OpenMissionDetail();
  Run(0.3f);
  const float halfway = BgAlpha("MissionDetail");
  // These are ASSERTs because the comparisons below mean nothing unless the page is caught in the
  // middle of its fade.
  ASSERT_GT(halfway, 0.0f);
  ASSERT_LT(halfway, 0.5f);
  menu->CloseMissionDetail();
  app.Tick(0.01f);
  EXPECT_LT(BgAlpha("MissionDetail"), halfway) << "it fades back from where it was";
  // The close began at 0.3 s on the timeline and has run 0.11 s, so it stands near 0.19 s. That is
  // past the 0.1 s pause, so some alpha is left for the reopening to raise.
  Run(0.1f);
  const float closing = BgAlpha("MissionDetail");
  menu->OpenMissionDetail();
  app.Tick(0.01f);
  EXPECT_GT(BgAlpha("MissionDetail"), closing) << "and opening again turns it round once more";
  Run(0.5f);
  EXPECT_FLOAT_EQ(BgAlpha("MissionDetail"), 0.5f);
  EXPECT_TRUE(CanvasOn("MissionDetail"));
}

// A page with a list is used so that the scroll view is covered too. The inactive handle shows
// that closing does not build the sequence; only opening does.
TEST_F(MenuManagerPagesTest, ClosingAPageNeverOpenedChangesNothing) {
  menu->CloseSpaceshipPage();
  Run(0.6f);
  EXPECT_FALSE(CanvasOn("SpaceshipPage"));
  EXPECT_FALSE(ScrollOn("SpaceshipPage"));
  EXPECT_FALSE(menu->spaceshipAnim.IsActive());
}

// Watches the button that appears late on the event page. Its alpha and its interactable flag are
// read separately, since a button can be visible and still refuse presses.
class EventDetailTest : public MenuFixture {
 protected:
  Node& NoThanks() const { return *Page("EventDetail").Find("Content/NoThanks"); }
  float Alpha() const { return NoThanks().GetComponent<CanvasGroup>()->alpha; }
  bool Pressable() const { return NoThanks().GetComponent<Button>()->IsInteractable(); }
};

TEST_F(EventDetailTest, DeclineButtonFadesInAfterTheOpenAndCanBePressedFrom2point4Seconds) {
  menu->OpenEventDetail();
  // The times count from the open, and the loop runs only the difference to the previous row. The
  // alpha is a range so that the row in mid-fade does not depend on the exact curve.
  struct Moment {
    float at;
    float minAlpha, maxAlpha;
    bool pressable;
  };
  // The page stands at 0.5 s, the fade starts 1.5 s later at 2.0 s and takes 0.4 s. So 2.2 s is
  // halfway through it, and 2.45 s is just past its end at 2.4 s.
  const Moment moments[] = {
      {0.6f, 0.0f, 0.0f, false},   // the page stands at 0.5 s
      {1.95f, 0.0f, 0.0f, false},  // the fade starts 1.5 s after that
      {2.2f, 0.3f, 0.9f, false},
      {2.45f, 1.0f, 1.0f, true},
  };
  float now = 0.0f;
  for (const Moment& m : moments) {
    Run(m.at - now);
    now = m.at;
    EXPECT_GE(Alpha(), m.minAlpha) << "at " << m.at;
    EXPECT_LE(Alpha(), m.maxAlpha) << "at " << m.at;
    EXPECT_EQ(Pressable(), m.pressable) << "at " << m.at;
  }
  menu->CloseEventDetail();
  Run(0.6f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "a closed page hides the button again";
  EXPECT_FALSE(Pressable());
}

TEST_F(EventDetailTest, ClosingBeforeTheFadeEndsCancelsIt) {
  menu->OpenEventDetail();
  Run(2.2f);  // fading in
  ASSERT_GT(Alpha(), 0.0f);
  menu->CloseEventDetail();
  Run(0.6f);
  // The fade is found by its id, apart from the page's own sequence, so a close has to stop it as
  // well.
  EXPECT_FALSE(app.tweens->IsTweening("EventNotAd"));
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(Pressable());
  menu->OpenEventDetail();
  // The wait must start afresh with the second open. A fade left over from the first one would
  // show here, 0.1 s before the new one is due.
  Run(1.9f);  // 1.4 s after the open completed
  EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "the cancelled fade does not carry on";
  EXPECT_FALSE(Pressable());
  Run(0.55f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_TRUE(Pressable());
}

TEST_F(MenuManagerPagesTest, PressAnimationShrinksAndComesBack) {
  Node& btn = *canvas->Find("BottomBtn/SettingsBtn");
  menu->CheckBtnAnim(btn);
  // Each pair is a time step and the scale expected after it: 0.1 s down to 0.9, then 0.1 s back.
  // The last step is 0.06 so that the total of 0.21 s clearly passes the end.
  const std::pair<float, float> frames[] = {{0.05f, 0.95f}, {0.05f, 0.9f}, {0.05f, 0.95f}, {0.06f, 1.0f}};
  for (const auto& [step, scale] : frames) {
    app.Tick(step);
    EXPECT_NEAR(btn.GetLocalScale().x, scale, 1e-4);
    EXPECT_NEAR(btn.GetLocalScale().y, scale, 1e-4);
  }
  // A press while it is still small finishes the first at full size before shrinking again.
  menu->CheckBtnAnim(btn);
  app.Tick(0.05f);
  menu->CheckBtnAnim(btn);
  EXPECT_FLOAT_EQ(btn.GetLocalScale().x, 1.0f);
  // Ending at exactly 1 shows that repeated presses do not leave the button a little smaller each
  // time.
  Run(0.3f);
  EXPECT_FLOAT_EQ(btn.GetLocalScale().x, 1.0f);
}

TEST_F(MenuManagerPagesTest, BoundButtonsOpenAndCloseTheirPages) {
  const std::pair<const char*, const char*> opens[] = {{"BottomBtn/BuildBtn", "BuildingPage"},
                                                       {"BottomBtn/SpaceshipBtn", "SpaceshipPage"}};
  for (const auto& [button, page] : opens) {
    // Invoking onClick directly tests the binding without a pointer press. The first page is still
    // open when the second button is used, so pages do not exclude each other.
    canvas->Find(button)->GetComponent<Button>()->onClick.Invoke();
    Run(0.6f);
    EXPECT_TRUE(CanvasOn(page)) << button;
  }
  menu->OpenMissionDetail();
  menu->OpenSettingsPage();
  menu->OpenUnlockSpaceshipDetail();
  Run(0.6f);
  const std::pair<const char*, const char*> closes[] = {
      {"BuildingPage/Content/Close", "BuildingPage"},
      {"SpaceshipPage/Content/Close", "SpaceshipPage"},
      {"MissionDetail/Content/Close", "MissionDetail"},
      {"SettingsPage/Content/Close", "SettingsPage"},
      {"UnlockSpaceshipDetail/Content/OkBtn", "UnlockSpaceshipDetail"}};
  for (const auto& [button, page] : closes) {
    canvas->Find(button)->GetComponent<Button>()->onClick.Invoke();
    Run(0.6f);
    EXPECT_FALSE(CanvasOn(page)) << button;
  }
}

TEST_F(MenuManagerPagesTest, BannerLiftsTheBottomBarAndPanelOnlyWhenLoaded) {
  auto* bar = canvas->Find("BottomBtn")->GetComponent<RectTransform>();
  auto* panel = canvas->Find("FastBuild")->GetComponent<RectTransform>();
  const glm::vec2 barBefore = bar->GetAnchoredPosition();
  const glm::vec2 panelBefore = panel->GetAnchoredPosition();
  struct Case {
    const char* what;
    std::function<bool()> banner;
    glm::vec2 bar, panel;
  };
  // The lifted row comes last because the first two expect the positions read before the loop. An
  // empty std::function throws when called, so the first row passes only if the menu checks the
  // port before using it.
  const Case cases[] = {
      {"no ad facade", {}, barBefore, panelBefore},
      {"no banner", [] { return false; }, barBefore, panelBefore},
      {"a banner", [] { return true; }, {0, 375}, {0, 415}},
  };
  for (const Case& c : cases) {
    ports.bannerIsLoaded = c.banner;
    menu->RefreshListBottomHeight();
    EXPECT_EQ(bar->GetAnchoredPosition(), c.bar) << c.what;
    EXPECT_EQ(panel->GetAnchoredPosition(), c.panel) << c.what;
  }
}

TEST_F(MenuManagerPagesTest, DeveloperKeysShowAndHideTheButtonsAndPayMoney) {
  const char* paths[] = {"HandleBtn", "RandomEvents", "BottomBtn"};
  // Counts active flags by path, so Find has to return nodes that are switched off as well.
  auto shown = [&] {
    int n = 0;
    for (const char* p : paths) n += canvas->Find(p)->IsActiveSelf() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(shown(), 3);
  app.input->InjectKeyDown(Key::F8);
  app.Tick(0.01f);
  EXPECT_EQ(shown(), 0);
  app.Tick(0.01f);
  EXPECT_EQ(shown(), 0) << "keys act on the frame they go down only";
  app.input->InjectKeyDown(Key::F7);
  app.Tick(0.01f);
  EXPECT_EQ(shown(), 3);

  struct Case {
    bool doubled;
    int paid;
  };
  const Case cases[] = {{false, 100000}, {true, 200000}};
  for (const Case& c : cases) {
    menu->SetIsDoubleReward(c.doubled);
    const int before = LocalData::money;
    app.input->InjectKeyDown(Key::F12);
    app.Tick(0.01f);
    EXPECT_EQ(LocalData::money - before, c.paid);
    // Long enough for the money text to catch up with the wallet, and for a second payment to show
    // if there were one.
    Run(1.5f);
    EXPECT_EQ(LocalData::money - before, c.paid) << "paid once";
    EXPECT_EQ(MoneyText(), Utils::CoinUnit(std::to_string(LocalData::money)));
  }
}

}  // namespace
}  // namespace dy::testing
