/*
 * Follows rewards from the call that starts them to the wallet, the money text, the ledger and the
 * callbacks. GetCoinAnim raises a text for 1 s; with its flag set it pays when the text has risen
 * and then sends icons flying, otherwise it pays at once. CoinMoveAnim pays at once and lets the
 * icons follow for show. The wallet is static data in LocalData and the double-reward flag stays
 * set on the menu, so tests compare with a balance read beforehand and set the flag for each case.
 * Many checks bracket a moment, just before and just after it.
 */
#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "core/MoneyLedger.h"
#include "platform/device/Device.h"
#include "ui/SettingsManager.h"
#include "util/Utils.h"

namespace dy::testing {
namespace {

// Looks at the pools from outside, through the children of MoneyAnim, where texts and icons live
// both while showing and while idle.
class MenuManagerRewardsTest : public MenuFixture {
 protected:
  // The pooled nodes of a pool that are showing now.
  int Showing(const char* pool) const {
    Node* parent = canvas->Find("MoneyAnim");
    int n = 0;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
      Node* child = parent->GetChild(i);
      // rfind with position 0 is a starts-with test, so numbered or suffixed copies count too. It
      // works as long as no pool's name is the beginning of another's.
      if (child->IsActiveSelf() && child->GetName().rfind(pool, 0) == 0) ++n;
    }
    return n;
  }
  // Returns idle nodes as well as showing ones, which lets a test read where a node ended up after
  // it went back.
  std::vector<Node*> Children(const char* pool) const {
    Node* parent = canvas->Find("MoneyAnim");
    std::vector<Node*> out;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
      if (parent->GetChild(i)->GetName().rfind(pool, 0) == 0) out.push_back(parent->GetChild(i));
    }
    return out;
  }
  int Wallet(AssetType type) const { return type == AssetType::Money ? LocalData::money : LocalData::diamond; }
};

// Whichever way a reward arrives, the wallet gets it exactly once, doubled while the
// double-reward event runs.
TEST_F(MenuManagerRewardsTest, PaysExactlyOnceAndDoubledDuringTheEvent) {
  // The three ways a reward can be started. Only TextThenIcons delays the payment; the other two
  // pay inside the call.
  enum class Path { TextThenIcons, TextOnly, IconsOnly };
  struct Case {
    Path path;
    AssetType type;
    bool doubled;
    int amount;
    int paid;
    // Zero means that the wallet is checked straight after the call, with no frame run in between.
    float paidAt;  // seconds after the start
  };
  const Case cases[] = {
      {Path::TextThenIcons, AssetType::Money, false, 250, 250, 1.0f},
      {Path::TextThenIcons, AssetType::Money, true, 250, 500, 1.0f},
      {Path::TextThenIcons, AssetType::Diamond, true, 3, 6, 1.0f},
      {Path::TextOnly, AssetType::Money, false, 250, 250, 0.0f},
      {Path::TextOnly, AssetType::Money, true, 250, 500, 0.0f},
      {Path::TextOnly, AssetType::Diamond, false, 5, 5, 0.0f},
      {Path::IconsOnly, AssetType::Money, false, 1000, 1000, 0.0f},
      {Path::IconsOnly, AssetType::Money, true, 1000, 2000, 0.0f},
      {Path::IconsOnly, AssetType::Diamond, true, 7, 14, 0.0f},
      {Path::IconsOnly, AssetType::Money, true, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(c.path) << " amount " << c.amount << " x2 "
                                      << c.doubled);
    // The menu is shared by all the rows, so the flag has to be set both ways and not only when it
    // is wanted.
    menu->SetIsDoubleReward(c.doubled);
    const int before = Wallet(c.type);
    if (c.path == Path::IconsOnly) {
      menu->CoinMoveAnim({0, 0}, c.type, c.amount, nullptr);
    } else {
      menu->GetCoinAnim({0, 0}, c.type, c.amount, c.path == Path::TextThenIcons, nullptr);
    }
    if (c.paidAt > 0.0f) {
      EXPECT_EQ(Wallet(c.type), before);
      // At 0.95 s nothing may have been paid, and 0.1 s later, at 1.05 s, all of it must be.
      Run(c.paidAt - 0.05f);
      EXPECT_EQ(Wallet(c.type), before) << "not before the text has risen";
      Run(0.1f);
    }
    EXPECT_EQ(Wallet(c.type) - before, c.paid);
    // Outlasts everything in flight. The last of eight icons lands 0.9 + 7 * 0.05 = 1.25 s after
    // the icons start, which is about 2.25 s after a text that sends them.
    Run(3.0f);
    EXPECT_EQ(Wallet(c.type) - before, c.paid) << "and never again";
    EXPECT_EQ(Showing("AddMoney") + Showing("AddDiamond") + Showing("CoinIcon") + Showing("DiamondIcon"), 0)
        << "every pooled node went back";
  }
}

