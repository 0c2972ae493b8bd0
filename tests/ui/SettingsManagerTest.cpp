/*
 * Tests the settings page of the main scene through its own controls: the music, sound and
 * vibration switches, the language arrows, and opening and closing the page. A typical test puts a
 * record into the preferences, loads Main, presses a control and compares the manager's data, the
 * stored JSON, the clips played and the state of the music. The record must be stored before Load,
 * because the game reads it while the scene starts. Parameterised suites run one body over tables
 * of switch presses, malformed records and language steps.
 */
#include <string>

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace dy::testing {
namespace {

class SettingsManagerTest : public SoundFixture {
 protected:
  // Valid only after Load, since the scene creates the manager and the instance is dereferenced
  // here.
  SettingsManager& Settings() const { return *SettingsManager::Instance(); }
  // Writes straight to the preferences, past the manager, as an earlier run would have left them.
  void Store(bool music, bool sound, bool vibrate) {
    app.prefs->SetString(Data::Settings,
                         nlohmann::json{{"music", music}, {"sound", sound}, {"vibrate", vibrate}}.dump());
  }
  // The expected value is compared as JSON, so neither the order of the keys nor spacing in the
  // stored text matters.
  nlohmann::json Record(bool music, bool sound, bool vibrate) const {
    return {{"music", music}, {"sound", sound}, {"vibrate", vibrate}};
  }
  // The path is relative to the page's Content and must name a node that has a Text.
  std::string PageText(const std::string& path) const {
    return Find("Canvas/SettingsPage/Content/" + path)->GetComponent<Text>()->GetText();
  }
};

TEST_F(SettingsManagerTest, AFirstStartHasEverySwitchOnStoresNothingAndPlaysTheMusic) {
  Load("Main");
  EXPECT_EQ(nlohmann::json(Settings().settingsData), Record(true, true, true));
  for (const char* row : {"Music", "Sound", "Vibrate"}) EXPECT_TRUE(Switch(row).GetIsOn()) << row;
  // Stored gives this marker when the key is absent, so the defaults live in memory only until a
  // switch is pressed.
  EXPECT_EQ(Stored(Data::Settings), "<none>");
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Plays("check"), 0);
}

TEST_F(SettingsManagerTest, StoredSwitchesAreShownWithoutCountingAsAPress) {
  // Sound is stored as on, so a click made while the switches are being set from the record would
  // be heard and counted.
  Store(false, true, false);
  const std::string before = Stored(Data::Settings);
  Load("Main");
  EXPECT_FALSE(Switch("Music").GetIsOn());
  EXPECT_TRUE(Switch("Sound").GetIsOn());
  EXPECT_FALSE(Switch("Vibrate").GetIsOn());
  EXPECT_EQ(Plays("check"), 0);
  EXPECT_EQ(Stored(Data::Settings), before);
  EXPECT_FALSE(Music().IsPlaying());
}

// One press: the record stored before it, the switch pressed, and what must be heard, playing and
// stored afterwards.
struct PressCase {
  const char* name;
  bool music, sound, vibrate;  // as stored before
  const char* row;             // the switch pressed
  // This equals the stored sound value before the press: switching sound off still clicks,
  // switching it on is silent.
  bool clicks;
  // This equals the music value in storedAfter, whichever switch was pressed.
  bool musicAfter;  // playing after the press
  nlohmann::json storedAfter;
};

class SettingsPress : public SettingsManagerTest, public ::testing::WithParamInterface<PressCase> {};

// The click is judged by the switches before the press; the stored value is inverted and stored
// at once; the music follows its switch at once; the vibration switch changes nothing else.
TEST_P(SettingsPress, APressFlipsItsSwitchStoresItAndClicksAsTheSwitchesStood) {
  const PressCase& c = GetParam();
  Store(c.music, c.sound, c.vibrate);
  Load("Main");
  // Taken after Load, so that only vibrations caused by the press would show as a difference.
  const int vibrations = app.device->GetVibrationCount();
  Press(Switch(c.row));
  EXPECT_EQ(Plays("check"), c.clicks ? 1 : 0);
  EXPECT_EQ(Music().IsPlaying(), c.musicAfter);
  EXPECT_EQ(StoredJson(Data::Settings), c.storedAfter);
  EXPECT_EQ(nlohmann::json(Settings().settingsData), c.storedAfter);
  EXPECT_EQ(app.device->GetVibrationCount(), vibrations);
}

// The values follow the field order of PressCase. MusicOnWithSoundOff, for example, starts with
// music and sound off and vibration on; pressing Music makes no click, starts the music and stores
// music as true with the other two unchanged.
INSTANTIATE_TEST_SUITE_P(Switches, SettingsPress,
                         ::testing::Values(PressCase{"SoundOnToOffClicks",
                                                     true,
                                                     true,
                                                     true,
                                                     "Sound",
                                                     true,
                                                     true,
                                                     {{"music", true}, {"sound", false}, {"vibrate", true}}},
                                           PressCase{"SoundOffToOnIsSilent",
                                                     true,
                                                     false,
                                                     true,
                                                     "Sound",
                                                     false,
                                                     true,
                                                     {{"music", true}, {"sound", true}, {"vibrate", true}}},
                                           PressCase{"MusicOffStopsItAtOnce",
                                                     true,
                                                     true,
                                                     true,
                                                     "Music",
                                                     true,
                                                     false,
                                                     {{"music", false}, {"sound", true}, {"vibrate", true}}},
                                           PressCase{"MusicOnWithSoundOff",
                                                     false,
                                                     false,
                                                     true,
                                                     "Music",
                                                     false,
                                                     true,
                                                     {{"music", true}, {"sound", false}, {"vibrate", true}}},
                                           PressCase{"VibrateOffChangesNothingElse",
                                                     true,
                                                     true,
                                                     true,
                                                     "Vibrate",
                                                     true,
                                                     true,
                                                     {{"music", true}, {"sound", true}, {"vibrate", false}}},
                                           PressCase{"VibrateOnWithSoundOff",
                                                     false,
                                                     false,
                                                     false,
                                                     "Vibrate",
                                                     false,
                                                     false,
                                                     {{"music", false}, {"sound", false}, {"vibrate", true}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsManagerTest, MusicSwitchedBackOnStartsFromTheBeginning) {
  Load("Main");
  // Two seconds take the playing position far past the 0.05 s limit below, so a music that resumed
  // instead of restarting would fail the last check.
  Run(2.0f);
  Press(Switch("Music"));
  ASSERT_FALSE(Music().IsPlaying());
  Run(1.0f);
  Press(Switch("Music"));
  ASSERT_TRUE(Music().IsPlaying());
  EXPECT_LT(Music().GetTime(), 0.05f);
}

TEST_F(SettingsManagerTest, ARestartKeepsAllThreeSwitches) {
  Load("Main");
  Press(Switch("Music"));
  Press(Switch("Vibrate"));
  // Restart closes the database and opens it again on the same save, so the switches must come
  // back from the file and not from memory. Sound was not pressed and stays on.
  Restart();
  Load("Main");
  EXPECT_EQ(nlohmann::json(Settings().settingsData), Record(false, true, false));
  EXPECT_FALSE(Switch("Music").GetIsOn());
  EXPECT_TRUE(Switch("Sound").GetIsOn());
  EXPECT_FALSE(Switch("Vibrate").GetIsOn());
  EXPECT_FALSE(Music().IsPlaying());
}

// A stored text that cannot be read in full, and the record the game must start with in spite of
// it.
struct BadSettings {
  const char* name;
  std::string stored;
  nlohmann::json record;  // what the game starts with
};

class SettingsBadRecord : public SettingsManagerTest, public ::testing::WithParamInterface<BadSettings> {};

// What cannot be read is kept aside, as the store does with every value it cannot read, and the
// game carries on with what it could read (the defaults for the rest).
TEST_P(SettingsBadRecord, AMalformedRecordStartsWithTheDefaultsAndIsKeptAside) {
  const BadSettings& c = GetParam();
  // Stored as raw text, because Store can only produce well-formed records.
  app.prefs->SetString(Data::Settings, c.stored);
  Load("Main");
  EXPECT_EQ(nlohmann::json(Settings().settingsData), c.record);
  const auto aside = app.prefs->SetAsideEntries();
  // Exactly one entry is set aside, under the same key and with its text unchanged, even when some
  // of its fields could be used.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].key, Data::Settings);
  EXPECT_EQ(aside[0].value, c.stored);
  EXPECT_EQ(Music().IsPlaying(), c.record["music"].get<bool>());
  // The next switch is stored over it as usual.
  Press(Switch("Vibrate"));
  // The press inverts the value the game started with: for WrongType vibration starts as false, so
  // true is stored.
  EXPECT_EQ(StoredJson(Data::Settings)["vibrate"], !c.record["vibrate"].get<bool>());
}

// CutOff and NotAnObject yield no field at all, so all three switches are on, although the cut
// text begins to say that music is off. WrongType loses only its sound field, which falls back to
// true, while music and vibration keep their stored false.
INSTANTIATE_TEST_SUITE_P(
    Records, SettingsBadRecord,
    ::testing::Values(BadSettings{"CutOff", "{\"music\":fal", {{"music", true}, {"sound", true}, {"vibrate", true}}},
                      BadSettings{
                          "NotAnObject", "[false,false,false]", {{"music", true}, {"sound", true}, {"vibrate", true}}},
                      BadSettings{"WrongType",
                                  "{\"music\":false,\"sound\":\"off\",\"vibrate\":false}",
                                  {{"music", false}, {"sound", true}, {"vibrate", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One step on the ring of languages. Next goes from English to Chinese to ChineseTw and back to
// English; Prev goes the other way, so English with Prev ends at ChineseTw.
struct ArrowCase {
  const char* name;
  LanguageItem from;
  const char* arrow;
  LanguageItem to;
  const char* title;  // the page's title at once
};

class LanguageArrows : public SettingsManagerTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(LanguageArrows, AnArrowStepsRoundTheLanguagesAndEveryTextFollowsAtOnce) {
  const ArrowCase& c = GetParam();
  // The language is stored as the number of its enum value, and the scene has to start from it
  // rather than from the English that the fixture sets.
  app.prefs->SetString(Data::LanguageData,
                       nlohmann::json{{"language", static_cast<int>(c.from)}, {"isSetLanguage", true}}.dump());
  Load("Main");
  Press(ButtonAt(std::string("Canvas/SettingsPage/Content/Language/") + c.arrow));
  EXPECT_EQ(Config::language, c.to);
  // No switches are stored here, so sound is on by default and the arrow clicks once.
  EXPECT_EQ(Plays("check"), 1);
  // The parentheses round the JSON are needed: the preprocessor does not treat braces as grouping,
  // so the commas inside would split the macro's arguments.
  EXPECT_EQ(StoredJson(Data::LanguageData),
            (nlohmann::json{{"language", static_cast<int>(c.to)}, {"isSetLanguage", true}}));
  EXPECT_EQ(app.i18n->GetLanguage(), LanguageManager::LocalizationName(c.to));
  EXPECT_EQ(PageText("Title/Text"), c.title);
  // The expected name is looked up after the press, so it comes from the table of the new
  // language.
  EXPECT_EQ(PageText("Language/Name"), app.i18n->Get("language_name"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LanguageArrows,
    ::testing::Values(ArrowCase{"EnglishLeft", LanguageItem::English, "Prev", LanguageItem::ChineseTw, "設定"},
                      ArrowCase{"EnglishRight", LanguageItem::English, "Next", LanguageItem::Chinese, "设置"},
                      ArrowCase{"SimplifiedRight", LanguageItem::Chinese, "Next", LanguageItem::ChineseTw, "設定"},
                      ArrowCase{"TraditionalRight", LanguageItem::ChineseTw, "Next", LanguageItem::English, "Settings"},
                      ArrowCase{"SimplifiedLeft", LanguageItem::Chinese, "Prev", LanguageItem::English, "Settings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsManagerTest, WithSoundOffTheArrowsAreSilentButStillSwitch) {
  // Only sound is off; with no language stored, the step to Chinese starts from English.
  Store(true, false, true);
  Load("Main");
  Press(ButtonAt("Canvas/SettingsPage/Content/Language/Next"));
  EXPECT_EQ(Config::language, LanguageItem::Chinese);
  EXPECT_EQ(Plays("check"), 0);
}

TEST_F(SettingsManagerTest, TheSettingsButtonOpensThePage) {
  Load("Main");
  Node& page = *Find("Canvas/SettingsPage");
  // The page counts as open when its Canvas is enabled; the node itself can be found either way.
  ASSERT_FALSE(page.GetComponent<Canvas>()->IsEnabled());
  Press(ButtonAt("Canvas/BottomBtn/SettingsBtn"));
  // Sixty ticks of 0.01 s let the opening finish, after which Content must be at full scale;
  // closing gets the same time before the canvas is checked again.
  Run(0.6f);
  EXPECT_TRUE(page.GetComponent<Canvas>()->IsEnabled());
  EXPECT_NEAR(page.Find("Content")->GetLocalScale().x, 1.0f, 1e-3f);
  Press(ButtonAt("Canvas/SettingsPage/Content/Close"));
  Run(0.6f);
  EXPECT_FALSE(page.GetComponent<Canvas>()->IsEnabled());
}

}  // namespace
}  // namespace dy::testing
