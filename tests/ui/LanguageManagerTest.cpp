/*
 * These tests prepare the stored preferences and the reported device language, load the main
 * scene, and then check which language the game settled on. A stored choice wins; without a usable
 * one the device decides, and that result is logged but not saved. Both inputs must be set before
 * the load, since that is when the decision is made. The log serves as evidence: new lines after a
 * load mean that detection ran.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

namespace dy::testing {
namespace {

class LanguageManagerTest : public SoundFixture {
 protected:
  // Dereferences the instance unchecked, so call it only after a scene with the manager has
  // loaded.
  LanguageManager& Language() const { return *LanguageManager::Instance(); }
  // Writes the record straight to the preferences, bypassing the manager, as if an earlier run had
  // left it there.
  void StoreChoice(int language, bool isSet) {
    app.prefs->SetString(Data::LanguageData, nlohmann::json{{"language", language}, {"isSetLanguage", isSet}}.dump());
  }
  static std::vector<std::string> LogSince(size_t first) {
    const std::vector<std::string> all = Log::Recent();
    // The start is clamped to the log's size, so a count of 5 against 3 entries gives an empty
    // list and not an iterator past the end.
    return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
  }
  std::string TextAt(const std::string& path) const { return Find(path)->GetComponent<Text>()->GetText(); }
};

struct DeviceCase {
  const char* name;
  std::string device;  // as the platform reports it
  LanguageItem language;
  // The complete log expected after the load, in order. The Chinese cases have a second line with
  // the language's own name; English has none.
  std::vector<std::string> log;
};

// The fixture already brings in the gtest base class, so only the parameter interface is added.
// TestWithParam would bring in a second copy of that base.
class LanguageDetection : public LanguageManagerTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(LanguageDetection, WithoutAChoiceTheDeviceDecidesAndNothingIsStored) {
  const DeviceCase& c = GetParam();
  app.device->SetSystemLanguage(c.device);
  Load("Main");
  EXPECT_EQ(Config::language, c.language);
  EXPECT_EQ(Language().languageInfo.language, c.language);
  EXPECT_FALSE(Language().languageInfo.isSetLanguage);
  EXPECT_EQ(app.i18n->GetLanguage(), LanguageManager::LocalizationName(c.language));
  EXPECT_EQ(Log::Recent(), c.log);
  // A detected language must not be saved, or the next start could take it for a choice and stop
  // following the device.
  EXPECT_EQ(Stored(Data::LanguageData), "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageDetection,
    ::testing::Values(
        DeviceCase{"English",
                   "English",
                   LanguageItem::English,
                   {"LanguageManager: system language English; the game is in English"}},
        DeviceCase{"Simplified",
                   "ChineseSimplified",
                   LanguageItem::Chinese,
                   {"LanguageManager: system language ChineseSimplified; the game is in Chinese", "简体中文"}},
        DeviceCase{"PlainChinese",
                   "Chinese",
                   LanguageItem::Chinese,
                   {"LanguageManager: system language Chinese; the game is in Chinese", "简体中文"}},
        DeviceCase{
            "Traditional",
            "ChineseTraditional",
            LanguageItem::ChineseTw,
            {"LanguageManager: system language ChineseTraditional; the game is in Chinese (Taiwan)", "繁体中文"}},
        DeviceCase{"OtherLanguage",
                   "French",
                   LanguageItem::English,
                   {"LanguageManager: system language French; the game is in English"}},
        DeviceCase{"Unknown",
                   "Unknown",
                   LanguageItem::English,
                   {"LanguageManager: system language not known; the game is in English"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageManagerTest, DetectionRunsAtEveryStartUntilThePlayerChooses) {
  app.device->SetSystemLanguage("ChineseSimplified");
  Load("Main");
  ASSERT_EQ(Config::language, LanguageItem::Chinese);
  // The device changed between two runs: the game follows it.
  Restart();
  app.device->SetSystemLanguage("ChineseTraditional");
  Load("Main");
  EXPECT_EQ(Config::language, LanguageItem::ChineseTw);
  EXPECT_EQ(TextAt("Canvas/BottomBtn/SettingsBtn/Text"), "設定");
  // One arrow press is a choice: from then on the device does not matter.
  Press(ButtonAt("Canvas/SettingsPage/Content/Language/Next"));
  // English is neither of the languages the device has reported, so finding it again after the
  // restart shows that it came from the stored choice. It also shows that Next wraps round from
  // Chinese (Taiwan).
  ASSERT_EQ(Config::language, LanguageItem::English);
  Restart();
  app.device->SetSystemLanguage("ChineseSimplified");
  // Counted after the restart and just before the load, so that only lines from this load are
  // compared.
  const size_t logged = Log::Recent().size();
  Load("Main");
  EXPECT_EQ(Config::language, LanguageItem::English);
  EXPECT_EQ(app.i18n->GetLanguage(), "English");
  EXPECT_TRUE(LogSince(logged).empty()) << "no detection once chosen";
}

TEST_F(LanguageManagerTest, AChoiceTakesEffectAtOnceForShownAndHiddenTexts) {
  Load("Main");
  Node* hidden = Find("Canvas/SignInPage");
  ASSERT_NE(hidden, nullptr);
  // A text on a node that is switched off when the language changes.
  Node& label = Find("Canvas/BottomBtn")->CreateChild("Later");
  // Switched off before the components are added, so they have never been active when the language
  // changes.
  label.SetActive(false);
  label.AddComponent<Text>();
  label.AddComponent<LocalizedText>().SetTerm("bottom_settings");
  Language().SetLanguage(LanguageItem::Chinese);
  EXPECT_EQ(TextAt("Canvas/BottomBtn/SettingsBtn/Text"), "设置");
  EXPECT_EQ(TextAt("Canvas/SettingsPage/Content/Title/Text"), "设置");
  // The text is read only after switching on, so it may be refreshed either at the change or on
  // activation.
  label.SetActive(true);
  EXPECT_EQ(label.GetComponent<Text>()->GetText(), "设置");
  // Setting the language also marks it as chosen. The whole record is compared, so an extra field
  // would fail too.
  EXPECT_EQ(StoredJson(Data::LanguageData), (nlohmann::json{{"language", 1}, {"isSetLanguage", true}}));
}

TEST_F(LanguageManagerTest, TheLanguageCarriesOverASceneLoadAndIsNotDetectedAgain) {
  app.device->SetSystemLanguage("ChineseTraditional");
  Load("Main");
  LanguageManager* kept = LanguageManager::Instance();
  // Taken after the first load, whose detection lines are expected; the two later loads must add
  // none.
  const size_t logged = Log::Recent().size();
  Load("Other");
  Load("Main");
  EXPECT_EQ(LanguageManager::Instance(), kept);
  // The surviving manager is not part of the reloaded scene, and loading that scene again must not
  // leave a second one in it.
  EXPECT_EQ(app.scenes.GetActiveScene().Find("LanguageManager"), nullptr);
  EXPECT_EQ(Config::language, LanguageItem::ChineseTw);
  EXPECT_EQ(app.i18n->GetLanguage(), "Chinese (Taiwan)");
  EXPECT_TRUE(LogSince(logged).empty());
}

struct BadLanguage {
  const char* name;
  std::string stored;
};

class LanguageBadRecord : public LanguageManagerTest, public ::testing::WithParamInterface<BadLanguage> {};

TEST_P(LanguageBadRecord, AMalformedRecordIsKeptAsideAndTheDeviceDecides) {
  app.prefs->SetString(Data::LanguageData, GetParam().stored);
  app.device->SetSystemLanguage("ChineseSimplified");
  Load("Main");
  EXPECT_EQ(Config::language, LanguageItem::Chinese);
  // Three of the bad records say isSetLanguage is true. The flag must be dropped along with the
  // bad language, or the device would be ignored.
  EXPECT_FALSE(Language().languageInfo.isSetLanguage);
  const auto aside = app.prefs->SetAsideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].key, Data::LanguageData);
  // The text is kept exactly as it was stored, even when it does not parse.
  EXPECT_EQ(aside[0].value, GetParam().stored);
}

// The first record breaks off and is not valid JSON. The next two parse, but 7 and -1 match no
// language, and the last has a string where a number belongs.
INSTANTIATE_TEST_SUITE_P(Records, LanguageBadRecord,
                         ::testing::Values(BadLanguage{"CutOff", "{\"language\":2,"},
                                           BadLanguage{"NoSuchLanguage", "{\"language\":7,\"isSetLanguage\":true}"},
                                           BadLanguage{"Negative", "{\"language\":-1,\"isSetLanguage\":true}"},
                                           BadLanguage{"WrongType",
                                                       "{\"language\":\"ChineseTw\",\"isSetLanguage\":true}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageManagerTest, AStoredChoiceOverridesTheDevice) {
  // 2 stands for Chinese (Taiwan), while the device below would give Chinese, so the result shows
  // which source was used.
  StoreChoice(2, true);
  app.device->SetSystemLanguage("ChineseSimplified");
  Load("Main");
  EXPECT_EQ(Config::language, LanguageItem::ChineseTw);
  EXPECT_TRUE(Log::Recent().empty()) << "nothing is detected";
}

}  // namespace
}  // namespace dy::testing
