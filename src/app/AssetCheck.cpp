/*
 * Checks the game's data files, templates and language files against each other and returns one
 * line for each finding, which is logged as well. The station models set the number of levels, and
 * the fleet catalogue is read before the levels because their buildings name ships from it. A
 * finding does not stop the run: later checks go on with what could be read.
 */
#include "app/AssetCheck.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/SaveTable.h"
#include "fleet/FleetRecordCheck.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/LocalizedText.h"
#include "rewards/MissionInfo.h"
#include "rewards/SignInReward.h"
#include "scenes/MainScene.h"
#include "station/BuildController.h"
#include "station/DataAssets.h"
#include "station/IconData.h"
#include "station/StationRecordCheck.h"

namespace dy {
namespace {

constexpr size_t kNamesShown = 4;

// Joins the names in sorted order and cuts the list after four: six names a to f give "a, b, c, d
// and 2 more".
std::string Listed(const std::set<std::string>& names) {
  std::string out;
  size_t shown = 0;
  for (const std::string& name : names) {
    if (shown == kNamesShown) {
      out += " and " + std::to_string(names.size() - kNamesShown) + " more";
      break;
    }
    out += (shown++ > 0 ? ", " : "") + name;
  }
  return out;
}

// Made for a single run: the lines pile up in lines_, and the templates are held by reference, so
// the library must outlive the checker.
class Checker {
 public:
  Checker(const PrefabLibrary& templates, const std::filesystem::path& dataDir, const std::filesystem::path& langDir)
      : templates_(templates), assets_(dataDir), langDir_(langDir) {}

  std::vector<std::string> Run() {
    const int levels = MainSceneLevelCount(templates_);
    const SpaceshipData catalogue = CheckFleet();
    for (int n = 1; n <= levels; ++n) CheckLevel(n, catalogue);
    // Only the next number is probed: with three station models, the asset of level 4 is looked
    // for and that of level 5 is not.
    const std::string extra = DataAssets::LevelName(levels + 1);
    if (assets_.Has(extra))
      Say("data asset " + File(extra) + ": no station model \"levels/" + extra + "\"; it is not played");
    // The results of these three are dropped; the calls are made for what they report about a
    // missing or unreadable file.
    CheckData<IconData>("IconData");
    CheckData<std::vector<MissionInfo>>("Missions");
    CheckData<std::vector<SignInReward>>("SevenDayRewards");
    CheckTemplates(levels);
    CheckTexts();
    return lines_;
  }

 private:
  void Say(const std::string& line) {
    lines_.push_back(line);
    Log::Line(line);
  }

  std::string File(const std::string& name) const { return (assets_.GetDir() / (name + ".json")).string(); }

  // Loads the asset; a missing file is named here, one that does not read by its loader.
  template <class T>
  std::optional<T> CheckData(const std::string& name) {
    // Both failures return nullopt, but only the missing file adds a line to the result here.
    if (!assets_.Has(name)) {
      Say("data asset " + File(name) + ": missing");
      return std::nullopt;
    }
    return assets_.Load<T>(name);
  }

  SpaceshipData CheckFleet() {
    auto catalogue = CheckData<SpaceshipData>("SpaceshipData");
    // An empty catalogue lets the level checks go on; every building that unlocks a ship is then
    // reported as well.
    if (!catalogue) return {};
    if (const auto problems = FleetRecordCheck::CheckCatalogue(*catalogue); !problems.empty()) {
      Say("data asset " + File("SpaceshipData") + ": " + DescribeProblems(problems));
    }
    return *catalogue;
  }

