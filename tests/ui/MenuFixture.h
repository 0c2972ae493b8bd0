#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "scenes/MainScene.h"
#include "support/MainTemplates.h"
#include "support/TestPorts.h"
#include "ui/MenuManager.h"
#include "ui/MenuManagerWiring.h"
#include "ui/MenuPrefabComponents.h"

namespace dy::testing {

// The main canvas copied from the game's own template, with the menus wired to it as the main
// scene wires them, and hooks that count the sounds. The app has tweens and scripted input.
class MenuFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library = &MainTemplates::Shared().library;
    sprites = &MainTemplates::Shared().sprites;
  }

  void SetUp() override {
    LocalData::Reset();
    app.tweens = std::make_shared<Tweens>();
    app.input = std::make_shared<Input>();
    ObjectPool::Instance().Bind(&app.scenes);
    ports.getCheckSound = [this] { ++checkSounds; };
    ports.getLotRewardSound = [this] { ++lotRewardSounds; };
    ports.playMoneySound = [this] { ++moneySounds; };
    BuildMenu(app.scenes.GetActiveScene());
    ASSERT_NE(canvas, nullptr);
  }
  // The canvas and the wired menu in `scene`, with the hooks bound there.
  void BuildMenu(Scene& scene) {
    canvas = library->Instantiate(scene, "ui/MainCanvas", nullptr, false);
    if (canvas == nullptr) return;
    Node& node = scene.CreateNode("MenuManager");
    node.SetActive(false);
    menu = &node.AddComponent<MenuManager>();
    WireMenuManager(*menu, *canvas, *library);
    ports.BindTo(scene);
    node.SetActive(true);
  }
  void TearDown() override {
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(nullptr);
    LocalData::Reset();
  }

  // Frames of `step` real seconds until `seconds` have passed.
  void Run(float seconds, float step = 0.01f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) app.Tick(step);
  }

  Node& Page(const std::string& name) const { return *canvas->Find(name); }
  bool CanvasOn(const std::string& page) const { return Page(page).GetComponent<Canvas>()->IsEnabled(); }
  float BgAlpha(const std::string& page) const { return Page(page).Find("Bg")->GetComponent<Image>()->color.a; }
  float ContentScale(const std::string& page) const { return Page(page).Find("Content")->GetLocalScale().x; }
  std::string MoneyText() const { return canvas->Find("Assets/Money/Text")->GetComponent<Text>()->GetText(); }

  static inline PrefabLibrary* library = nullptr;
  static inline SpriteRegistry* sprites = nullptr;

  App app;
  Node* canvas = nullptr;
  MenuManager* menu = nullptr;
  int checkSounds = 0;
  int lotRewardSounds = 0;
  int moneySounds = 0;
  TestPorts ports;
};

}  // namespace dy::testing
