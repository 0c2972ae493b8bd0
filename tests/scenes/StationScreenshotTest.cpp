// Screenshots of every level's station fully built, and the icons drawn from the templates.
// The pictures are written to the working directory for a look by eye.
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ModelIcons.h"
#include "scenes/TemplateLibraryFixture.h"
#include "support/HiddenWindow.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

// Size of the hidden window, of the rendered frames and of their readbacks. At() computes offsets
// with kWidth, so it only fits pixel buffers of this width.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Rgb {
  int r, g, b;
};

// Reads one pixel of a tightly packed RGBA buffer and drops its alpha. Pixel (2, 1) starts at byte
// (1 * 540 + 2) * 4 = 2168. Nothing checks the range, so callers clamp or bound x and y first.
Rgb At(const std::vector<unsigned char>& pixels, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4u;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

// Sum of the three channel distances, from 0 for equal colours to 765 between black and white. The
// thresholds in the tests are on this scale.
int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// One hidden window for the whole program, with the templates loaded once.
class StationScreenshot : public testing::TemplateLibraryFixture {
 protected:
  // This static method hides the one of the base class, so the base has to be called by hand or
  // library and levels would stay null.
  static void SetUpTestSuite() {
    TemplateLibraryFixture::SetUpTestSuite();
    hidden.Open(kWidth, kHeight);
  }
  static void TearDownTestSuite() {
    // Takes things down in the reverse order of the set-up: the window first, then the template
    // data.
    hidden.Close();
    TemplateLibraryFixture::TearDownTestSuite();
  }
  void SetUp() override { hidden.ExpectOpen(); }
  Graphics& Gfx() { return hidden.Gfx(); }

  // The level as the main scene shows it: sky, sun, the planet and the station under the level
  // parent, and the camera rig over the station's centre.
  Node& BuildLevel(App& app, int level) {
    // Fills the app's active scene and returns the station node, which lives in that scene and so
    // must not be used after the app is gone. The level number counts from 1.
    Scene& scene = app.scenes.GetActiveScene();
    const std::string name = DataAssets::LevelName(level);
    Node& parent = scene.CreateNode("LevelParent");
    EXPECT_NE(library->Instantiate(scene, "skies/" + name), nullptr);
    EXPECT_NE(library->Instantiate(scene, "planets/" + name, &parent, false), nullptr);
    Node* station = library->Instantiate(scene, "levels/" + name, &parent, false);
    EXPECT_NE(station, nullptr);
    Node& sun = scene.CreateNode("Sun");
    sun.SetEulerAngles({40.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();
    // Every level of every building built.
    for (int i = 0; i < station->GetChildCount(); ++i) {
      Node* building = station->GetChild(i);
      // Counts up from Level1 and stops at the first missing number, so the level children have to
      // be numbered without gaps.
      for (int k = 1; Node* model = building->FindChild("Level" + std::to_string(k)); ++k) model->SetActive(true);
    }
    Bounds box;
    // The first renderer's box replaces the default one. Encapsulating from the start would pull
    // the default box's own place into the result.
    bool first = true;
    for (const MeshRenderer* r : station->GetComponentsInChildren<MeshRenderer>()) {
      if (first)
        box = r->GetWorldBounds();
      else
        box.Encapsulate(r->GetWorldBounds());
      first = false;
    }
    Node& rig = scene.CreateNode("CameraRig");
    rig.SetPosition(box.center);
    Node& cameraNode = rig.CreateChild("Main Camera");
    cameraNode.SetTag("MainCamera");
    // The offset is relative to the rig at the box centre: 18 up and 30 back is about 35 units
    // away, looking down at roughly 31 degrees.
    cameraNode.SetLocalPosition({0.0f, 18.0f, -30.0f});
    cameraNode.LookAt(box.center);
    cameraNode.AddComponent<Camera>().fieldOfView = 60.0f;
    // Kept for the test that projects the station's centre onto the screen after this method has
    // returned.
    stationBox = box;
    return *station;
  }

  std::vector<unsigned char> Frame(App& app) {
    // Framebuffer 0 is the window's own. Binding it first keeps the render and the readback off a
    // texture target that an earlier call may have left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Renders twice and reads back only what the second pass leaves.
    for (int i = 0; i < 2; ++i) Gfx().Render(app.scenes, {kWidth, kHeight});
    return ReadFramebufferRgba(kWidth, kHeight);
  }

  Bounds stationBox;
  static inline testing::HiddenWindow hidden;
};

TEST_F(StationScreenshot, EveryLevelsStationFullyBuiltFillsTheViewWithLitWindows) {
  ASSERT_FALSE(levels->empty());
  for (int level = 1; level <= static_cast<int>(levels->size()); ++level) {
    SCOPED_TRACE(DataAssets::LevelName(level));
    // A new app for each level gives an empty scene, so the station, sky and planet of the
    // previous level cannot show up in this one.
    App app;
    Node& station = BuildLevel(app, level);
    const auto withStation = Frame(app);
    const std::string path =
        (std::filesystem::current_path() / ("station_" + DataAssets::LevelName(level) + ".png")).string();
    // Has to come before the station is hidden and drawn again, because it saves what the
    // framebuffer holds at this moment.
    ASSERT_TRUE(WriteFramebufferPng(path, kWidth, kHeight));
    // This is a reference into the graphics object, so the figures are printed before the next
    // Frame() renders again.
    const FrameStats& stats = Gfx().GetStats();
    std::printf("station written to %s (%d meshes in %d draw calls)\n", path.c_str(), stats.meshes, stats.drawCalls);

    // Sky, planet, sun and camera stay as they are, so a pixel that differs between the two frames
    // differs because of the station.
    station.SetActive(false);
    const auto without = Frame(app);

    // The station covers a good part of the screen, and stays inside it.
    int covered = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = At(withStation, x, y);
        if (Difference(c, At(without, x, y)) > 40) ++covered;
        // Glowing windows: bright cyan.
        if (c.b > 200 && c.g > 170 && c.r < 170) ++lit;
      }
    }
    // Of the 518400 pixels, more than 37028 and fewer than 414720 must change. The lower bound
    // catches a missing or tiny station, the upper one a camera that sits too close.
    EXPECT_GT(covered, kWidth * kHeight / 14);
    EXPECT_LT(covered, kWidth * kHeight * 8 / 10);
    EXPECT_GT(lit, 150) << "the windows do not glow";

    // The station's middle shows the station, the top corners show the sky unchanged.
    const Camera* camera = Camera::FindMain(app.scenes);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 centre = camera->WorldToScreenPoint(stationBox.center, {kWidth, kHeight});
    // A positive depth means that the centre lies in front of the camera. Otherwise its x and y
    // would be no use for picking pixels.
    ASSERT_GT(centre.z, 0.0f);
    int middleChanged = 0;
    // Steps of 4 from -20 to 20 give 11 by 11 = 121 samples, of which more than 30 must have
    // changed. Clamping repeats edge pixels instead of reading outside the buffer.
    for (int dy = -20; dy <= 20; dy += 4) {
      for (int dx = -20; dx <= 20; dx += 4) {
        const int x = std::clamp(static_cast<int>(centre.x) + dx, 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(centre.y) + dy, 0, kHeight - 1);
        if (Difference(At(withStation, x, y), At(without, x, y)) > 40) ++middleChanged;
      }
    }
    EXPECT_GT(middleChanged, 30);
    // OpenGL reads rows from the bottom up, so row kHeight - 3 is near the top of the picture. The
    // difference must be exactly 0, which also needs the sky to render the same in both frames.
    EXPECT_EQ(Difference(At(withStation, 2, kHeight - 3), At(without, 2, kHeight - 3)), 0);
    EXPECT_EQ(Difference(At(withStation, kWidth - 3, kHeight - 3), At(without, kWidth - 3, kHeight - 3)), 0);
  }
}

TEST_F(StationScreenshot, IconsAreDrawnFromTheTemplates) {
  SpriteRegistry icons;
  EXPECT_EQ(RegisterModelIcons(*library, &Gfx(), icons), kBuildNameCount + kSpaceshipTypeCount);
  // A contact sheet of every icon, 6 to a row.
  constexpr int kColumns = 6;
  // Rounds up, so a last row that is not full still gets its space: 20 icons would give (20 + 5) /
  // 6 = 4 rows.
  const int rows = (kBuildNameCount + kSpaceshipTypeCount + kColumns - 1) / kColumns;
  // Starts opaque white, which is what cells without an icon keep.
  std::vector<unsigned char> sheet(static_cast<size_t>(kColumns * kModelIconSize * rows * kModelIconSize) * 4u, 255);
  std::vector<std::string> names;
  for (int i = 0; i < kBuildNameCount; ++i) names.push_back(BuildIconName(static_cast<BuildName>(i)));
  for (int i = 0; i < kSpaceshipTypeCount; ++i) names.push_back(SpaceshipIconName(static_cast<SpaceshipType>(i)));
  for (size_t n = 0; n < names.size(); ++n) {
    SCOPED_TRACE(names[n]);
    const auto sprite = icons.Find(names[n]);
    ASSERT_TRUE(sprite);
    // Refers to the bitmap that the sprite holds, so sprite has to stay alive as long as b is
    // used.
    const Bitmap& b = *sprite->bitmap;
    ASSERT_EQ(b.GetWidth(), kModelIconSize);
    ASSERT_EQ(b.GetHeight(), kModelIconSize);
    // Clear around the model, solid in the middle.
    EXPECT_EQ(b.At(1, 1).a, 0);
    EXPECT_EQ(b.At(kModelIconSize - 2, kModelIconSize - 2).a, 0);
    int solid = 0;
    // Looks at the middle third in both directions, a ninth of the icon. The limit of a fortieth
    // of the whole icon means that a bit more than a fifth of this area must be fully opaque.
    for (int y = kModelIconSize / 3; y < kModelIconSize * 2 / 3; ++y) {
      for (int x = kModelIconSize / 3; x < kModelIconSize * 2 / 3; ++x) solid += b.At(x, y).a == 255 ? 1 : 0;
    }
    EXPECT_GT(solid, kModelIconSize * kModelIconSize / 40);
    // Icons fill the sheet row by row: n = 8 lands in column 2 of row 1.
    const int ox = static_cast<int>(n % kColumns) * kModelIconSize;
    const int oy = static_cast<int>(n / kColumns) * kModelIconSize;
    for (int y = 0; y < kModelIconSize; ++y) {
      for (int x = 0; x < kModelIconSize; ++x) {
        const glm::u8vec4 c = b.At(x, y);
        const size_t i = (static_cast<size_t>(oy + y) * kColumns * kModelIconSize + static_cast<size_t>(ox + x)) * 4u;
        // Lays the icon over a dark grey of 40, since the sheet itself is opaque. A channel of 200
        // with alpha 128 becomes about 100 + 20 = 120. Bitmap rows are copied in their own order,
        // without the flip that texture readbacks need further down.
        const float a = c.a / 255.0f;
        for (int k = 0; k < 3; ++k)
          sheet[i + static_cast<size_t>(k)] = static_cast<unsigned char>(c[k] * a + 40 * (1 - a));
        sheet[i + 3] = 255;
      }
    }
  }
  const std::string path = (std::filesystem::current_path() / "icons.png").string();
  // stbi_write_png returns 0 on failure. Its last argument is the length of a row in bytes, hence
  // the factor 4.
  ASSERT_NE(stbi_write_png(path.c_str(), kColumns * kModelIconSize, rows * kModelIconSize, 4, sheet.data(),
                           kColumns * kModelIconSize * 4),
            0);
  std::printf("icons written to %s\n", path.c_str());
}

// Level 1 in play: repair requests and tip markers over the buildings, a ship parked on the
// tarmac, drift around the station and the recycle point in its middle.
TEST_F(StationScreenshot, RepairRequestsTipMarkersShipsAndDriftShowOverTheStation) {
  App app;
  app.ui = std::make_shared<UiSystem>();
  // The game's sprites go into the UI registry before the level's canvases are created and drawn.
  GameSprites::AddTo(app.ui->GetSprites());
  Node& station = BuildLevel(app, 1);
  Scene& scene = app.scenes.GetActiveScene();
  std::vector<Node*> requests;
  for (int i = 0; i < station.GetChildCount(); ++i) {
    Node* building = station.GetChild(i);
    // Buildings with an even index get a repair request and the odd ones a tip marker, so both
    // kinds of overlay appear in one picture.
    if (i % 2 == 0) {
      Node* fix = building->FindChild("Fix");
      ASSERT_NE(fix, nullptr);
      fix->SetActive(true);
      requests.push_back(fix);
    } else {
      ASSERT_NE(library->Instantiate(scene, "effects/BuildTip", building->FindChild("Tip"), false), nullptr);
    }
    for (int k = 1; Node* level = building->FindChild("Level" + std::to_string(k)); ++k) {
      // Only the child with index 5 gets a ship, one under each active level that has a parking
      // place. Without such a place the test carries on with no ship parked.
      if (Node* park = level->FindChild("NewSpaceshipPos"); park != nullptr && level->IsActiveSelf() && i == 5) {
        ASSERT_NE(library->Instantiate(scene, "ships/Hovership", park, false), nullptr);
      }
    }
  }
  ASSERT_NE(library->Instantiate(scene, "recycle/RecyclePoint"), nullptr);
  const std::pair<const char*, glm::vec3> drift[] = {{"drift/Meteorite", {-9, 0, -4}},
                                                     {"drift/WreckageEngine", {8, 0, 2}},
                                                     {"drift/MaterialTank", {-6, 0, 9}},
                                                     {"ships/Fighter", {4, 0, -8}}};
  for (const auto& [name, at] : drift) {
    Node* node = library->Instantiate(scene, name);
    ASSERT_NE(node, nullptr) << name;
    node->SetPosition(at);
    // Of the objects placed here, only those with a Canvas child get the status display. The
    // others stay as they were instantiated.
    if (Node* status = node->FindChild("Canvas")) {
      // A ship halfway through pulling something in, its effect on.
      status->SetActive(true);
      status->SetRotation(Camera::FindMain(app.scenes)->GetNode().GetRotation());
      status->Find("Progress/Active")->GetComponent<Image>()->SetFillAmount(0.6f);
      node->Find("Effects/Drift")->SetActive(true);
    }
  }
  // What the panels' turning behaviour does every frame: face the same way as the camera.
  const Camera* camera = Camera::FindMain(app.scenes);
  ASSERT_NE(camera, nullptr);
  for (const Node* fix : requests) fix->FindChild("Canvas")->SetRotation(camera->GetNode().GetRotation());
  // Repeats what Frame() does with the UI drawn after the scene in each pass, so that the canvases
  // end up on top of the station.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (int i = 0; i < 2; ++i) {
    Gfx().Render(app.scenes, {kWidth, kHeight});
    app.ui->Render(app.scenes, {kWidth, kHeight});
  }
  const auto pixels = ReadFramebufferRgba(kWidth, kHeight);
  const std::string path = (std::filesystem::current_path() / "station_Level1_play.png").string();
  ASSERT_TRUE(WriteFramebufferPng(path, kWidth, kHeight));
  std::printf("station in play written to %s\n", path.c_str());
  // Everything needed from the window has been copied into pixels by now. The UI gives up its
  // graphics while the window is still open.
  app.ui->ReleaseGraphics();

  // Each repair request shows its red button where the request floats.
  int red = 0;
  for (const Node* fix : requests) {
    const glm::vec3 p = camera->WorldToScreenPoint(fix->FindChild("Canvas")->GetPosition(), {kWidth, kHeight});
    // A request behind the camera or off the screen is skipped and therefore counts as not red.
    // The final check leaves room for a single one of these.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= kWidth || p.y >= kHeight) continue;
    // The button is red around its white wrench.
    int reddish = 0;
    // Steps of 2 from -16 to 16 give 17 by 17 = 289 samples, and more than 40 of them must be
    // reddish.
    for (int dy = -16; dy <= 16; dy += 2) {
      for (int dx = -16; dx <= 16; dx += 2) {
        const Rgb c = At(pixels, std::clamp(static_cast<int>(p.x) + dx, 0, kWidth - 1),
                         std::clamp(static_cast<int>(p.y) + dy, 0, kHeight - 1));
        // Red has to lead both other channels by more than 60, so white and grey, whose channels
        // are about equal, do not count.
        if (c.r > c.g + 60 && c.r > c.b + 60) ++reddish;
      }
    }
    if (reddish > 40) ++red;
  }
  EXPECT_GE(red, static_cast<int>(requests.size()) - 1) << "of " << requests.size();
}