// The balance ledger learns each reward's source through every way it arrives, and what the
// double-reward event adds as the offer's.
TEST_F(MenuManagerRewardsTest, TheLedgerCountsTheSourceAndTheDoubledHalfAsTheOffers) {
  // The rows mix both ways of starting a reward with the flag on and off, each with a different
  // source, so a source lost on one way shows up under its own key.
  struct Case {
    bool viaText;
    bool doubled;
    MoneySource source;
    const char* key;
  };
  const Case cases[] = {
      {true, false, MoneySource::Meteorite, "meteorites"},
      {true, true, MoneySource::ResourceBlock, "resourceBlocks"},
      {false, true, MoneySource::Mission, "missions"},
      {false, false, MoneySource::SignIn, "signIn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MoneyLedger ledger;
    // The ledger is bound through a global pointer, so payments made anywhere during the run are
    // counted in it.
    MoneyLedger::Bind(&ledger);
    menu->SetIsDoubleReward(c.doubled);
    if (c.viaText) {
      menu->GetCoinAnim({0, 0}, AssetType::Money, 300, true, nullptr, {}, c.source);
    } else {
      menu->CoinMoveAnim({0, 0}, AssetType::Money, 300, nullptr, c.source);
    }
    Run(3.0f);
    // Must come before the end of the loop body, where the local ledger is destroyed; otherwise
    // the binding would point at a dead object.
    MoneyLedger::Bind(nullptr);
    const nlohmann::json earned = ledger.ToJson()["earned"];
    EXPECT_EQ(earned[c.key], 300);
    // A doubled 300 is split in two: 300 stays with the source, the added 300 goes to the offers,
    // and the total is 600.
    EXPECT_EQ(earned["offers"], c.doubled ? 300 : 0);
    EXPECT_EQ(earned["total"], c.doubled ? 600 : 300);
  }
}

TEST_F(MenuManagerRewardsTest, TextShowsTheAmountBeforeDoublingAndMarksTheEvent) {
  struct Case {
    AssetType type;
    int amount;
    bool doubled;
    std::string text;
  };
  const Case cases[] = {
      {AssetType::Money, 250, false, "+250"},
      {AssetType::Money, 250, true, "+250 x2"},
      {AssetType::Diamond, 4, true, "+4 x2"},
      {AssetType::Money, 0, false, "+0"},
      {AssetType::Money, 12345, true, "+" + Utils::CoinUnit("12345") + " x2"},
  };
  for (const Case& c : cases) {
    menu->SetIsDoubleReward(c.doubled);
    menu->GetCoinAnim({0, 0}, c.type, c.amount, false, nullptr);
    const char* pool = c.type == AssetType::Money ? "AddMoney" : "AddDiamond";
    Node* shown = nullptr;
    // The pool keeps its idle nodes under the same parent, so the text of this case is the one
    // that is active.
    for (Node* n : Children(pool)) {
      if (n->IsActiveSelf()) shown = n;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Find("Text")->GetComponent<Text>()->GetText(), c.text);
    // Lets the 1 s rise finish, so that one text at most is showing when the next case looks for
    // its own.
    Run(1.1f);
  }
}

TEST_F(MenuManagerRewardsTest, DoublingIsDecidedWhenTheTextHasRisen) {
  menu->GetCoinAnim({0, 0}, AssetType::Money, 300, true, nullptr);
  Run(0.5f);
  menu->SetIsDoubleReward(true);  // the event starts while the text rises
  // Read at 0.5 s, while the reward is still unpaid. The flag was off when the reward started, yet
  // 300 arrives as 600, so the flag is read at payment time.
  const int before = LocalData::money;
  Run(0.6f);
  EXPECT_EQ(LocalData::money - before, 600);
}

// With the coins flying, the callback comes with the payment itself, seeing the wallet paid: what
// a caller counts with the income (a mission) is kept with the money.
TEST_F(MenuManagerRewardsTest, AFlyingRewardsCallbackRunsAsItIsPaid) {
  const int before = LocalData::money;
  // -1 marks that the callback has not run. Afterwards it holds the balance that the callback saw,
  // which proves the order: wallet first, then callback.
  int seen = -1;
  menu->GetCoinAnim({0, 0}, AssetType::Money, 300, true, nullptr, [&] { seen = LocalData::money; });
  Run(0.95f);
  EXPECT_EQ(seen, -1);
  EXPECT_EQ(LocalData::money, before);
  Run(0.1f);
  EXPECT_EQ(seen, before + 300);
  // The icons fly and land in this time, and they must not pay a second time.
  Run(2.0f);
  EXPECT_EQ(LocalData::money, before + 300);
}

// The first coin of a money reward to land gives one short vibration, when the player's switch is
// on; a diamond reward's icons do not, nor does anything with the switch off.
TEST_F(MenuManagerRewardsTest, TheFirstCoinToLandVibratesWhenTheSwitchIsOn) {
  struct Case {
    AssetType type;
    bool switchOn;
    int vibrations;
  };
  const Case cases[] = {
      {AssetType::Money, true, 1},
      {AssetType::Money, false, 0},
      {AssetType::Diamond, true, 0},
  };
  // The device is put in place by the test itself, and the switch is read from the SettingsManager
  // node made below.
  app.device = std::make_shared<Device>();
  Node& node = app.scenes.GetActiveScene().CreateNode("SettingsManager");
  auto& settings = node.AddComponent<SettingsManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "diamond " << (c.type == AssetType::Diamond) << " on " << c.switchOn);
    settings.settingsData.vibrate = c.switchOn;
    const int before = app.device->GetVibrationCount();
    menu->CoinMoveAnim({0, 0}, c.type, 10, nullptr);
    // Stops 0.05 s short of the first landing at 0.9 s.
    Run(0.85f);
    EXPECT_EQ(app.device->GetVibrationCount(), before) << "not before a coin lands";
    Run(0.1f);
    EXPECT_EQ(app.device->GetVibrationCount() - before, c.vibrations);
    // Reaches 1.45 s, past the last landing at 1.25 s, so the other seven coins have had their
    // chance to vibrate.
    Run(0.5f);
    EXPECT_EQ(app.device->GetVibrationCount() - before, c.vibrations) << "once a reward, not once a coin";
  }
  // One vibration over all three rows. The row that vibrates runs first, so its time from the
  // start of the test equals its time from the start of the reward.
  ASSERT_EQ(app.device->GetVibrationTimes().size(), 1u);
  EXPECT_NEAR(app.device->GetVibrationTimes()[0], 0.9, 0.02) << "as the first coin lands";
}

