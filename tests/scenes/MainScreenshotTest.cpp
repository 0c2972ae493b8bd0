#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "MainSceneFixture.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace dy::testing {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // Pixels counted from the bottom-left, as the game counts them.
  glm::ivec3 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

Picture Load(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

std::string Show(glm::ivec3 c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// The main screen drawn into a hidden 540 x 960 window: the 1080 x 1920 layout at half size.
class MainScreenshotTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    window = Window::Create({540, 960, false, false, "main screen"});
    ASSERT_NE(window, nullptr) << "no GL ES 3.0 context";
    MainSceneFixture::SetUp();
    app.screenSize = window->GetFramebufferSize();
    app.graphics = Graphics::Create();
  }
  void TearDown() override {
    MainSceneFixture::TearDown();
    if (app.ui) app.ui->ReleaseGraphics();
    app.graphics.reset();
  }

  // Draws a few frames and keeps the last one; DY_SCREENSHOT_DIR chooses where.
  Picture Shoot(const std::string& name) {
    for (int i = 0; i < 3; ++i) app.Tick(1.0f / 60.0f);
    const char* dir = std::getenv("DY_SCREENSHOT_DIR");
    const std::string path = (std::filesystem::path(dir != nullptr ? dir : ::testing::TempDir()) / name).string();
    EXPECT_TRUE(WriteFramebufferPng(path, app.screenSize.x, app.screenSize.y)) << path;
    std::cout << "screenshot: " << path << "\n";
    return Load(path);
  }

  // The page as its open animation leaves it.
  static void ShowOpen(Node& page) {
    page.GetComponent<dy::Canvas>()->SetEnabled(true);
    page.Find("Bg")->GetComponent<Image>()->color.a = 0.5f;
    page.Find("Content")->SetLocalScale(glm::vec3(1.0f));
  }

  std::unique_ptr<Window> window;
};

TEST_F(MainScreenshotTest, StartOfLevelOne) {
  Scene& scene = BuildMain();
  const Picture p = Shoot("main_level1.png");
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  ASSERT_NE(scene.Find("Canvas"), nullptr);
  // The four buttons of the bottom bar, each in its own colour: green, blue, yellow, purple.
  const glm::ivec3 build = p.At(68, 48), ships = p.At(203, 48), missions = p.At(338, 48), settings = p.At(473, 48);
  EXPECT_GT(build.g, build.r + 40) << Show(build);
  EXPECT_GT(ships.b, ships.r + 60) << Show(ships);
  EXPECT_GT(missions.r, missions.b + 80) << Show(missions);
  EXPECT_GT(settings.b, settings.g + 40) << Show(settings);
  // The wallet's coin in the upper left, golden.
  const glm::ivec3 coin = p.At(38, 895);
  EXPECT_GT(coin.r, 200) << Show(coin);
  EXPECT_GT(coin.r, coin.b + 90) << Show(coin);
  // The level bar's empty track in the upper right, dark; no page covers the station.
  const glm::ivec3 track = p.At(470, 897);
  EXPECT_LT(track.r + track.g + track.b, 200) << Show(track);
}

TEST_F(MainScreenshotTest, BuildPageOpen) {
  Scene& scene = BuildMain();
  Node* page = scene.Find("Canvas/BuildingPage");
  ASSERT_NE(page, nullptr);
  const glm::ivec3 before = Shoot("main_level1_closed.png").At(20, 500);
  ShowOpen(*page);
  // Three rows as the build list shows them: one to buy, one locked, one complete.
  Node* list = page->Find("Content/ScrollView/List");
  ASSERT_NE(list, nullptr);
  const char* kinds[] = {"roundBox", "solarEnergy", "ring"};
  for (int i = 0; i < 3; ++i) {
    Node* row = app.prefabs->Instantiate(scene, "ui/BuildItem", list, false);
    ASSERT_NE(row, nullptr);
    row->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -12.0f - 232.0f * static_cast<float>(i)});
    row->Find("Name")->GetComponent<LocalizedText>()->SetTerm(std::string("build_name_") + kinds[i]);
    row->Find("Description")->GetComponent<LocalizedText>()->SetTerm(std::string("build_describe_") + kinds[i]);
    row->Find("BuildBtn")->SetActive(i == 0);
    row->Find("UnlockCondition")->SetActive(i == 1);
    row->Find("Done")->SetActive(i == 2);
    if (i > 0) row->GetComponent<Image>()->SetSprite(app.ui->GetSprite("RowBgLocked"));
  }
  const Picture p = Shoot("main_build_page.png");
  // The backdrop dims the station at the screen's edge.
  const glm::ivec3 dimmed = p.At(20, 500);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (before.r + before.g + before.b) * 3 / 4 + 3)
      << Show(before) << " -> " << Show(dimmed);
  // The panel is light, and the first row's buy button green.
  const glm::ivec3 panel = p.At(270, 150);
  EXPECT_GT(panel.r + panel.g + panel.b, 600) << Show(panel);
  const glm::ivec3 buy = p.At(420, 740);
  EXPECT_GT(buy.g, buy.r + 40) << Show(buy);
}

// Each pop-up page over the station, in simplified Chinese: its panel is drawn light in the middle of
// the screen, over a dimmed station.
TEST_F(MainScreenshotTest, EveryPageOpensOverTheStation) {
  ASSERT_TRUE(app.i18n->SetLanguage("Chinese"));
  Scene& scene = BuildMain();
  const char* pages[] = {"BuildingPage",  "SpaceshipPage", "EventDetail",           "OfflineRevenuePage", "SignInPage",
                         "MissionDetail", "SettingsPage",  "UnlockSpaceshipDetail", "MaterialTankPage"};
  for (const char* name : pages) {
    Node* page = scene.Find(std::string("Canvas/") + name);
    ASSERT_NE(page, nullptr) << name;
    ShowOpen(*page);
    const Picture p = Shoot(std::string("page_") + name + ".png");
    ASSERT_EQ(p.width, 540);
    // Just inside the panel's left edge, halfway up the screen: the lightest of a short strip, as
    // a row's text may cross it.
    glm::ivec3 panel = p.At(64, 480);
    for (int y = 466; y <= 494; y += 2) {
      const glm::ivec3 c = p.At(64, y);
      if (c.r + c.g + c.b > panel.r + panel.g + panel.b) panel = c;
    }
    EXPECT_GT(panel.r + panel.g + panel.b, 560) << name << ": " << Show(panel);
    page->GetComponent<dy::Canvas>()->SetEnabled(false);
  }
}

// The pop-ups over the HUD: the quick-build card above the bottom bar and the sail button.
TEST_F(MainScreenshotTest, QuickBuildPanelAndSailButton) {
  Scene& scene = BuildMain();
  scene.Find("Canvas/FastBuild")->SetActive(true);
  scene.Find("Canvas/SailBtn")->SetActive(true);
  scene.Find("Canvas/BottomBtn/BuildBtn/Tip")->SetActive(true);
  const Picture p = Shoot("main_fast_build.png");
  // The card is light; its buy button green; the sail button yellow above it.
  const glm::ivec3 card = p.At(150, 150);
  EXPECT_GT(card.r + card.g + card.b, 600) << Show(card);
  const glm::ivec3 buy = p.At(430, 210);
  EXPECT_GT(buy.g, buy.r + 40) << Show(buy);
  const glm::ivec3 sailFace = p.At(300, 322);
  EXPECT_GT(sailFace.r, sailFace.b + 80) << Show(sailFace);
}

}  // namespace
}  // namespace dy::testing
