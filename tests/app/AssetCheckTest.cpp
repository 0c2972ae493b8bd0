/*
 * Runs CheckAssets on the shipped assets and on damaged copies of them, and judges it by its
 * returned list and by the lines it logs. The fixture copies the data and language folders into a
 * test directory, so the damage stays out of the originals, and loads the templates with sprites
 * looked up in its own UiSystem. Because the tests count log lines, the log has to be cleared just
 * before the step being measured.
 */
#include "app/AssetCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/store/StoreTestDir.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainScene.h"
#include "support/GameTemplates.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kAssets = DY_ASSETS_DIR;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

void WriteJson(const fs::path& file, const nlohmann::json& json) { std::ofstream(file) << json.dump(1); }

// The templates name the game's sprites, which the game paints into its UI.
UiSystem& WithGameSprites(UiSystem& ui) {
  // The sprites go in before the templates load, since the resolver in LoadTemplates can find only
  // names already added here.
  GameSprites::AddTo(ui.GetSprites());
  return ui;
}

// The game's templates as the game reads them, from `root`.
std::unique_ptr<PrefabLibrary> LoadTemplates(UiSystem& ui, const fs::path& root = kAssets / "prefabs") {
  auto library = std::make_unique<PrefabLibrary>();
  // Component types and resolvers are set up before Load, the step that takes in the templates
  // from `root`.
  RegisterMainSceneComponents(*library);
  // The resolver keeps this pointer inside the library, so the UiSystem must live as long as the
  // library may look up sprites.
  UiSystem* sprites = &ui;
  library->SetResolvers({[sprites](const std::string& name) { return sprites->GetSprite(name); }, {}});
  library->Load(root);
  return library;
}

class AssetCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    // The member initialisers, template loading included, have run by now, so this drops their
    // lines and leaves the test with an empty log.
    Log::ClearRecent();
    fs::copy(kAssets / "data", dir_ / "data", fs::copy_options::recursive);
    fs::copy(kAssets / "lang", dir_ / "lang", fs::copy_options::recursive);
  }
  void TearDown() override { Log::SetQuiet(false); }

  fs::path Data() const { return dir_ / "data"; }
  fs::path Lang() const { return dir_ / "lang"; }
  std::vector<std::string> Check() { return CheckAssets(*templates_, Data(), Lang()); }

  testing::StoreTestDir dir_;
  // Declared ahead of templates_, whose initialiser uses it. Destruction runs in reverse, so the
  // library goes while the UiSystem still exists.
  UiSystem ui_;
  std::unique_ptr<PrefabLibrary> templates_ = LoadTemplates(WithGameSprites(ui_));
};

TEST_F(AssetCheckTest, TheShippedAssetsPass) {
  EXPECT_THAT(CheckAssets(*templates_, kAssets / "data", kAssets / "lang"), ::testing::IsEmpty());
  EXPECT_THAT(Log::Recent(), ::testing::IsEmpty());
}

