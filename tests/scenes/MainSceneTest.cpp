/*
 * Builds the main scene and checks its node tree: the paths and components the managers look up,
 * what is closed or hidden at the start, and the first HUD texts. Most expectations are data,
 * lists of PathCase that ExpectPaths walks by finding each node with At and asking HasKind about
 * it. The same walk serves the built scene and the templates still in the library. Tests that go
 * through Canvas() must call BuildMain first, as it searches the active scene, and saved values
 * have to be set before that build.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MainSceneFixture.h"
#include "app/Session.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/Adaptive.h"

namespace dy::testing {
namespace {

// What a manager needs from a node, not everything the node carries. One node can meet several
// kinds, so a path may be listed twice, as "EventDetail/Content/NoThanks" is for Button and Group.
enum class Kind { Node, Image, FilledImage, Text, Term, Button, Toggle, Scroll, Group, Canvas };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Node:
      return "node";
    case Kind::Image:
      return "Image";
    case Kind::FilledImage:
      return "filled Image";
    case Kind::Text:
      return "Text";
    case Kind::Term:
      return "Text with LocalizedText";
    case Kind::Button:
      return "Button";
    case Kind::Toggle:
      return "Toggle";
    case Kind::Scroll:
      return "ScrollRect";
    case Kind::Group:
      return "CanvasGroup";
    case Kind::Canvas:
      return "Canvas";
  }
  // The switch has no default, which lets a compiler warn when a new Kind has no case; only a
  // value outside the enum gets here.
  return "?";
}

bool HasKind(const Node& n, Kind k) {
  switch (k) {
    case Kind::Node:
      // Nothing more to ask: ExpectPaths has already found the node, and its existence is all this
      // kind demands.
      return true;
    case Kind::Image:
      return n.GetComponent<Image>() != nullptr;
    case Kind::FilledImage:
      // The null test comes first and guards the read of type. A plain Image does not pass, so a
      // bar's fill that lost its Filled type is reported even though the component is there.
      return n.GetComponent<Image>() != nullptr && n.GetComponent<Image>()->type == ImageType::Filled;
    case Kind::Text:
      return n.GetComponent<Text>() != nullptr;
    case Kind::Term:
      // Both components must sit on the same node; a LocalizedText on a child would not do.
      return n.GetComponent<Text>() != nullptr && n.GetComponent<LocalizedText>() != nullptr;
    case Kind::Button:
      return n.GetComponent<Button>() != nullptr;
    case Kind::Toggle:
      return n.GetComponent<Toggle>() != nullptr;
    case Kind::Scroll:
      return n.GetComponent<ScrollRect>() != nullptr;
    case Kind::Group:
      return n.GetComponent<CanvasGroup>() != nullptr;
    case Kind::Canvas:
      return n.GetComponent<Canvas>() != nullptr;
  }
  return false;
}

// The path is relative to whichever root the list is checked against, and an empty one means that
// root itself.
struct PathCase {
  std::string path;
  Kind kind;
};

// The empty path is answered here without asking Find, so entries such as {"", Kind::Canvas} check
// the root's own components.
const Node* At(const Node& root, const std::string& path) { return path.empty() ? &root : root.Find(path); }

// Reports a missing node and moves on to the next case, so one run names all the broken paths of a
// list; where tells in the message which tree was searched.
void ExpectPaths(const Node& root, const std::string& where, const std::vector<PathCase>& cases) {
  for (const auto& c : cases) {
    const Node* n = At(root, c.path);
    if (n == nullptr) {
      ADD_FAILURE() << where << ": no node \"" << c.path << "\"";
      continue;
    }
    EXPECT_TRUE(HasKind(*n, c.kind)) << where << ": \"" << c.path << "\" is not a " << KindName(c.kind);
  }
}

// Each name is used twice: after "ui/pages/" for the template and as the node's name directly
// under Canvas. Renaming a page therefore means changing both together with this list.
const char* const kPages[] = {"BuildingPage",    "SpaceshipPage", "EventDetail",  "OfflineRevenuePage",
                              "SignInPage",      "MissionDetail", "SettingsPage", "UnlockSpaceshipDetail",
                              "MaterialTankPage"};

// The screen UI by the node paths the game's managers reach it through.
const std::vector<PathCase> kCanvasPaths = {
    {"", Kind::Canvas},
    {"Assets", Kind::Node},
    {"Assets/Money/Text", Kind::Text},
    {"Assets/Diamond/Text", Kind::Text},
    {"LevelProgress", Kind::Node},
    {"LevelProgress/Title", Kind::Term},
    {"LevelProgress/Bar/Fill", Kind::FilledImage},
    {"LevelProgress/Bar/Text", Kind::Text},
    {"BottomBtn", Kind::Node},
    {"BottomBtn/BuildBtn", Kind::Button},
    {"BottomBtn/BuildBtn/Tip/Text", Kind::Text},
    {"BottomBtn/SpaceshipBtn", Kind::Button},
    {"BottomBtn/MissionBtn", Kind::Button},
    {"BottomBtn/MissionBtn/Tip", Kind::Image},
    {"BottomBtn/SettingsBtn", Kind::Button},
    {"HandleBtn", Kind::Node},
    {"HandleBtn/SignInBtn", Kind::Button},
    {"RandomEvents", Kind::Node},
    {"CountdownArea", Kind::Node},
    {"FastBuild", Kind::Image},
    {"FastBuild/Item/Icon/Image", Kind::Image},
    {"FastBuild/Item/Name", Kind::Term},
    {"FastBuild/Item/Description", Kind::Term},
    {"FastBuild/Item/Income/Text", Kind::Text},
    {"FastBuild/Item/BuildBtn", Kind::Button},
    {"FastBuild/Item/BuildBtn/Price", Kind::Text},
    {"FastBuild/Item/BuildBtn/Hand", Kind::Image},
    {"FastBuild/Close", Kind::Button},
    {"SailBtn", Kind::Button},
    {"MoneyAnim", Kind::Canvas},
    {"BuildingPage/Content/ScrollView", Kind::Scroll},
    {"BuildingPage/Content/ScrollView/List", Kind::Node},
    {"BuildingPage/Content/Close", Kind::Button},
    {"SpaceshipPage/Content/ScrollView", Kind::Scroll},
    {"SpaceshipPage/Content/ScrollView/List", Kind::Node},
    {"SpaceshipPage/Content/Close", Kind::Button},
    {"EventDetail/Content/NoThanks", Kind::Button},
    {"EventDetail/Content/NoThanks", Kind::Group},
    {"EventDetail/Content/Describe", Kind::Term},
    {"EventDetail/Content/Icon/Image", Kind::Image},
    {"EventDetail/Content/Reward/Icon", Kind::Image},
    {"EventDetail/Content/Reward/Text", Kind::Text},
    {"EventDetail/Content/AdBtn", Kind::Button},
    {"EventDetail/Content/AdBtn/AdLoad", Kind::Node},
    {"OfflineRevenuePage/Content/Reward/Text", Kind::Text},
    {"OfflineRevenuePage/Content/Receive", Kind::Button},
    {"OfflineRevenuePage/Content/AdBtn", Kind::Button},
    {"OfflineRevenuePage/Content/AdBtn/AdLoad", Kind::Node},
    {"SignInPage/Content/List", Kind::Node},
    {"MissionDetail/Content/List", Kind::Node},
    {"MissionDetail/Content/Countdown/Text", Kind::Text},
    {"MissionDetail/Content/Close", Kind::Button},
    {"SettingsPage/Content/Music/Toggle", Kind::Toggle},
    {"SettingsPage/Content/Sound/Toggle", Kind::Toggle},
    {"SettingsPage/Content/Vibrate/Toggle", Kind::Toggle},
    {"SettingsPage/Content/Language/Prev", Kind::Button},
    {"SettingsPage/Content/Language/Next", Kind::Button},
    {"SettingsPage/Content/Language/Name", Kind::Term},
    {"SettingsPage/Content/Close", Kind::Button},
    {"UnlockSpaceshipDetail/Content/Icon/Image", Kind::Image},
    {"UnlockSpaceshipDetail/Content/OkBtn", Kind::Button},
    {"MaterialTankPage/Content/NoThanks", Kind::Button},
    {"MaterialTankPage/Content/NoThanks", Kind::Group},
    {"MaterialTankPage/Content/Reward/Text", Kind::Text},
    {"MaterialTankPage/Content/RewardBtn", Kind::Button},
    {"MaterialTankPage/Content/RewardBtn/AdLoad", Kind::Node},
};

// The name is the one the library knows the template by, and the paths start at the template's
// root.
struct TemplateCase {
  std::string name;
  std::vector<PathCase> paths;
};

// The templates the managers copy, with the children they look up.
const std::vector<TemplateCase> kTemplates = {
    {"ui/BuildItem",
     {{"", Kind::Image},
      {"Icon/Image", Kind::Image},
      {"Name", Kind::Term},
      {"Description", Kind::Term},
      {"Income/Text", Kind::Text},
      {"BuildBtn", Kind::Button},
      {"BuildBtn/Price", Kind::Text},
      {"UnlockCondition", Kind::Node},
      {"UnlockCondition/Icon", Kind::Image},
      {"UnlockCondition/Level", Kind::Text},
      {"Done", Kind::Node},
      {"Done/Progress/Active", Kind::FilledImage},
      {"Done/Progress/Num", Kind::Text}}},
    {"ui/SpaceshipItem",
     {{"", Kind::Image},
      {"Icon/Image", Kind::Image},
      {"Name", Kind::Term},
      {"Description", Kind::Term},
      {"Unlock", Kind::Node},
      {"Lock", Kind::Node}}},
    {"ui/AddMoney", {{"Text", Kind::Text}}},
    {"ui/AddDiamond", {{"Text", Kind::Text}}},
    {"ui/CoinIcon", {{"", Kind::Image}}},
    {"ui/DiamondIcon", {{"", Kind::Image}}},
    {"ui/EventBubble", {{"Content", Kind::Button}, {"Content/Bg/Icon", Kind::Image}}},
    {"ui/EventCountdown",
     {{"Countdown", Kind::Text}, {"Content/Bg", Kind::FilledImage}, {"Content/Icon", Kind::Image}}},
    {"ui/HandTip", {{"", Kind::Canvas}, {"Button", Kind::Button}}},
    {"ui/SignInLight", {{"", Kind::Image}}},
    {"ui/NextLevel", {{"Canvas/Text", Kind::Term}}},
};

class MainSceneTest : public MainSceneFixture {
 protected:
  // Looks the node up on each call instead of keeping it, since a test may clear the scene and
  // build another. Within the fixture this method hides the component type of the same name, which
  // is why the tests write dy::Canvas for the component.
  Node& Canvas() {
    Node* canvas = app.scenes.GetActiveScene().Find("Canvas");
    // The method returns a reference and so has no null to give back; the exception ends the
    // current test as failed and the others still run.
    if (canvas == nullptr) throw std::runtime_error("no Canvas in the scene");
    return *canvas;
  }
};

TEST_F(MainSceneTest, EveryUiTemplateLoads) {
  for (const auto& problem : app.prefabs->GetProblems()) {
    // rfind gives 0 only for a file whose name starts with "ui/", so problems in other templates
    // do not fail this test.
    EXPECT_NE(problem.file.rfind("ui/", 0), 0u) << problem.Line();
  }
  EXPECT_TRUE(app.prefabs->Has("ui/MainCanvas"));
  for (const char* page : kPages) EXPECT_TRUE(app.prefabs->Has(std::string("ui/pages/") + page)) << page;
  for (const auto& t : kTemplates) EXPECT_TRUE(app.prefabs->Has(t.name)) << t.name;
}

TEST_F(MainSceneTest, BuildsWithNoTemplateMissing) {
  // Checked before the build, so that a missing template is named by itself and not only through
  // the lines the build leaves behind.
  for (const std::string& name : MainSceneTemplates(1)) EXPECT_TRUE(app.prefabs->Has(name)) << name;
  Scene& scene = BuildMain();
  EXPECT_EQ(scene.GetName(), "Main");
  EXPECT_TRUE(MissingTemplateLines().empty()) << ::testing::PrintToString(MissingTemplateLines());

  Node* camera = scene.Find("CameraRig/Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetTag(), "MainCamera");
  EXPECT_NE(camera->GetComponent<Camera>(), nullptr);

  Node* recycle = scene.Find("RecyclePoint");
  ASSERT_NE(recycle, nullptr);
  EXPECT_EQ(recycle->GetTag(), "Recycle");
  EXPECT_EQ(recycle->GetPosition(), glm::vec3(0.0f));
  ASSERT_NE(recycle->GetComponent<SphereCollider>(), nullptr);
  // A trigger reports what enters it without pushing it away, so a solid collider at this point
  // would change how things move there.
  EXPECT_TRUE(recycle->GetComponent<SphereCollider>()->isTrigger);

  Node* levelParent = scene.Find("LevelParent");
  ASSERT_NE(levelParent, nullptr);
  EXPECT_EQ(levelParent->GetChildCount(), 2) << "the station model and the planet";
  EXPECT_NE(scene.Find("NextLevel"), nullptr);
  EXPECT_FALSE(scene.Find("NextLevel")->IsActiveSelf()) << "shown only once the station can sail";
  EXPECT_NE(Canvas().GetComponent<Adaptive>(), nullptr);

  // The state dump lists the UI with the rest of the scene.
  const nlohmann::json dump = DumpApp(app, {});
  EXPECT_EQ(dump["scene"], "Main");
  bool sawBuildButton = false;
  // One hit is enough: once set, the flag stays set whatever the later nodes compare to.
  for (const auto& node : dump["scenes"][0]["nodes"]) sawBuildButton |= node["path"] == "Canvas/BottomBtn/BuildBtn";
  EXPECT_TRUE(sawBuildButton);
}

TEST_F(MainSceneTest, AMissingTemplateIsLeftOutAndTheSceneStillLoads) {
  app.prefabs = std::make_shared<PrefabLibrary>();  // knows no template at all
  Scene& scene = BuildMain();
  EXPECT_NE(scene.Find("CameraRig/Main Camera"), nullptr);
  EXPECT_NE(scene.Find("RecyclePoint"), nullptr);
  EXPECT_EQ(scene.Find("Canvas"), nullptr);
  // As many lines as there are templates: a build that gave up at the first missing one would
  // report fewer. The camera and the recycle point are found above because they do not come from a
  // template.
  EXPECT_EQ(MissingTemplateLines().size(), MainSceneTemplates(1).size());

  // No library at all behaves the same.
  app.scenes.Clear();
  // Drops the lines of the first build. With n templates, the count below would otherwise be 2n
  // instead of n.
  Log::ClearRecent();
  // A null library is a different case from the empty one above: there the lookup fails, here
  // there is nothing to look in.
  app.prefabs.reset();
  EXPECT_NE(BuildMain().Find("Sun"), nullptr);
  EXPECT_EQ(MissingTemplateLines().size(), MainSceneTemplates(1).size());
}

TEST_F(MainSceneTest, TheUiHasEveryPathTheManagersUse) {
  BuildMain();
  ExpectPaths(Canvas(), "Canvas", kCanvasPaths);
  for (const char* page : kPages) {
    // Each page carries a Canvas of its own below the screen's Canvas, a Bg and a Content; the
    // open and closed states are expressed through these three.
    ExpectPaths(Canvas(), page,
                {{std::string(page), Kind::Canvas},
                 {std::string(page) + "/Bg", Kind::Image},
                 {std::string(page) + "/Content", Kind::Image}});
  }
}

TEST_F(MainSceneTest, SignInAndMissionRowsHaveTheirChildren) {
  BuildMain();
  const Node* days = Canvas().Find("SignInPage/Content/List");
  ASSERT_NE(days, nullptr);
  // Fatal, because the loop takes exactly these children by index.
  ASSERT_EQ(days->GetChildCount(), 7);
  for (int i = 0; i < 7; ++i) {
    // The index counts from 0 and the message from 1, so child 0 is reported as "day 1".
    ExpectPaths(*days->GetChild(i), "day " + std::to_string(i + 1),
                {{"", Kind::Image}, {"SignIn", Kind::Button}, {"Reward/Text", Kind::Text}, {"Done", Kind::Node}});
    EXPECT_FALSE(days->GetChild(i)->Find("Done")->IsActiveSelf());
  }
  const Node* missions = Canvas().Find("MissionDetail/Content/List");
  ASSERT_NE(missions, nullptr);
  ASSERT_EQ(missions->GetChildCount(), 4) << "three drawn missions and the final one";
  for (int i = 0; i < 4; ++i) {
    std::vector<PathCase> paths = {
        {"Title", Kind::Text}, {"Reward/Text", Kind::Text}, {"Done", Kind::Node}, {"Receive", Kind::Button}};
    // Rows 0 to 2 are the drawn missions and need an ad button with its loading mark; row 3, the
    // final mission, needs an Undone node instead.
    if (i < 3) {
      paths.push_back({"AdBtn", Kind::Button});
      paths.push_back({"AdBtn/AdLoad", Kind::Node});
    } else {
      paths.push_back({"Undone", Kind::Node});
    }
    ExpectPaths(*missions->GetChild(i), "mission row " + std::to_string(i), paths);
  }
}

// Needs no scene: the nodes are read from the library's templates directly, without making copies
// of them.
TEST_F(MainSceneTest, RowAndEffectTemplatesHaveTheirChildren) {
  for (const auto& t : kTemplates) {
    const Node* root = app.prefabs->Get(t.name);
    // Skips only this template, so the remaining ones are still checked.
    if (root == nullptr) {
      ADD_FAILURE() << "no template " << t.name;
      continue;
    }
    ExpectPaths(*root, t.name, t.paths);
  }
}

// Pages are authored closed: canvas off, backdrop clear, panel scaled to nothing; the open
// animation starts from there. Pop-ups over the station are hidden until asked for.
TEST_F(MainSceneTest, PagesAndPopUpsStartClosed) {
  BuildMain();
  for (const char* page : kPages) {
    Node* node = Canvas().Find(page);
    // Fatal, as the checks below go through this node.
    ASSERT_NE(node, nullptr) << page;
    EXPECT_FALSE(node->GetComponent<dy::Canvas>()->IsEnabled()) << page;
    EXPECT_EQ(node->Find("Content")->GetLocalScale(), glm::vec3(0.0f)) << page;
    EXPECT_EQ(node->Find("Bg")->GetComponent<Image>()->color.a, 0.0f) << page;
    EXPECT_TRUE(node->Find("Bg")->GetComponent<Image>()->raycastTarget) << page << ": an open page blocks the station";
  }
  for (const char* page : {"EventDetail", "MaterialTankPage"}) {
    const Node* decline = Canvas().Find(std::string(page) + "/Content/NoThanks");
    // Two separate conditions: alpha 0 makes the button invisible, and interactable off keeps it
    // from being pressed while it cannot be seen.
    EXPECT_EQ(decline->GetComponent<CanvasGroup>()->alpha, 0.0f) << page;
    EXPECT_FALSE(decline->GetComponent<Button>()->interactable) << page;
  }
  for (const char* hidden : {"FastBuild", "SailBtn", "BottomBtn/MissionBtn/Tip", "FastBuild/Item/BuildBtn/Hand"}) {
    // Looks at each node's own switch, not at its parents. The Hand lies inside FastBuild, which
    // is off as well, yet it must be off by itself, or opening FastBuild would show it at once.
    EXPECT_FALSE(Canvas().Find(hidden)->IsActiveSelf()) << hidden;
  }
  // The station counts what can be bought from the start: level 1 opens with its first building.
  EXPECT_TRUE(Canvas().Find("BottomBtn/BuildBtn/Tip")->IsActiveSelf());
  EXPECT_EQ(Canvas().Find("BottomBtn/BuildBtn/Tip/Text")->GetComponent<Text>()->GetText(), "1");
  // The list pages' scroll views wake only when their page has opened.
  EXPECT_FALSE(Canvas().Find("BuildingPage/Content/ScrollView")->GetComponent<ScrollRect>()->IsEnabled());
}

// One player's saved values and the device's language, with the texts expected from them. There is
// no field for the diamonds' text, because they are compared as the plain number.
struct HudCase {
  int level;
  int money;
  int diamond;
  std::string deviceLanguage;  // as the platform names it; nobody has chosen a language yet
  std::string title;
  std::string moneyText;
};

TEST_F(MainSceneTest, TheHudShowsThePlayersValuesFromTheStart) {
  // The amounts cover both ways of writing money: 500 and 42 stand as they are, while 1234567 is
  // shortened to "1.2M". The titles show that the level number goes where each language wants it:
  // at the end in "Level 1", in the middle in "第3关".
  const HudCase cases[] = {
      {1, 500, 0, "English", "Level 1", "500"},
      {3, 1234567, 12, "ChineseSimplified", "第3关", "1.2M"},
      {2, 42, 7, "ChineseTraditional", "第2關", "42"},
  };
  // One device serves all cases; only its language changes from case to case.
  app.device = std::make_shared<Device>();
  for (const auto& c : cases) {
    // The saved values and the language are set before the build, and nothing ticks in this test
    // after it, so the texts must be right as soon as the scene is built.
    LocalData::levelName = c.level;
    LocalData::money = c.money;
    LocalData::diamond = c.diamond;
    app.device->SetSystemLanguage(c.deviceLanguage);
    BuildMain();
    EXPECT_EQ(Canvas().Find("Assets/Money/Text")->GetComponent<Text>()->GetText(), c.moneyText);
    EXPECT_EQ(Canvas().Find("Assets/Diamond/Text")->GetComponent<Text>()->GetText(), std::to_string(c.diamond));
    EXPECT_EQ(Canvas().Find("LevelProgress/Title")->GetComponent<Text>()->GetText(), c.title) << c.deviceLanguage;
    // Removes this case's scene, so that Canvas() in the next round finds the newly built one and
    // not texts left from before.
    app.scenes.Clear();
  }
}

}  // namespace
}  // namespace dy::testing
