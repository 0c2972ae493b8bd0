/*
 * Compares the language tables with one another and with the terms the game shows. The terms come
 * from two sources, a list written out in CodeTerms and the LocalizedText components of the loaded
 * UI templates, and the merged map is then looked up in each table. Whether a term is shown with
 * an argument decides which placeholders its text may hold. The tables are fixture members, so
 * they are read from disk anew for each test.
 */
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MainSceneFixture.h"
#include "platform/ui/LocalizedText.h"
#include "scenes/MainSceneAds.h"

namespace dy::testing {
namespace {

using Table = std::map<std::string, std::string>;

// A file that cannot be opened is recorded as a failure and gives an empty table, so the test goes
// on and reports its terms as missing. Malformed JSON or a value that is not a string throws
// instead.
Table ReadTable(const std::string& file) {
  std::ifstream in(std::string(DY_ASSETS_DIR) + "/lang/" + file);
  EXPECT_TRUE(in.good()) << file;
  Table out;
  if (!in.good()) return out;
  const nlohmann::json j = nlohmann::json::parse(in);
  for (const auto& [term, text] : j.items()) out[term] = text.get<std::string>();
  return out;
}

// "{0}", "{1}"... of a text.
std::set<std::string> Placeholders(const std::string& text) {
  // Takes digits only: "{0} of {12}" yields {0} and {12}, while "{name}" is ignored. As the result
  // is a set, a placeholder used twice counts once and order does not matter.
  static const std::regex placeholder(R"(\{[0-9]+\})");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// How a term is shown: with the format argument or as it stands.
enum class Use { Plain, WithArgument };

// The terms that code hands to the texts: the building and ship kinds, the event texts, the
// mission titles (each but the final one formatted with its target) and the language names.
std::map<std::string, Use> CodeTerms() {
  std::map<std::string, Use> out;
  // Each kind stands for two terms, so "ring" asks for build_name_ring and build_describe_ring. A
  // new kind has to be added by hand, or its texts are checked only if a template happens to show
  // them.
  for (const char* kind :
       {"connector", "converter", "crossConnector", "eggBuilding", "longConnector", "pinkConnector", "redHeadConnector",
        "ring", "roundBox", "satellite", "solarEnergy", "spring", "tarmac", "solarSatellite", "telescopicSpaceCapsule",
        "spaceStationCore", "missileTurret", "laserTurret"}) {
    out[std::string("build_name_") + kind] = Use::Plain;
    out[std::string("build_describe_") + kind] = Use::Plain;
  }
  for (const char* ship : {"battleship", "fighter", "hovership", "UFO", "bigFlyingSaucer"}) {
    out[std::string("spaceship_name_") + ship] = Use::Plain;
    out[std::string("spaceship_describe_") + ship] = Use::Plain;
  }
  out["event_describe_doubleTheReward"] = Use::Plain;
  out["event_describe_timeAcceleration"] = Use::Plain;
  for (const char* mission :
       {"mission_money", "mission_build", "mission_meteorite", "mission_materialTank", "mission_fixBuild"}) {
    out[mission] = Use::WithArgument;
  }
  out["mission_last"] = Use::Plain;
  out["language_name"] = Use::Plain;
  out["loading"] = Use::Plain;
  // The ad card's own texts, and what it advertises.
  for (const char* term : {"ad_badge", "ad_badge_test", "ad_reward_earned", "ad_thanks", "ad_action"})
    out[term] = Use::Plain;
  out["ad_reward_in"] = Use::WithArgument;
  out["ad_close_in"] = Use::WithArgument;
  // Read from the promotions themselves, so a new one is covered without a change here.
  for (const AdPromotion& promotion : GamePromotions()) {
    out[promotion.headline] = Use::Plain;
    out[promotion.body] = Use::Plain;
  }
  return out;
}

class MainSceneTermsTest : public MainSceneFixture {
 protected:
  // Every term a UI template shows, with how it shows it.
  std::map<std::string, Use> TemplateTerms() {
    std::map<std::string, Use> out;
    for (const std::string& name : app.prefabs->Names()) {
      // rfind with start 0 can match only at the very beginning, which makes this a "starts with"
      // test.
      if (name.rfind("ui/", 0) != 0) continue;
      std::vector<LocalizedText*> texts;
      app.prefabs->Get(name)->GetComponentsInChildren(texts, true);
      for (const LocalizedText* t : texts) {
        nlohmann::json dump;
        t->Dump(dump);
        // The component's dump tells whether it formats its text: the key "argument" is there or
        // not. If several texts show the same term, the last one visited decides.
        out[t->GetTerm()] = dump.contains("argument") ? Use::WithArgument : Use::Plain;
      }
    }
    return out;
  }

  // The order matters, because the tests index it: 0 is English, the reference, 1 is simplified
  // and 2 is traditional Chinese.
  const std::vector<std::pair<std::string, Table>> tables = {{"en.json", ReadTable("en.json")},
                                                             {"zh-Hans.json", ReadTable("zh-Hans.json")},
                                                             {"zh-Hant.json", ReadTable("zh-Hant.json")}};
};

TEST_F(MainSceneTermsTest, EveryTermShownHasATextInEveryLanguage) {
  std::map<std::string, Use> terms = CodeTerms();
  const std::map<std::string, Use> fromTemplates = TemplateTerms();
  // Without this guard, templates that failed to load would leave only the code's terms, and the
  // test could pass having checked far too little.
  ASSERT_GT(fromTemplates.size(), 30u) << "the UI templates did not load";
  // insert keeps entries that exist, so for a term found in both sources the use given in
  // CodeTerms wins.
  terms.insert(fromTemplates.begin(), fromTemplates.end());

  for (const auto& [term, use] : terms) {
    const auto english = tables[0].second.find(term);
    for (const auto& [file, table] : tables) {
      const auto it = table.find(term);
      if (it == table.end() || it->second.empty()) {
        ADD_FAILURE() << file << ": no text for \"" << term << "\"";
        continue;
      }
      const std::set<std::string> marks = Placeholders(it->second);
      if (use == Use::WithArgument) {
        // Exactly {0} is wanted: a text without it would drop the value, and one that also has {1}
        // would ask for a value nobody passes.
        EXPECT_EQ(marks, std::set<std::string>{"{0}"})
            << file << ": \"" << term << "\" takes its argument as {0}: " << it->second;
      } else {
        EXPECT_TRUE(marks.empty()) << file << ": \"" << term << "\" is shown as it stands: " << it->second;
      }
      // If English lacks the term, the pass over en.json has already reported it and there is
      // nothing to compare with.
      if (english != tables[0].second.end()) {
        EXPECT_EQ(marks, Placeholders(english->second)) << file << ": " << term;
      }
    }
  }
}

TEST_F(MainSceneTermsTest, TheLanguagesHoldTheSameTerms) {
  // Two directions per table: the first loop finds missing terms, the second finds extra ones.
  // Matching English both ways makes all three tables hold the same terms.
  for (const auto& [file, table] : tables) {
    for (const auto& [term, text] : tables[0].second)
      EXPECT_TRUE(table.count(term)) << file << " lacks \"" << term << "\"";
    for (const auto& [term, text] : table)
      EXPECT_TRUE(tables[0].second.count(term)) << file << " has the stray \"" << term << "\"";
  }
}

// Characters whose simplified and traditional forms differ, among those the game's texts use: a
// simplified form in the traditional table (or the other way round) is a slip of the translation.
TEST_F(MainSceneTermsTest, SimplifiedAndTraditionalTextsKeepToTheirScript) {
  const std::pair<const char*, const char*> forms[] = {
      {"连", "連"}, {"设", "設"}, {"级", "級"}, {"战", "戰"}, {"飞", "飛"}, {"转", "轉"}, {"换", "換"}, {"块", "塊"},
      {"资", "資"}, {"价", "價"}, {"卫", "衛"}, {"电", "電"}, {"导", "導"}, {"击", "擊"}, {"护", "護"}, {"陨", "隕"},
      {"环", "環"}, {"为", "為"}, {"员", "員"}, {"坚", "堅"}, {"间", "間"}, {"务", "務"}, {"签", "簽"}, {"领", "領"},
      {"奖", "獎"}, {"广", "廣"}, {"钱", "錢"}, {"赚", "賺"}, {"币", "幣"}, {"时", "時"}, {"双", "雙"}, {"载", "載"},
      {"关", "關"}, {"舰", "艦"}, {"舱", "艙"}, {"观", "觀"}, {"门", "門"}, {"缩", "縮"}, {"悬", "懸"}, {"离", "離"},
      {"欢", "歡"}, {"进", "進"}, {"计", "計"}, {"数", "數"}, {"锁", "鎖"}, {"这", "這"}, {"么", "麼"}, {"运", "運"},
      {"远", "遠"}, {"长", "長"}, {"丽", "麗"}, {"红", "紅"}, {"头", "頭"}, {"顶", "頂"}, {"标", "標"}, {"归", "歸"},
      {"种", "種"}, {"汇", "匯"}, {"统", "統"}, {"脏", "臟"},
  };
  const Table& simplified = tables[1].second;
  const Table& traditional = tables[2].second;
  // The search is by bytes, which is sound for UTF-8: the bytes of one whole character cannot
  // match across the border of two others.
  for (const auto& [s, t] : forms) {
    for (const auto& [term, text] : traditional)
      EXPECT_EQ(text.find(s), std::string::npos) << "zh-Hant \"" << term << "\" uses " << s;
    for (const auto& [term, text] : simplified)
      EXPECT_EQ(text.find(t), std::string::npos) << "zh-Hans \"" << term << "\" uses " << t;
  }
  // The two Chinese tables are not one table twice: most texts differ.
  int same = 0;
  // count comes before at, because at throws for a term the other table lacks.
  for (const auto& [term, text] : simplified) same += traditional.count(term) && traditional.at(term) == text ? 1 : 0;
  // Fewer than a quarter may be equal: of 100 texts, 24 pass and 25 fail. An empty table fails
  // too, as 0 is not below 0.
  EXPECT_LT(same * 4, static_cast<int>(simplified.size()));
}

}  // namespace
}  // namespace dy::testing