  void CheckLevel(int n, const SpaceshipData& catalogue) {
    const std::string name = DataAssets::LevelName(n);
    if (!assets_.Has(name)) {
      Say("data asset " + File(name) + ": missing, so level " + std::to_string(n) + " has no buildings to build");
      return;
    }
    const auto level = assets_.Load<BuildData>(name);
    // An asset that does not load ends the check of this level only.
    if (!level) return;
    std::vector<std::string> problems = StationRecordCheck::CheckAsset(*level);
    std::set<std::string> ships;
    for (const SpaceshipInfo& ship : catalogue.list) ships.insert(ship.id);
    for (const BuildInfo& b : level->levelBuildData) {
      if (b.isUnlockSpaceship && ships.count(b.unlockSpaceshipId) == 0) {
        problems.push_back(b.id + ": unlocks the ship " + b.unlockSpaceshipId + ", which the fleet does not have");
      }
    }
    // The records and the building nodes of the station model find each other by id.
    if (const Node* model = templates_.Get("levels/" + name)) {
      std::set<std::string> nodes;
      // Only direct children of the model's root are looked at, and those without a
      // BuildController are passed over.
      for (int i = 0; i < model->GetChildCount(); ++i) {
        if (const auto* building = model->GetChild(i)->GetComponent<BuildController>()) nodes.insert(building->Id());
      }
      std::set<std::string> records;
      for (const BuildInfo& b : level->levelBuildData) records.insert(b.id);
      std::set<std::string> noNode;
      std::set<std::string> noRecord;
      // The two sets are compared both ways. With records a, b and nodes b, c, a is listed as
      // lacking a node and c as lacking a building.
      for (const std::string& id : records) {
        if (nodes.count(id) == 0) noNode.insert(id);
      }
      for (const std::string& id : nodes) {
        if (records.count(id) == 0) noRecord.insert(id);
      }
      if (!noNode.empty()) problems.push_back("buildings without a node in the station model: " + Listed(noNode));
      if (!noRecord.empty()) problems.push_back("nodes of the station model without a building: " + Listed(noRecord));
    }
    // A level's problems are gathered into one line, however many there are.
    if (!problems.empty()) Say("data asset " + File(name) + ": " + DescribeProblems(problems));
  }

  void CheckTemplates(int levels) {
    // A set, so a template used by several levels is named once.
    std::set<std::string> missing;
    for (int n = 1; n <= levels; ++n) {
      for (const std::string& name : MainSceneTemplates(n)) {
        if (!templates_.Has(name)) missing.insert(name);
      }
    }
    // A refused template's loader has said why; the line says what the game goes without.
    for (const std::string& name : missing)
      Say("template \"" + name + "\": missing or refused; the game goes without it");
  }

  // The terms every language must have: each language's own, and those the templates show.
  void CheckTexts() {
    std::map<std::string, std::set<std::string>> terms;
    std::set<std::string> all;
    for (const Localization::Language& language : Localization::Languages()) {
      // The entry is made before the file is read, so a language whose file is missing or broken
      // still takes part below, with no terms of its own.
      std::set<std::string>& own = terms[language.fileName];
      std::ifstream in(langDir_ / language.fileName, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // Parsing without exceptions: bad or empty text gives a discarded value, which is no object
      // and is skipped below.
      const nlohmann::json table = nlohmann::json::parse(text.str(), nullptr, false);
      if (!table.is_object()) continue;  // the localization's own load has said so
      for (const auto& [term, value] : table.items()) {
        // A term whose value is not a string counts as having no text.
        if (value.is_string()) own.insert(term);
      }
      all.insert(own.begin(), own.end());
    }
    std::set<std::string> shown;
    for (const std::string& name : templates_.Names()) CollectTerms(*templates_.Get(name), shown);
    // Each language is held against the union of the files and the terms shown. If one file has a
    // and b, another only a, and a template shows c, the first lacks c and the second b and c.
    // Collecting into a set counts a term once even when both loops find it.
    for (const auto& [file, own] : terms) {
      std::set<std::string> lacking;
      for (const std::string& term : all) {
        if (own.count(term) == 0) lacking.insert(term);
      }
      for (const std::string& term : shown) {
        if (own.count(term) == 0) lacking.insert(term);
      }
      if (!lacking.empty()) {
        Say("lang file " + (langDir_ / file).string() + ": " + std::to_string(lacking.size()) +
            " terms without a text (" + Listed(lacking) + "); they show as themselves");
      }
    }
  }

  // Walks the whole tree from the node itself down; texts with an empty term are left out, as
  // there is nothing to look up.
  static void CollectTerms(const Node& node, std::set<std::string>& out) {
    if (const auto* text = node.GetComponent<LocalizedText>(); text != nullptr && !text->GetTerm().empty()) {
      out.insert(text->GetTerm());
    }
    for (int i = 0; i < node.GetChildCount(); ++i) CollectTerms(*node.GetChild(i), out);
  }

  const PrefabLibrary& templates_;
  DataAssets assets_;
  std::filesystem::path langDir_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> CheckAssets(const PrefabLibrary& templates, const std::filesystem::path& dataDir,
                                     const std::filesystem::path& langDir) {
  return Checker(templates, dataDir, langDir).Run();
}

}  // namespace dy