// Without the coins flying the reward is paid at once, and its callback comes with the payment.
TEST_F(MenuManagerRewardsTest, TextRisesAHundredUnitsForASecondThenGoesBack) {
  const int before = LocalData::money;
  int seen = -1;
  int called = 0;
  menu->GetCoinAnim({40, -20}, AssetType::Money, 10, false, nullptr, [&] {
    ++called;
    seen = LocalData::money;
  });
  // Checked before any frame has run, so both the payment and the callback happened inside
  // GetCoinAnim.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(seen, before + 10);
  ASSERT_EQ(Children("AddMoney").size(), 1u);
  Node& text = *Children("AddMoney")[0];
  EXPECT_EQ(glm::vec2(text.GetLocalPosition()), glm::vec2(40, -20));
  Run(0.5f);
  // The rise runs from -20 to 80, and a steady one would be at 30 by now. Being above that means
  // the text starts fast and slows down.
  EXPECT_GT(text.GetLocalPosition().y, 30.0f);
  EXPECT_LT(text.GetLocalPosition().y, 80.0f);
  Run(0.55f);
  // The node has gone back to its pool but keeps its last position, -20 + 100 = 80.
  EXPECT_NEAR(text.GetLocalPosition().y, 80.0f, 1e-3);
  EXPECT_FALSE(text.IsActiveSelf());
  EXPECT_EQ(called, 1);
  EXPECT_EQ(LocalData::money, before + 10);
  EXPECT_EQ(Showing("CoinIcon"), 0) << "no icons without isMoveCoin";
}

