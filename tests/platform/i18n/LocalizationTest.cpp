/*
 * Exercises language switching, term lookup, formatting, change listeners and the handling of
 * damaged language files. Most tests write small JSON files into a temporary folder, build a
 * Localization on it and compare texts, while log lines show whether loading complained. The log
 * is shared by the whole process, so the fixture empties it before each test. The last test
 * instead loads the default folder and compares the real language files with each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

namespace fs = std::filesystem;

// Besides plain texts this holds the awkward formats: an unclosed brace, a second argument, a
// format spec that does not apply, a lone closing brace and doubled braces. "only_english" is
// absent from the other two files, to show whether a lookup falls back to English.
constexpr std::string_view kEnglish = R"({
  "settings_music": "Music",
  "mission_money": "Earn {0} coins",
  "only_english": "Only here",
  "empty_text": "",
  "broken_format": "Broken {0",
  "second_argument": "{1} and {0}",
  "unknown_spec": "{0:N0} coins",
  "stray_brace": "100% } done",
  "escaped": "{{0}} stays, {0} goes"
})";
constexpr std::string_view kSimplified = R"({
  "settings_music": "音乐",
  "mission_money": "赚取{0}金币",
  "empty_text": ""
})";
constexpr std::string_view kTraditional = R"({
  "settings_music": "音樂",
  "mission_money": "賺取{0}金幣"
})";

// A lang folder of its own per test, with the three files unless a test replaces one.
class LocalizationTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests apart even when several processes run them at
    // the same time.
    dir_ = fs::temp_directory_path() / (std::string("dy-i18n-") + std::to_string(::getpid()) + "-" + info->name());
    // A run that was aborted may have left a folder with the same name behind, and its files would
    // mix with the new ones.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("en.json", kEnglish);
    Write("zh-Hans.json", kSimplified);
    Write("zh-Hant.json", kTraditional);
    // Clearing must come before a test builds its Localization, because loading the files is what
    // writes the lines the tests count.
    Log::ClearRecent();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, std::string_view content) const {
    // Binary mode writes the bytes unchanged, which matters for the row that is deliberately not
    // UTF-8. The temporary stream closes at the end of the statement, so the content is on disk
    // before anything reads it.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  // Picks the recent log lines that mention a file name, so a test can tell which file a complaint
  // is about.
  std::vector<std::string> LogLinesAbout(const std::string& fileName) const {
    std::vector<std::string> lines;
    for (const std::string& line : Log::Recent()) {
      if (line.find(fileName) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  fs::path dir_;
};

TEST_F(LocalizationTest, SwitchesLanguagesByName) {
  Localization i18n(dir_);
  EXPECT_EQ(i18n.GetLanguage(), "English");
  EXPECT_EQ(i18n.Get("settings_music"), "Music");
  struct Case {
    std::string_view name;
    std::string_view music;
  };
  // The Taiwan name comes up twice, so one switch starts from simplified Chinese and another from
  // English: the result must not depend on the language before.
  for (const Case& c : {Case{"Chinese", "音乐"}, Case{"Chinese (Taiwan)", "音樂"}, Case{"English", "Music"},
                        Case{"Chinese (Taiwan)", "音樂"}}) {
    EXPECT_TRUE(i18n.SetLanguage(c.name)) << c.name;
    EXPECT_EQ(i18n.GetLanguage(), c.name);
    EXPECT_EQ(i18n.Get("settings_music"), c.music) << c.name;
  }
  // Loading three sound files and switching between them must log nothing.
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(LocalizationTest, RefusesUnknownNamesAndKeepsTheLanguage) {
  Localization i18n(dir_);
  ASSERT_TRUE(i18n.SetLanguage("Chinese"));
  int notified = 0;
  i18n.Subscribe([&] { ++notified; });
  // Names must match exactly: case, a lost or trailing space, and a file name in place of a
  // language name all count as unknown.
  for (std::string_view name : {"", "english", "Japanese", "Chinese(Taiwan)", "Chinese ", "zh-Hans"}) {
    EXPECT_FALSE(i18n.SetLanguage(name)) << "'" << name << "'";
    EXPECT_EQ(i18n.GetLanguage(), "Chinese");
    EXPECT_EQ(i18n.Get("settings_music"), "音乐");
  }
  // A refused switch changes nothing, so listeners must not be called either.
  EXPECT_EQ(notified, 0);
}

TEST_F(LocalizationTest, ATermWithoutTextShowsTheTerm) {
  Localization i18n(dir_);
  struct Case {
    std::string_view language;
    std::string_view term;
    std::string_view shown;
    bool hasText;
  };
  // An entry with an empty text counts as having no text: Get returns the term itself and HasText
  // is false, just as for an unknown term. The empty term therefore shows as an empty string.
  const Case cases[] = {
      {"English", "only_english", "Only here", true},       {"English", "empty_text", "empty_text", false},
      {"English", "no_such_term", "no_such_term", false},   {"English", "", "", false},
      {"Chinese", "only_english", "only_english", false},  // no borrowing from another language
      {"Chinese", "empty_text", "empty_text", false},       {"Chinese (Taiwan)", "empty_text", "empty_text", false},
      {"Chinese (Taiwan)", "settings_music", "音樂", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(i18n.SetLanguage(c.language));
    EXPECT_EQ(i18n.Get(c.term), c.shown) << c.language << " " << c.term;
    EXPECT_EQ(i18n.HasText(c.term), c.hasText) << c.language << " " << c.term;
  }
}

TEST_F(LocalizationTest, FormatFillsArgumentZeroAndNeverThrows) {
  Localization i18n(dir_);
  EXPECT_EQ(i18n.Format("mission_money", 1000), "Earn 1000 coins");
  EXPECT_EQ(i18n.Format("mission_money", std::string("many")), "Earn many coins");
  EXPECT_EQ(i18n.Format("mission_money", "ten"), "Earn ten coins");
  EXPECT_EQ(i18n.Format("mission_money", 2.5), "Earn 2.5 coins");
  EXPECT_EQ(i18n.Format("mission_money", -3LL), "Earn -3 coins");
  EXPECT_EQ(i18n.Format("settings_music", 7), "Music");  // no argument in the text
  EXPECT_EQ(i18n.Format("escaped", 5), "{0} stays, 5 goes");
  // Texts that are no valid format for one argument are shown as they stand.
  for (std::string_view term : {"broken_format", "second_argument", "unknown_spec", "stray_brace"}) {
    // Comparing with Get states the rule for all four at once: when formatting fails, the caller
    // receives the raw text, braces included.
    EXPECT_EQ(i18n.Format(term, 1000), i18n.Get(term)) << term;
  }
  // The term stands in for its absent text and has no placeholder, so the argument leaves no
  // trace.
  EXPECT_EQ(i18n.Format("no_such_term", 1000), "no_such_term");

  ASSERT_TRUE(i18n.SetLanguage("Chinese"));
  EXPECT_EQ(i18n.Format("mission_money", 1000), "赚取1000金币");
  ASSERT_TRUE(i18n.SetLanguage("Chinese (Taiwan)"));
  EXPECT_EQ(i18n.Format("mission_money", 1000), "賺取1000金幣");
}

TEST_F(LocalizationTest, ListenersHearEachSwitchInOrder) {
  Localization i18n(dir_);
  std::vector<std::string> heard;
  // This listener reads a text during the call, so the expected "first 音乐" also proves that the
  // new language is already in place when listeners run.
  const auto first = i18n.Subscribe([&] { heard.push_back("first " + i18n.Get("settings_music")); });
  i18n.Subscribe([&] { heard.push_back("second " + i18n.GetLanguage()); });

  ASSERT_TRUE(i18n.SetLanguage("Chinese"));
  EXPECT_EQ(heard, (std::vector<std::string>{"first 音乐", "second Chinese"}));

  heard.clear();
  ASSERT_TRUE(i18n.SetLanguage("Chinese"));  // already current: nothing changes, nobody is told
  EXPECT_TRUE(heard.empty());

  i18n.Unsubscribe(first);
  i18n.Unsubscribe(first);   // twice is harmless
  i18n.Unsubscribe(123456);  // so is an id never handed out
  ASSERT_TRUE(i18n.SetLanguage("Chinese (Taiwan)"));
  // Only the second listener is left, which shows that the two extra Unsubscribe calls did not
  // remove somebody else.
  EXPECT_EQ(heard, (std::vector<std::string>{"second Chinese (Taiwan)"}));
}

TEST_F(LocalizationTest, ListenersMayChangeTheListWhileBeingTold) {
  Localization i18n(dir_);
  std::vector<std::string> heard;
  // Declared before the listeners because these capture them by reference. The ids are filled in
  // once Subscribe returns, which is before any switch calls a listener.
  Localization::ListenerId self = 0;
  Localization::ListenerId victim = 0;
  // Unsubscribes itself first, then still uses what it captured: it must stay alive until it
  // returns.
  self = i18n.Subscribe([&, label = std::string("self-removing listener")] {
    i18n.Unsubscribe(self);
    heard.push_back(label);
  });
  i18n.Subscribe([&] {
    heard.push_back("remover");
    i18n.Unsubscribe(victim);
    i18n.Subscribe([&] { heard.push_back("late"); });
  });
  // Subscribed after the remover, so it is gone before its turn comes and must not be called, even
  // though it was on the list when the switch began.
  victim = i18n.Subscribe([&] { heard.push_back("victim"); });

  ASSERT_TRUE(i18n.SetLanguage("Chinese"));
  // The listener added during this round is not heard yet; it has to wait for the next switch.
  EXPECT_EQ(heard, (std::vector<std::string>{"self-removing listener", "remover"}));

  heard.clear();
  ASSERT_TRUE(i18n.SetLanguage("English"));
  // "late" now speaks once. The remover adds another one in this round, which again stays silent
  // until a later switch, and removing the victim a second time has no effect.
  EXPECT_EQ(heard, (std::vector<std::string>{"remover", "late"}));
}

TEST_F(LocalizationTest, ABrokenFileLogsOneLineAndItsTermsShowAsThemselves) {
  struct Case {
    std::string_view what;
    bool present;
    std::string_view content;
  };
  const Case cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"cut off", true, R"({"settings_music": "音乐", "mission_money": )"},
      {"an array", true, R"(["settings_music", "音乐"])"},
      {"a bare text", true, R"("音乐")"},
      {"not UTF-8", true, "{\"settings_music\": \"\xff\xfe\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::ClearRecent();
    // The fixture has written a good file already, so it must go first; the "missing" row then
    // simply writes nothing back.
    fs::remove(dir_ / "zh-Hans.json");
    if (c.present) Write("zh-Hans.json", c.content);

    Localization i18n(dir_);
    // Exactly one line about this file and one line in total: a bad file is reported once, and the
    // two good ones cause no noise. Both are checked before any switch, since the constructor
    // already reads every file.
    EXPECT_EQ(LogLinesAbout("zh-Hans.json").size(), 1u);
    EXPECT_EQ(Log::Recent().size(), 1u);
    EXPECT_EQ(i18n.Get("settings_music"), "Music");
    // The language can still be chosen although its file gave no texts; its terms then show as
    // themselves. English and traditional Chinese keep working.
    EXPECT_TRUE(i18n.SetLanguage("Chinese"));
    EXPECT_EQ(i18n.Get("settings_music"), "settings_music");
    EXPECT_EQ(i18n.Format("mission_money", 5), "mission_money");
    EXPECT_TRUE(i18n.SetLanguage("Chinese (Taiwan)"));
    EXPECT_EQ(i18n.Get("settings_music"), "音樂");
  }
}

TEST_F(LocalizationTest, EntriesThatAreNotTextsAreLeftOutWithOneLine) {
  Write("zh-Hant.json", R"({"settings_music": "音樂", "count": 5, "nested": {"a": "b"}, "none": null})");
  Localization i18n(dir_);
  const auto lines = LogLinesAbout("zh-Hant.json");
  ASSERT_EQ(lines.size(), 1u);
  // A number, an object and a null make three entries that are not strings, and the single line
  // has to contain that count.
  EXPECT_NE(lines[0].find('3'), std::string::npos) << lines[0];
  ASSERT_TRUE(i18n.SetLanguage("Chinese (Taiwan)"));
  EXPECT_EQ(i18n.Get("settings_music"), "音樂");
  for (std::string_view term : {"count", "nested", "none"}) EXPECT_EQ(i18n.Get(term), term);
}

// The game's own texts: every language has every term, with a text, and the same format arguments.
TEST(ShippedLanguagesTest, EveryLanguageHasEveryTerm) {
  Log::ClearRecent();
  Localization i18n;
  // gtest evaluates the streamed message only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();

  std::vector<std::set<std::string>> termsPerLanguage;
  for (const Localization::Language& language : Localization::Languages()) {
    std::ifstream in(Localization::DefaultDir() / language.fileName, std::ios::binary);
    ASSERT_TRUE(in) << language.fileName;
    // The file is parsed directly, not through Localization, because the class offers lookups by
    // term but the comparison needs the complete set of keys.
    const nlohmann::json document = nlohmann::json::parse(in);
    std::set<std::string> terms;
    for (const auto& item : document.items()) terms.insert(item.key());
    termsPerLanguage.push_back(terms);
  }
  ASSERT_FALSE(termsPerLanguage.front().empty());
  // Equal sets catch both a term absent from one language and a surplus one. The first language is
  // merely the yardstick, and the check above keeps it from being empty.
  for (const auto& terms : termsPerLanguage) EXPECT_EQ(terms, termsPerLanguage.front());

  std::set<std::string> languageNames;
  for (const Localization::Language& language : Localization::Languages()) {
    ASSERT_TRUE(i18n.SetLanguage(language.name));
    for (const std::string& term : termsPerLanguage.front()) {
      EXPECT_TRUE(i18n.HasText(term)) << language.name << " " << term;
      const std::string text = i18n.Get(term);
      const bool takesArgument = text.find("{0}") != std::string::npos;
      const std::string formatted = i18n.Format(term, 4321);
      // The number must appear exactly when the text contains "{0}". A translation whose format is
      // broken comes back raw, without 4321, and so fails here.
      EXPECT_EQ(formatted.find("4321") != std::string::npos, takesArgument) << language.name << " " << term;
      if (!takesArgument) {
        EXPECT_EQ(formatted, text) << language.name << " " << term;
      }
    }
    languageNames.insert(i18n.Get("language_name"));
  }
  // A set drops duplicates, so the sizes agree only if each language gives itself a different
  // name.
  EXPECT_EQ(languageNames.size(), Localization::Languages().size());

  // The mission titles take the target as argument 0 in every language.
  for (const Localization::Language& language : Localization::Languages()) {
    ASSERT_TRUE(i18n.SetLanguage(language.name));
    for (std::string_view term :
         {"mission_money", "mission_build", "mission_meteorite", "mission_materialTank", "mission_fixBuild"}) {
      EXPECT_NE(i18n.Format(term, 1000).find("1000"), std::string::npos) << language.name << " " << term;
    }
  }
}

}  // namespace
}  // namespace dy