// Every kind level by level, framed the same way (an invisible box the size of the finished
// building holds the framing): each level covers more of the picture than the one before.
TEST_F(StationScreenshot, EveryKindGrowsVisiblyLevelByLevel) {
  // One column for each level. The column comes straight from k, so a kind must not have more than
  // kMaxLevels levels or its cells would leave their row.
  constexpr int kCell = 96;
  constexpr int kMaxLevels = 5;
  std::vector<unsigned char> sheet(static_cast<size_t>(kMaxLevels * kCell * kBuildNameCount * kCell) * 4u, 255);
  const glm::vec4 background{0.1f, 0.1f, 0.13f, 1.0f};
  for (int i = 0; i < kBuildNameCount; ++i) {
    const auto kind = static_cast<BuildName>(i);
    SCOPED_TRACE(std::string(BuildNameText(kind)));
    const Node* templ = library->Get("buildings/" + std::string(BuildNameText(kind)));
    ASSERT_NE(templ, nullptr);
    // Works on a clone, because levels are switched and a node is added below, and the library's
    // template is used by other tests.
    auto building = templ->CloneTree();
    std::vector<Node*> models;
    for (int k = 1; Node* level = building->FindChild("Level" + std::to_string(k)); ++k) models.push_back(level);
    ASSERT_FALSE(models.empty());
    // The finished building's box.
    models.back()->SetActive(true);
    Bounds box;
    bool first = true;
    for (const MeshRenderer* r : models.back()->GetComponentsInChildren<MeshRenderer>()) {
      if (first)
        box = r->GetWorldBounds();
      else
        box.Encapsulate(r->GetWorldBounds());
      first = false;
    }
    models.back()->SetActive(false);
    Node& frame = building->CreateChild("Frame");
    frame.SetPosition(box.center);
    frame.SetLocalScale(box.Size());
    // Alpha 0 with transparent blending adds no colour, yet the box is still a mesh that takes
    // part in the framing. Without it a small first level could be zoomed until it filled the
    // cell.
    frame.AddComponent<MeshRenderer>(PrimitiveType::Box, Material::MakeUnlit({0, 0, 0, 0}, BlendMode::Transparent));
    int previous = 0;
    for (size_t k = 0; k < models.size(); ++k) {
      // Exactly one level is active in each picture, so the coverage belongs to that model alone
      // and is not added up over the levels.
      for (size_t j = 0; j < models.size(); ++j) models[j]->SetActive(j == k);
      const auto texture =
          Gfx().RenderToTexture(*building, {kCell, kCell}, ModelView{28.0f, -35.0f, 30.0f, 1.05f, background});
      ASSERT_TRUE(texture);
      const auto pixels = texture->ReadRgba();
      int covered = 0;
      for (size_t p = 0; p < pixels.size(); p += 4) {
        // 26, 26 and 33 are the background as bytes: 0.1 * 255 = 25.5 and 0.13 * 255 = 33.15,
        // rounded. Change these numbers together with background.
        covered += std::abs(pixels[p] - 26) + std::abs(pixels[p + 1] - 26) + std::abs(pixels[p + 2] - 33) > 24 ? 1 : 0;
      }
      // previous starts at 0, so the first level must already show something, and equal coverage
      // fails as well.
      EXPECT_GT(covered, previous) << "level " << k + 1 << " adds nothing visible";
      previous = covered;
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          // Texture rows start at the bottom and PNG rows at the top, so row 0 of the cell is read
          // from row 95.
          const size_t from = (static_cast<size_t>(kCell - 1 - y) * kCell + static_cast<size_t>(x)) * 4u;
          const size_t to =
              (static_cast<size_t>(i * kCell + y) * kMaxLevels * kCell + k * kCell + static_cast<size_t>(x)) * 4u;
          // Alpha is forced to 255 so that the picture file is opaque.
          for (size_t c = 0; c < 4; ++c) sheet[to + c] = c == 3 ? 255 : pixels[from + c];
        }
      }
    }
  }
  const std::string path = (std::filesystem::current_path() / "levels.png").string();
  ASSERT_NE(stbi_write_png(path.c_str(), kMaxLevels * kCell, kBuildNameCount * kCell, 4, sheet.data(),
                           kMaxLevels * kCell * 4),
            0);
  std::printf("levels written to %s\n", path.c_str());
}