// A scene change kills the rising text without its callback. A meteorite's reward started just
// before it (a sail in that second) is paid all the same, with its mission, as the menu goes;
// one that already landed is not paid again.
TEST_F(MenuManagerRewardsTest, ARewardStillRisingIsPaidOnceWhenTheSceneChanges) {
  struct Case {
    AssetType type;
    bool doubled;
    float changeAfter;  // seconds after the reward started
    int amount;
    int paid;
  };
  const Case cases[] = {
      {AssetType::Money, false, 0.0f, 250, 250},  {AssetType::Money, false, 0.5f, 250, 250},
      {AssetType::Money, true, 0.5f, 250, 500},   {AssetType::Diamond, false, 0.9f, 3, 3},
      {AssetType::Money, false, 1.05f, 250, 250},  // landed, its coins still flying
      {AssetType::Money, true, 3.0f, 250, 500},    // all over before the change
  };
  // Each load of the scene runs BuildMenu again, so every case begins with a menu of its own.
  app.scenes.Register("Menu", {[this](Scene& scene) { BuildMenu(scene); }});
  int missions = 0;
  ports.handleMissionData = [&](MissionType type, int done) {
    if (type == MissionType::Drift) missions += done;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "change after " << c.changeAfter << " x2 " << c.doubled);
    app.scenes.LoadScene("Menu");
    app.Tick(0.01f);
    // Set after the load because the flag belongs to the menu, and the one from the previous case
    // has gone.
    menu->SetIsDoubleReward(c.doubled);
    // As a meteorite does it: its mission is reported through its own scene's port.
    const NodeHandle meteorite = app.scenes.GetActiveScene().CreateNode("Meteorite").GetHandle();
    const int before = Wallet(c.type);
    const int missionsBefore = missions;
    // The mission is counted only if the node still resolves. The single count expected below
    // therefore also requires that the leaving menu pays while its scene's nodes are still
    // reachable.
    menu->GetCoinAnim({0, 0}, c.type, c.amount, true, nullptr, [meteorite] {
      if (const Node* node = meteorite.Get()) PortOf<MissionPort>(*node).HandleMissionData(MissionType::Drift, 1);
    });
    if (c.changeAfter > 0.0f) Run(c.changeAfter);
    // With changeAfter at 0 this follows the start of the reward directly, without a single frame
    // between them.
    app.scenes.LoadScene("Menu");
    app.Tick(0.01f);
    EXPECT_EQ(Wallet(c.type) - before, c.paid);
    EXPECT_EQ(missions - missionsBefore, 1);
    // Runs the new scene past the moment when the old text would have landed, to show that nothing
    // carries over and pays again.
    Run(3.0f);
    EXPECT_EQ(Wallet(c.type) - before, c.paid) << "and never again";
    EXPECT_EQ(missions - missionsBefore, 1);
  }
}

