/*
 * Drives the game with scripts that open the settings page and press its switches and arrows, then
 * judges the outcome from the state dump the run leaves. The constants and tap helpers build the
 * script text, a GameRun plays it, and the small readers pick sounds, switches, stored preferences
 * and log lines out of the JSON. Where a state in the middle of a script matters, the script
 * writes an extra dump file that is read back and compared with the final one. The exit code is
 * asserted before a run's dump is read. Runs made through one GameRun share their stored
 * preferences, so a test of what survives a start reuses the object, and independent cases create
 * a new one.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/AdsDump.h"
#include "e2e/DriftDump.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

// Past the tutorial, in "Main", the settings page open and settled.
const std::string kSettingsOpen = std::string(kSkipTutorial) + kIntoMain + "tap Canvas/BottomBtn/SettingsBtn\nwait 1\n";
// Ends with a slash because row names are appended directly: "Music" + "/Toggle" becomes
// "Canvas/SettingsPage/Content/Music/Toggle".
constexpr const char* kPage = "Canvas/SettingsPage/Content/";

// Tap("Close") gives "tap Canvas/SettingsPage/Content/Close" and "wait 0.2", each ending its line,
// so pieces can be joined with +. The 0.2 s pause is part of the timings checked below; changing
// it shifts the expected time between two music playings.
std::string Tap(const std::string& row) { return "tap " + std::string(kPage) + row + "\nwait 0.2\n"; }
std::string TapSwitch(const std::string& row) { return Tap(row + "/Toggle"); }

// How often the clip has started in the run.
int Plays(const nlohmann::json& dump, const std::string& clip) {
  // A clip that never started has no entry, which counts as 0. The contains check is needed
  // because operator[] on a const JSON object must not be given an absent key.
  const nlohmann::json& plays = dump["audio"]["plays"];
  return plays.contains(clip) ? plays[clip].get<int>() : 0;
}

// Returns a reference into the dump, so the dump must outlive its use.
const nlohmann::json& Settings(const nlohmann::json& dump) { return dump["settings"]; }

// Reads the switch as the page shows it, not as it is stored. A missing node or a node without a
// Toggle also reads as off.
bool SwitchOn(const nlohmann::json& dump, const std::string& row) {
  const nlohmann::json* node = FindNode(dump, std::string(kPage) + row + "/Toggle");
  const nlohmann::json* toggle = node != nullptr ? FindComponent(*node, "Toggle") : nullptr;
  return toggle != nullptr && (*toggle)["isOn"].get<bool>();
}

// The preference's stored text, parsed; null when the key is absent.
nlohmann::json StoredJson(const nlohmann::json& dump, const std::string& key) {
  // The preference holds JSON as a string inside the dump's own JSON, hence the second parse. Text
  // that is not valid JSON makes parse throw, so this suits only records expected to be well
  // formed.
  if (!dump["prefs"].contains(key)) return nullptr;
  return nlohmann::json::parse(dump["prefs"][key]["value"].get<std::string>());
}

// The music's playings, oldest first, as the dump's last sounds show them.
std::vector<nlohmann::json> MusicPlayings(const nlohmann::json& dump) {
  // The entries are copied, so the result stays valid without the dump.
  std::vector<nlohmann::json> out;
  for (const auto& s : dump["audio"]["lastSounds"]) {
    if (s["clip"] == "background") out.push_back(s);
  }
  return out;
}

// Compares whole lines; a log line that merely contains the text does not count.
bool LogHas(const nlohmann::json& dump, const std::string& line) {
  for (const auto& l : dump["log"]) {
    if (l == line) return true;
  }
  return false;
}

TEST(SettingsTest, TheSettingsButtonOpensThePageWithAClickAndTheMusicPlays) {
  GameRun game;
  const RunResult r = game.Run(kSettingsOpen);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json* menu = Manager(r.dump, "MenuManager");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((*menu)["pages"]["settingsPage"]["state"], "open");
  EXPECT_TRUE((*menu)["pages"]["settingsPage"]["open"].get<bool>());
  EXPECT_EQ(Plays(r.dump, "check"), 1);
  EXPECT_TRUE(Settings(r.dump)["musicPlaying"].get<bool>());
  // Compares the whole object, so an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(Settings(r.dump)["settingsData"], (nlohmann::json{{"music", true}, {"sound", true}, {"vibrate", true}}));
  for (const char* row : {"Music", "Sound", "Vibrate"}) EXPECT_TRUE(SwitchOn(r.dump, row)) << row;
  EXPECT_EQ(Settings(r.dump)["moneySources"], 1);
  EXPECT_TRUE(StoredJson(r.dump, "Settings").is_null()) << "nothing stored before a switch";
}

TEST(SettingsTest, MusicOffStopsItAtOnceAndOnRestartsItFromTheBeginning) {
  GameRun game;
  const std::string off = (game.WorkDir() / "off.json").string();
  // The first press is followed by Tap's 0.2 s, then the dump, so off.json shows the game just
  // after the music was switched off. The final dump shows it after the second press.
  const RunResult r = game.Run(kSettingsOpen + TapSwitch("Music") + "dump " + off + "\nwait 2\n" + TapSwitch("Music"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json stopped = ReadDumpFile(off);
  EXPECT_FALSE(Settings(stopped)["musicPlaying"].get<bool>());
  EXPECT_EQ(StoredJson(stopped, "Settings")["music"], false);
  const std::vector<nlohmann::json> before = MusicPlayings(stopped);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0]["state"], "stopped");
  const double stoppedAt = before[0]["endedAt"].get<double>();
  // The dump is taken about 0.2 s after the press, so a playing that ended at the press lies
  // within 0.25 s of the dump's clock. One that faded out or ended later would still be playing or
  // carry a different state.
  EXPECT_NEAR(stoppedAt, stopped["audio"]["clock"].get<double>(), 0.25) << "stopped by the press, not later";

  EXPECT_TRUE(Settings(r.dump)["musicPlaying"].get<bool>());
  EXPECT_EQ(StoredJson(r.dump, "Settings")["music"], true);
  const std::vector<nlohmann::json> after = MusicPlayings(r.dump);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1]["state"], "playing");
  // A new playing from the clip's start, begun by the second press about two seconds later.
  EXPECT_NEAR(after[1]["startedAt"].get<double>() - stoppedAt, 2.2, 0.1);
  // One start on entering the game and one from the second press; resuming the old playing would
  // leave this at 1.
  EXPECT_EQ(Plays(r.dump, "background"), 2);
}

// The click of a switch is judged by the switches before the press.
TEST(SettingsTest, SwitchingSoundOffClicksAndSwitchingItOnDoesNot) {
  GameRun game;
  const std::string off = (game.WorkDir() / "off.json").string();
  // Two presses of the same switch with a dump between them: the first press happens with sound
  // on, the second with sound off.
  const RunResult r = game.Run(kSettingsOpen + TapSwitch("Sound") + "dump " + off + "\n" + TapSwitch("Sound"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json stopped = ReadDumpFile(off);
  EXPECT_EQ(Plays(stopped, "check"), 2) << "the page's opening and the switch";
  EXPECT_FALSE(SwitchOn(stopped, "Sound"));
  EXPECT_EQ(StoredJson(stopped, "Settings")["sound"], false);
  EXPECT_EQ(Plays(r.dump, "check"), 2) << "no click for switching it back on";
  EXPECT_TRUE(SwitchOn(r.dump, "Sound"));
  EXPECT_EQ(StoredJson(r.dump, "Settings")["sound"], true);
}

// Every sound of a minute of play: page clicks, a purchase, the quick-build panel, a ship
// building, a meteorite tapped, collected and paid out with its coins. With sound off none of it
// is heard, while the music plays on; the run with sound on shows the script reaches them all.
TEST(SettingsTest, SoundOffSilencesEveryButtonRewardCoinMeteoriteAndShipSound) {
  // The clips the script below is meant to set off. The music clip is left out because it has its
  // own switch and is checked separately.
  const char* sounds[] = {"check", "check2", "drift", "lotReward", "money", "buildMove", "buildDone", "inhale"};
  for (const bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    GameRun game;
    // Both runs play the same script except for the one press on the Sound switch, so a clip heard
    // in the first and absent in the second was silenced by that switch.
    const std::string script = kSettingsOpen + (soundOn ? "" : TapSwitch("Sound")) + Tap("Close") +
                               "wait 0.5\n"
                               "tap Canvas/BottomBtn/BuildBtn\nwait 1\n"
                               "tap " +
                               RowPath(0) +
                               "/BuildBtn\nwait 0.5\n"
                               "tap Canvas/BuildingPage/Content/Close\nwait 1\n"
                               "wait 4\n"  // the first meteorite drifts in 8.5 s after the start
                               "tap DriftManager/Meteorite\nwait 1\n"
                               "tap LevelParent/Level1/RoundBox_1\nwait 0.5\n"
                               "tap Canvas/FastBuild/Close\nwait 40\n";
    const RunResult r = game.Run(script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(r.dump["localData"]["money"].get<int>(), 500 - 100) << "the meteorite was paid";
    // With sound off the expected count for "check" is 1 + 1 = 2: the press that opened the page
    // and the press on the switch, both made while sound was still on. Closing the page comes
    // later and adds nothing.
    const int pressOff = soundOn ? 0 : 1;  // switching sound off clicks
    for (const char* clip : sounds) {
      if (soundOn) {
        EXPECT_GT(Plays(r.dump, clip), 0) << clip;
      } else {
        EXPECT_EQ(Plays(r.dump, clip), std::string(clip) == "check" ? 1 + pressOff : 0) << clip;
      }
    }
    EXPECT_TRUE(Settings(r.dump)["musicPlaying"].get<bool>());
    EXPECT_EQ(Plays(r.dump, "background"), 1) << "started once, never stopped";
    EXPECT_EQ(Settings(r.dump)["moneySources"].get<int>() >= 1, true);
  }
}

// The vibrate switch: on (as it starts), a meteorite's payout gives one short vibration as its
// first coin lands, 0.9 s after the payment's reward sound; switched off on the page, none.
TEST(SettingsTest, TheVibrateSwitchGivesAVibrationAsTheFirstCoinLands) {
  for (const bool vibrateOn : {true, false}) {
    SCOPED_TRACE(vibrateOn ? "vibrate on" : "vibrate off");
    GameRun game;
    // Neither run buys anything, so the money checked below depends on the meteorite alone and
    // must be the same with the switch on or off.
    const RunResult r = game.Run(kSettingsOpen + (vibrateOn ? "" : TapSwitch("Vibrate")) + Tap("Close") +
                                 "wait 7.5\ntap DriftManager/Meteorite\nwait 30\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.dump["localData"]["money"], 750) << "the meteorite was paid";
    EXPECT_EQ(Settings(r.dump)["settingsData"]["vibrate"], vibrateOn);
    const nlohmann::json& vibrations = r.dump["vibrations"];
    EXPECT_EQ(vibrations["count"], vibrateOn ? 1 : 0);
    // With the switch off there is no vibration whose time could be compared.
    if (!vibrateOn) continue;
    // Starts below zero so that the assertion after the loop fails if no reward sound is listed.
    // With several, the last one listed is kept.
    double paidAt = -1.0;
    for (const auto& s : r.dump["audio"]["lastSounds"]) {
      if (s["clip"] == "lotReward") paidAt = s["startedAt"].get<double>();
    }
    ASSERT_GT(paidAt, 0.0);
    ASSERT_EQ(vibrations["at"].size(), 1u);
    // The app's clock and the sound's differ by up to a frame within one.
    EXPECT_NEAR(vibrations["at"][0].get<double>() - paidAt, 0.9, 0.05);
  }
}

// A full-screen ad stops the music while it covers the screen; its close starts the music again
// from the beginning, if the music is switched on.
TEST(SettingsTest, AnAdStopsTheMusicAndItsCloseStartsItAgainWhenMusicIsOn) {
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    GameRun game;
    const std::string covered = (game.WorkDir() / "covered.json").string();
    // The record is written ahead of the steps that enter the game, so with music off the clip is
    // not started even once, as the count of 0 at the end confirms.
    const std::string store = musicOn ? "" : "set-text Settings {\"music\":false,\"sound\":true,\"vibrate\":true}\n";
    // The dump is taken 0.5 s after the reward button, while the ad still covers the screen. The
    // close button is tapped 0.5 + 2 = 2.5 s after the press, past the ad length of 2 set at the
    // top of the script.
    const RunResult r = game.Run(store + "ads length 2\n" + kTankPageOpen + "tap " + kRewardBtn + "\nwait 0.5\ndump " +
                                 covered + "\nwait 2\ntap AdCard/Close\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json under = ReadDumpFile(covered);
    ASSERT_NE(Card(under), nullptr) << "the ad covers the screen";
    EXPECT_FALSE(Settings(under)["musicPlaying"].get<bool>());
    EXPECT_EQ(Card(r.dump), nullptr);
    EXPECT_EQ(Settings(r.dump)["musicPlaying"].get<bool>(), musicOn);
    // With music on, one start on entering the game and one after the ad closes. With it off, the
    // ad's close must not start a clip that was not playing before.
    EXPECT_EQ(Plays(r.dump, "background"), musicOn ? 2 : 0);
  }
}

TEST(SettingsTest, ARestartKeepsAllThreeSwitches) {
  GameRun game;
  // The restart happens inside one script, so the dump at the end describes the restarted game.
  // Its play counts begin anew: the music did start before the switch was pressed, yet the count
  // below is 0.
  const RunResult r = game.Run(kSettingsOpen + TapSwitch("Music") + TapSwitch("Sound") + TapSwitch("Vibrate") +
                               "restart\n" + kIntoMain);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json off = {{"music", false}, {"sound", false}, {"vibrate", false}};
  EXPECT_EQ(Settings(r.dump)["settingsData"], off);
  // The page's data and the stored record are both checked, so a switch that survived only in
  // memory or only in storage would fail.
  EXPECT_EQ(StoredJson(r.dump, "Settings"), off);
  for (const char* row : {"Music", "Sound", "Vibrate"}) EXPECT_FALSE(SwitchOn(r.dump, row)) << row;
  EXPECT_FALSE(Settings(r.dump)["musicPlaying"].get<bool>());
  EXPECT_EQ(Plays(r.dump, "background"), 0) << "the restarted game starts no music";
}

TEST(SettingsTest, AMalformedRecordStartsWithTheDefaultsAndIsKeptAside) {
  GameRun game;
  // The stored text breaks off in the middle of "false", so it cannot be parsed as JSON.
  const RunResult r = game.Run("set-text Settings {\"music\":fal\n" + kSettingsOpen);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Settings(r.dump)["settingsData"], (nlohmann::json{{"music", true}, {"sound", true}, {"vibrate", true}}));
  EXPECT_TRUE(Settings(r.dump)["musicPlaying"].get<bool>());
  bool keptAside = false;
  // Searches all entries, since other keys may be set aside too. The value must be the broken text
  // exactly as written, not a repaired form.
  for (const auto& e : r.dump["prefsSetAside"]) keptAside |= e["key"] == "Settings" && e["value"] == "{\"music\":fal";
  EXPECT_TRUE(keptAside) << r.dump["prefsSetAside"].dump();
}

// One press of a language arrow and what must follow: the language's number in the settings, its
// name in the localization and a text drawn in it.
struct ArrowCase {
  const char* arrow;
  int language;
  const char* localization;
  const char* settingsText;  // the bottom bar's settings button
};

TEST(SettingsTest, FromEnglishTheLeftArrowGivesTraditionalAndTheRightSimplifiedChinese) {
  // The languages form a ring in the order English, Simplified, Traditional: left from English
  // wraps round to 2, right steps to 1.
  const ArrowCase cases[] = {{"Prev", 2, "Chinese (Taiwan)", "設定"}, {"Next", 1, "Chinese", "设置"}};
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.arrow);
    GameRun game;
    const RunResult r = game.Run(kSettingsOpen + Tap(std::string("Language/") + c.arrow), {"--lang", "English"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Settings(r.dump)["configLanguage"], c.language);
    EXPECT_EQ(Settings(r.dump)["localizationLanguage"], c.localization);
    EXPECT_EQ(r.dump["language"], c.localization);
    EXPECT_EQ(Settings(r.dump)["languageInfo"], (nlohmann::json{{"language", c.language}, {"isSetLanguage", true}}));
    // The same value is expected in memory and in storage, and isSetLanguage marks the language as
    // chosen by the player rather than detected.
    EXPECT_EQ(StoredJson(r.dump, "LanguageData"), (nlohmann::json{{"language", c.language}, {"isSetLanguage", true}}));
    EXPECT_EQ(TextOf(r.dump, "Canvas/BottomBtn/SettingsBtn/Text"), c.settingsText) << "every text follows at once";
    // One click for opening the page and one for the arrow.
    EXPECT_EQ(Plays(r.dump, "check"), 2);
  }
}

TEST(SettingsTest, AfterOneArrowPressTheDeviceLanguageNoLongerMatters) {
  GameRun game;
  // Starts from Simplified, number 1, so one step right gives 2. The later runs use other device
  // languages than the chosen one, so following the device would show.
  const RunResult chosen = game.Run(kSettingsOpen + Tap("Language/Next"), {"--lang", "ChineseSimplified"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
  ASSERT_EQ(Settings(chosen.dump)["configLanguage"], 2) << "simplified, one step right: traditional";
  for (const char* device : {"English", "ChineseSimplified"}) {
    SCOPED_TRACE(device);
    // Uses the same GameRun as the run above, whose stored choice must win over --lang here.
    const RunResult r = game.Run(std::string(kIntoMain), {"--lang", device});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Settings(r.dump)["configLanguage"], 2);
    EXPECT_EQ(r.dump["language"], "Chinese (Taiwan)");
    EXPECT_EQ(TextOf(r.dump, "Canvas/BottomBtn/SettingsBtn/Text"), "設定");
    for (const auto& line : r.dump["log"])
      EXPECT_FALSE(line.get<std::string>().starts_with(kLanguageDetectionLine))
          << "the device language is not even read";
  }
}

TEST(SettingsTest, AFirstStartFollowsTheDeviceAndStoresNothingUntilTheNextStartFollowsItAgain) {
  GameRun game;
  const RunResult first = game.Run(std::string(kIntoMain), {"--lang", "ChineseSimplified"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.dump["language"], "Chinese");
  EXPECT_EQ(Settings(first.dump)["configLanguage"], 1);
  EXPECT_EQ(TextOf(first.dump, "Canvas/BottomBtn/SettingsBtn/Text"), "设置");
  // If detection stored its result, the second run below would keep Simplified instead of
  // following the changed device language.
  EXPECT_TRUE(StoredJson(first.dump, "LanguageData").is_null()) << "detection stores nothing";
  EXPECT_FALSE(Settings(first.dump)["languageInfo"]["isSetLanguage"].get<bool>());
  EXPECT_TRUE(LogHas(first.dump, "LanguageManager: system language ChineseSimplified; the game is in Chinese"));
  EXPECT_TRUE(LogHas(first.dump, "简体中文"));

  // Same GameRun, different device language: only the device can explain the change from 1 to 2,
  // as no arrow was pressed.
  const RunResult next = game.Run(std::string(kIntoMain), {"--lang", "ChineseTraditional"});
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(next.dump["language"], "Chinese (Taiwan)");
  EXPECT_EQ(Settings(next.dump)["configLanguage"], 2);
  EXPECT_EQ(TextOf(next.dump, "Canvas/BottomBtn/SettingsBtn/Text"), "設定");
  EXPECT_TRUE(LogHas(next.dump, "繁体中文"));
  EXPECT_TRUE(StoredJson(next.dump, "LanguageData").is_null());
}

// Without --lang the environment's locale is the device's language.
TEST(SettingsTest, WithoutLangTheLocaleDecides) {
  struct Case {
    const char* lang;
    const char* localization;
  } cases[] = {{"zh_CN.UTF-8", "Chinese"},
               {"zh_SG", "Chinese"},
               {"zh_TW.UTF-8", "Chinese (Taiwan)"},
               {"zh_HK", "Chinese (Taiwan)"},
               {"fr_FR.UTF-8", "English"}};
  const char* saved[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> before;
  // The values are copied into strings because the pointer getenv returns may stop being valid
  // once the environment is changed. An unset variable is kept as nullopt, apart from one set to
  // an empty text.
  for (const char* v : saved)
    before.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules; left in place, a
  // value such as en_US in either could hide the LANG set for each case.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    // A new GameRun for each case, so nothing stored by an earlier one can decide the language.
    GameRun game;
    const RunResult r = game.Run(std::string(kIntoMain));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.dump["language"], c.localization);
  }
  // Puts the variables back for the tests that run later in this process; one that was unset
  // before is removed again rather than set to an empty text.
  for (size_t i = 0; i < std::size(saved); ++i) {
    if (before[i]) {
      setenv(saved[i], before[i]->c_str(), 1);
    } else {
      unsetenv(saved[i]);
    }
  }
}

}  // namespace
}  // namespace dy::e2e