// Each fault is named in one line with its file; the other assets say nothing.
TEST_F(AssetCheckTest, AMissingOrBrokenAssetIsNamed) {
  // `damage` edits the copied folders; `file` and `says` must then both appear in the single line
  // that the check logs.
  const struct {
    const char* name;
    std::function<void(const fs::path& data, const fs::path& lang)> damage;
    const char* file;
    const char* says;
  } cases[] = {
      {"a level's data is missing", [](const fs::path& d, const fs::path&) { fs::remove(d / "Level3.json"); },
       "Level3.json", "missing, so level 3 has no buildings"},
      {"a level's data is not JSON",
       [](const fs::path& d, const fs::path&) { std::ofstream(d / "Level2.json") << "{"; }, "Level2.json",
       "not valid JSON"},
      {"a building twice and a negative price",
       [](const fs::path& d, const fs::path&) {
         nlohmann::json level = ReadJson(d / "Level4.json");
         level["levelBuildData"][1]["id"] = level["levelBuildData"][0]["id"];
         // Two faults in one file are still expected to give one line; `says` looks only for the
         // repeated id.
         level["levelBuildData"][2]["price"][0] = -5;
         WriteJson(d / "Level4.json", level);
       },
       "Level4.json", "the id is used twice"},
      {"a building the station model does not have",
       [](const fs::path& d, const fs::path&) {
         nlohmann::json level = ReadJson(d / "Level1.json");
         level["levelBuildData"][0]["id"] = "Nowhere_1";
         // Conditions that name RoundBox_1 move to the new id too, so no condition is left
         // pointing at the old name and the line is about the missing node.
         for (auto& b : level["levelBuildData"]) {
           for (auto& c : b["unlockCondition"]) {
             if (c["id"] == "RoundBox_1") c["id"] = "Nowhere_1";
           }
           for (auto& c : b["nextBuildUnlockCondition"]) {
             if (c["id"] == "RoundBox_1") c["id"] = "Nowhere_1";
           }
         }
         WriteJson(d / "Level1.json", level);
       },
       "Level1.json", "buildings without a node in the station model: Nowhere_1"},
      {"a ship a level unlocks is not in the fleet",
       [](const fs::path& d, const fs::path&) {
         // The edit is made in the fleet's file, but the expected line names Level1.json, the file
         // that refers to the missing ship.
         nlohmann::json fleet = ReadJson(d / "SpaceshipData.json");
         fleet["list"].erase(1);  // Hovership_1, which level 1's tarmac brings out
         WriteJson(d / "SpaceshipData.json", fleet);
       },
       "Level1.json", "unlocks the ship Hovership_1, which the fleet does not have"},
      {"the missions are missing", [](const fs::path& d, const fs::path&) { fs::remove(d / "Missions.json"); },
       "Missions.json", "missing"},
      {"a language lacks a term",
       [](const fs::path&, const fs::path& l) {
         nlohmann::json texts = ReadJson(l / "zh-Hant.json");
         texts.erase("sail");
         WriteJson(l / "zh-Hant.json", texts);
       },
       "zh-Hant.json", "1 terms without a text (sail)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folders go first because fs::copy without an overwrite option fails on a file that
    // exists, and the previous case's damage must not carry over.
    fs::remove_all(Data());
    fs::remove_all(Lang());
    fs::copy(kAssets / "data", Data(), fs::copy_options::recursive);
    fs::copy(kAssets / "lang", Lang(), fs::copy_options::recursive);
    c.damage(Data(), Lang());
    Log::ClearRecent();
    Check();
    const std::vector<std::string> lines = Log::Recent();
    // An assertion, since lines[0] below needs an entry. It ends the whole test, so the cases
    // after a failing one do not run.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], HasSubstr(c.file));
    EXPECT_THAT(lines[0], HasSubstr(c.says));
  }
}

// One page of the main canvas broken: the canvas loads with every other page, the log names the
// page, and the asset check has nothing more to say about the templates the scenes need.
TEST_F(AssetCheckTest, ABrokenPageTemplateCostsThatPageNotTheCanvas) {
  fs::copy(kAssets / "prefabs", dir_ / "prefabs", fs::copy_options::recursive);
  nlohmann::json page = ReadJson(dir_ / "prefabs/ui/pages/SignInPage.json");
  page["components"].push_back({{"type", "Image"}, {"sprite", "NoSuchSprite"}});
  WriteJson(dir_ / "prefabs/ui/pages/SignInPage.json", page);
  Log::ClearRecent();
  // ui_ already holds the game's sprites from the fixture's initialiser. The log was cleared
  // before this load, not after it, because the lines checked below come from loading the broken
  // page.
  templates_ = LoadTemplates(ui_, dir_ / "prefabs");
  const Node* canvas = templates_->Get("ui/MainCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->FindChild("SignInPage"), nullptr);
  for (const char* other : {"BuildingPage", "SpaceshipPage", "SettingsPage", "UnlockSpaceshipDetail", "SaveWarning"}) {
    EXPECT_NE(canvas->FindChild(other), nullptr) << other;
  }
  const std::vector<std::string> lines = Log::Recent();
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_THAT(lines[0], HasSubstr("ui/pages/SignInPage.json"));
  EXPECT_THAT(lines[1], HasSubstr("\"ui/pages/SignInPage\" was refused; that node is left out"));
  // The copied data and language folders are undamaged here, so an empty result speaks for the
  // templates alone.
  EXPECT_THAT(Check(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace dy