TEST_F(MenuManagerRewardsTest, IconsLandOnTheWalletOneAfterAnother) {
  const glm::vec3 wallet = canvas->Find("Assets/Money/Icon")->GetPosition();
  menu->CoinMoveAnim({0, 0}, AssetType::Money, 1000, nullptr);
  EXPECT_EQ(lotRewardSounds, 1);
  // The number of icons does not follow the amount: 1000 coins send eight, and so do 2 diamonds in
  // a later test.
  EXPECT_EQ(Showing("CoinIcon"), 8);
  // The text lags behind the wallet on purpose until the first icon lands, and this old text is
  // what the table compares with.
  const std::string textBefore = MoneyText();
  EXPECT_NE(textBefore, Utils::CoinUnit(std::to_string(LocalData::money))) << "the wallet already holds it";
  // Icon i lands 0.9 + 0.05 i s after the start.
  struct Moment {
    float at;
    int showing;
    int moneySounds;
    bool textCaughtUp;
  };
  // At 1.02 s icons 0, 1 and 2 have landed, at 0.9, 0.95 and 1.0 s, which leaves five. The sound
  // comes once for every two icons: three landed give two, seven give four, and the eighth adds
  // none.
  const Moment moments[] = {
      {0.3f, 8, 0, false}, {0.88f, 8, 0, false}, {0.92f, 7, 1, true}, {1.02f, 5, 2, true},
      {1.12f, 3, 3, true}, {1.22f, 1, 4, true},  {1.27f, 0, 4, true},
  };
  float now = 0.0f;
  for (const Moment& m : moments) {
    Run(m.at - now);
    now = m.at;
    EXPECT_EQ(Showing("CoinIcon"), m.showing) << "at " << m.at;
    EXPECT_EQ(moneySounds, m.moneySounds) << "at " << m.at;
    EXPECT_EQ(MoneyText() != textBefore, m.textCaughtUp) << "at " << m.at;
  }
  // The icons are idle by now but keep the world position at which they landed.
  for (Node* icon : Children("CoinIcon")) {
    EXPECT_NEAR(glm::distance(icon->GetPosition(), wallet), 0.0f, 1e-2) << "landed on the wallet";
  }
}

TEST_F(MenuManagerRewardsTest, IconsBurstWithinTheirRangeAndTilt) {
  menu->CoinMoveAnim({0, 0}, AssetType::Money, 10, nullptr);
  // The positions are only meaningful in this gap, since the flight to the wallet takes the icons
  // out of the burst range.
  Run(0.26f);  // the burst is over, the flight has not started
  const std::vector<Node*> icons = Children("CoinIcon");
  ASSERT_EQ(icons.size(), 8u);
  bool sides[2][2] = {};
  for (Node* icon : icons) {
    const glm::vec3 p = icon->GetLocalPosition();
    EXPECT_GE(std::abs(p.x), 30.0f);
    EXPECT_LT(std::abs(p.x), 80.0f);
    EXPECT_GE(std::abs(p.y), 30.0f);
    EXPECT_LT(std::abs(p.y), 80.0f);
    sides[p.x > 0][p.y > 0] = true;
    float roll = icon->GetLocalEulerAngles().z;
    // Euler angles come back as 0 to 360, so a tilt of -15 reads as 345 and is brought back to a
    // signed angle before the range check.
    if (roll > 180.0f) roll -= 360.0f;
    EXPECT_GE(roll, -30.5f);
    EXPECT_LE(roll, 29.5f);
  }
  EXPECT_TRUE(sides[0][0] || sides[0][1] || sides[1][0] || sides[1][1]);
}

TEST_F(MenuManagerRewardsTest, DiamondsNeverChimeButRefreshTheText) {
  // Written straight to the wallet, so the text on screen is out of date. It can only catch up
  // when the diamond icons land.
  LocalData::money = 123456;
  menu->CoinMoveAnim({0, 0}, AssetType::Diamond, 2, nullptr);
  EXPECT_EQ(lotRewardSounds, 1);
  EXPECT_EQ(Showing("DiamondIcon"), 8);
  Run(1.3f);
  EXPECT_EQ(moneySounds, 0);
  EXPECT_EQ(MoneyText(), Utils::CoinUnit("123456"));
}