// The other 3-D templates, each drawn alone: every one shows something, framed in the middle.
TEST_F(StationScreenshot, DriftObjectsEffectsAndShipsDrawSomething) {
  const char* names[] = {"drift/Meteorite",     "drift/WreckagePlate",   "drift/WreckageEngine",
                         "drift/WreckagePanel", "drift/MaterialTank",    "drift/ResourceBlock",
                         "effects/BuildTip",    "effects/BuildEffect",   "recycle/RecyclePoint",
                         "ships/Battleship",    "ships/Fighter",         "ships/Hovership",
                         "ships/Ufo",           "ships/BigFlyingSaucer", "planets/Level1",
                         "planets/Level2"};
  constexpr int kSize = 160;
  constexpr int kColumns = 4;
  // Written as bytes over 255, so the background reads back as 30, 30, 38, the numbers the pixel
  // count below compares with.
  const glm::vec4 kBackground{30 / 255.0f, 30 / 255.0f, 38 / 255.0f, 1.0f};
  const int count = static_cast<int>(std::size(names));
  // 16 names in 4 columns give (16 + 3) / 4 = 4 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  std::vector<unsigned char> sheet(static_cast<size_t>(kColumns * kSize * rows * kSize) * 4u, 30);
  for (int n = 0; n < count; ++n) {
    SCOPED_TRACE(names[n]);
    const Node* templ = library->Get(names[n]);
    ASSERT_NE(templ, nullptr);
    auto model = templ->CloneTree();
    // Clears whatever offset the template's root carries, on the clone only.
    model->SetLocalPosition(glm::vec3(0.0f));
    const auto texture =
        Gfx().RenderToTexture(*model, {kSize, kSize}, ModelView{25.0f, 150.0f, 30.0f, 1.1f, kBackground});
    ASSERT_TRUE(texture);
    const auto pixels = texture->ReadRgba();
    // Glows add light rather than cover, so count what differs from the backdrop.
    int shown = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
      const int d = std::abs(pixels[i] - 30) + std::abs(pixels[i + 1] - 30) + std::abs(pixels[i + 2] - 38);
      shown += d > 30 ? 1 : 0;
    }
    // More than 853 of the 25600 pixels must differ from the backdrop by over 30 in total.
    EXPECT_GT(shown, kSize * kSize / 30);
    const int ox = (n % kColumns) * kSize;
    const int oy = (n / kColumns) * kSize;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Flipped as in the level sheet: the top row of the cell comes from row 159 of the
        // readback.
        const size_t from = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4u;
        const size_t to = (static_cast<size_t>(oy + y) * kColumns * kSize + static_cast<size_t>(ox + x)) * 4u;
        for (size_t k = 0; k < 3; ++k) sheet[to + k] = pixels[from + k];
        sheet[to + 3] = 255;
      }
    }
  }
  const std::string path = (std::filesystem::current_path() / "gallery.png").string();
  ASSERT_NE(stbi_write_png(path.c_str(), kColumns * kSize, rows * kSize, 4, sheet.data(), kColumns * kSize * 4), 0);
  std::printf("gallery written to %s\n", path.c_str());
}

}  // namespace
}  // namespace dy
