/*
 * Checks what the menu is built on: the fields filled from the canvas and the prefab library, the
 * list layouts, and the loading of layout components from JSON. The first two groups use the
 * fixture's ready-wired menu. The last one is a plain TEST with its own PrefabLibrary and
 * temporary files, so it needs no scene and must clean up after itself.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "MenuFixture.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace dy::testing {
namespace {

using MenuManagerWiringTest = MenuFixture;

TEST_F(MenuManagerWiringTest, FieldsComeFromTheMainCanvasAndTheRewardTemplates) {
  // Pairs a pointer to a NodeHandle member with its canvas path, so a new node field needs only a
  // row here.
  const std::pair<NodeHandle MenuManager::*, const char*> nodes[] = {
      {&MenuManager::buildingPage, "BuildingPage"}, {&MenuManager::spaceshipPage, "SpaceshipPage"},
      {&MenuManager::eventDetail, "EventDetail"},   {&MenuManager::offlineRevenuePage, "OfflineRevenuePage"},
      {&MenuManager::signInPage, "SignInPage"},     {&MenuManager::missionDetail, "MissionDetail"},
      {&MenuManager::settingsPage, "SettingsPage"}, {&MenuManager::unlockSpaceshipDetail, "UnlockSpaceshipDetail"},
      {&MenuManager::assets, "Assets/Money/Icon"},  {&MenuManager::moneyAnimParent, "MoneyAnim"},
      {&MenuManager::handleBtn, "HandleBtn"},       {&MenuManager::randomEvents, "RandomEvents"},
  };
  for (const auto& [field, path] : nodes) {
    EXPECT_EQ((menu->*field).Get(), canvas->Find(path)) << path;
    // The comparison above also passes when both sides are null, so this line is what catches a
    // path that does not exist.
    EXPECT_NE((menu->*field).Get(), nullptr) << path;
  }
  EXPECT_EQ(menu->moneyText.Get(), canvas->Find("Assets/Money/Text")->GetComponent<Text>());
  EXPECT_EQ(&menu->bottomBtn->GetNode(), canvas->Find("BottomBtn"));
  EXPECT_EQ(&menu->fastBuild->GetNode(), canvas->Find("FastBuild"));
  // Vectors compare element by element, so the order counts: money first, then diamond, in the
  // templates as in the icons.
  const std::vector<const Node*> templates{library->Get("ui/AddMoney"), library->Get("ui/AddDiamond")};
  const std::vector<const Node*> icons{library->Get("ui/CoinIcon"), library->Get("ui/DiamondIcon")};
  EXPECT_EQ(menu->assetTemplates, templates);
  EXPECT_EQ(menu->assetIcons, icons);
  for (const Node* t : templates) {
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->Find("Text"), nullptr) << "the floating texts show their amount on a child \"Text\"";
  }
}

// The build and ship lists hold copies of their row templates; the rows stack under the list and
// the list grows to hold them, so the last row can be scrolled to.
TEST_F(MenuManagerWiringTest, ListRowsStackAndTheListGrowsWithThem) {
  const std::pair<const char*, const char*> lists[] = {{"BuildingPage", "ui/BuildItem"},
                                                       {"SpaceshipPage", "ui/SpaceshipItem"}};
  for (const auto& [page, row] : lists) {
    SCOPED_TRACE(page);
    Node* list = Page(page).Find("Content/ScrollView/List");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetComponent<VerticalLayoutGroup>(), nullptr);
    ASSERT_NE(library->Get(row), nullptr);
    std::vector<Node*> rows;
    for (int i = 0; i < 6; ++i) rows.push_back(library->Instantiate(app.scenes.GetActiveScene(), row, list, false));
    // The layout runs during a frame, so the rows' rectangles are only worth reading after this
    // tick.
    app.Tick(0.01f);
    const auto* listRect = list->GetComponent<RectTransform>();
    // Starts at the top edge of the list. The strict comparison in the loop therefore asks for a
    // gap above the first row as well.
    float previousBottom = listRect->GetRect().Max().y;
    for (Node* r : rows) {
      const UiRect rect = r->GetComponent<RectTransform>()->GetRect();
      // A rectangle is relative to its own node, so the node's local position is added to get both
      // edges in the list's space. Y points up, so lower rows have smaller values.
      const float top = r->GetLocalPosition().y + rect.Max().y;
      const float bottom = r->GetLocalPosition().y + rect.min.y;
      EXPECT_LT(top, previousBottom) << "each row below the one before, with a gap";
      EXPECT_GT(rect.size.y, 0.0f);
      previousBottom = bottom;
    }
    EXPECT_GT(previousBottom, listRect->GetRect().min.y - 1e-3f) << "the list holds its last row";
    // The list must be exactly as tall as its layout group asks for, neither cutting rows off nor
    // leaving empty space to scroll through.
    EXPECT_NEAR(listRect->GetRect().size.y, list->GetComponent<VerticalLayoutGroup>()->GetPreferredHeight(), 1e-3);
    // The scroll view can reach the bottom of the list.
    auto* view = Page(page).Find("Content/ScrollView")->GetComponent<ScrollRect>();
    EXPECT_EQ(view->content.Get(), listRect);
  }
}

// A template may carry the list layout itself; bad values are refused naming the field.
TEST(MenuPrefabComponentsTest, TemplatesCarryTheListLayout) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // files.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("dy_menu_layout_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  // One file that loads and three that each break a single field: a negative padding, a padding
  // with two numbers instead of four, and an unknown fit mode.
  const std::pair<const char*, const char*> files[] = {
      {"Good.json", R"({"name": "List", "components": [
          {"type": "RectTransform"},
          {"type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 12, "childControlWidth": true},
          {"type": "ContentSizeFitter", "verticalFit": "preferredSize"}]})"},
      {"BadPadding.json",
       R"({"name": "List", "components": [{"type": "VerticalLayoutGroup", "padding": [1, -2, 3, 4]}]})"},
      {"ShortPadding.json", R"({"name": "List", "components": [{"type": "VerticalLayoutGroup", "padding": [1, 2]}]})"},
      {"BadFit.json", R"({"name": "List", "components": [{"type": "ContentSizeFitter", "verticalFit": "grow"}]})"},
  };
  // The stream is a temporary that closes at the end of the statement, so each file is complete on
  // disk before Load reads it.
  for (const auto& [name, text] : files) std::ofstream(root / name) << text;
  PrefabLibrary library;
  // Has to come before Load, because the library needs to know these component types when it meets
  // them in a file.
  RegisterMenuPrefabComponents(library);
  // Logging is turned off only around the load, where three files are refused on purpose.
  Log::SetQuiet(true);
  // Returns the number of templates loaded. The bad files do not stop the good one.
  EXPECT_EQ(library.Load(root), 1);
  Log::SetQuiet(false);
  std::filesystem::remove_all(root);

  const Node* good = library.Get("Good");
  ASSERT_NE(good, nullptr);
  const auto* group = good->GetComponent<VerticalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->padding, (RectOffset{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(group->spacing, 12.0f);
  EXPECT_TRUE(group->childControlWidth);
  const auto* fitter = good->GetComponent<ContentSizeFitter>();
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->verticalFit, FitMode::PreferredSize);
  // The file does not mention the horizontal fit, so this is the default that an omitted field
  // keeps.
  EXPECT_EQ(fitter->horizontalFit, FitMode::Unconstrained);
  ASSERT_EQ(library.GetProblems().size(), 3u);
  for (const PrefabProblem& p : library.GetProblems()) {
    // Each problem must name the field at fault in its path: verticalFit for BadFit.json, padding
    // for the other two.
    EXPECT_NE(p.path.find(p.file == "BadFit.json" ? "verticalFit" : "padding"), std::string::npos) << p.Line();
  }
}

}  // namespace
}  // namespace dy::testing