TEST_F(MenuManagerRewardsTest, PooledNodesAreReusedAndRewardsRunSideBySide) {
  menu->GetCoinAnim({0, 0}, AssetType::Money, 1, true, nullptr);
  menu->GetCoinAnim({0, 0}, AssetType::Money, 2, true, nullptr);
  // Just after both texts have risen, so both sets of eight icons are in the air together.
  Run(1.05f);
  EXPECT_EQ(Showing("CoinIcon"), 16) << "two rewards, sixteen icons at once";
  Run(1.5f);
  // Counts idle copies as well as showing ones. The next reward needs eight, and all sixteen are
  // idle after this run.
  const int made = ObjectPool::Instance().CountAlive("CoinIcon");
  EXPECT_EQ(made, 16);
  menu->CoinMoveAnim({0, 0}, AssetType::Money, 3, nullptr);
  EXPECT_EQ(ObjectPool::Instance().CountAlive("CoinIcon"), made) << "no new copies while idle ones wait";
  // Two texts were up at the same moment, so two copies had to be made, and the icons-only reward
  // adds none.
  EXPECT_EQ(ObjectPool::Instance().CountAlive("AddMoney"), 2);
}

// Doubling INT_MAX or INT_MIN as an int would overflow, which is undefined, so the result is held
// at the limit. 1 << 29 doubles to 1 << 30 and still fits, so it is not cut.
TEST_F(MenuManagerRewardsTest, DoubledAmountIsHeldAtTheWalletLimit) {
  menu->SetIsDoubleReward(true);
  EXPECT_EQ(menu->PaidAmount(INT_MAX), INT_MAX);
  EXPECT_EQ(menu->PaidAmount(INT_MIN), INT_MIN);
  EXPECT_EQ(menu->PaidAmount(1 << 29), 1 << 30);
  menu->SetIsDoubleReward(false);
  EXPECT_EQ(menu->PaidAmount(INT_MAX), INT_MAX);
}

TEST_F(MenuManagerRewardsTest, WithoutItsTemplatesARewardIsStillPaidOnce) {
  // Without templates there is no text to wait for and no icon to land, so the payment, the
  // callback and the new text on screen all have to happen inside the call.
  menu->assetTemplates.clear();
  menu->assetIcons.clear();
  int called = 0;
  menu->GetCoinAnim({0, 0}, AssetType::Money, 70, true, nullptr, [&] { ++called; });
  // The fixture starts the wallet at 500. The reward asked for flying coins, yet it is paid here
  // without any time having run.
  EXPECT_EQ(LocalData::money, 570);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(MoneyText(), Utils::CoinUnit("570"));
  Run(2.0f);
  EXPECT_EQ(LocalData::money, 570);
}

TEST_F(MenuManagerRewardsTest, ShowsTheWalletWhenCreated) {
  // The old menu must be gone before the new one is made, as Instance() holds a single menu.
  // Destroy only queues the node, and FlushDestroys carries it out.
  Destroy(&menu->GetNode());
  app.scenes.FlushDestroys();
  LocalData::money = 98765;
  Node& node = app.scenes.GetActiveScene().CreateNode("MenuManager2");
  // The node stays off while its component is added and wired, so that the menu comes to life with
  // its fields already set and can show the wallet at once.
  node.SetActive(false);
  auto& fresh = node.AddComponent<MenuManager>();
  WireMenuManager(fresh, *canvas, *library);
  node.SetActive(true);
  EXPECT_EQ(MenuManager::Instance(), &fresh);
  EXPECT_EQ(MoneyText(), Utils::CoinUnit("98765"));
  nlohmann::json out;
  fresh.Dump(out);
  EXPECT_EQ(out["moneyText"], MoneyText());
  EXPECT_EQ(out["isDoubleReward"], false);
  // The fixture's pointer still refers to the destroyed menu, so it is moved to the live one.
  menu = &fresh;
}

}  // namespace
}  // namespace dy::testing
