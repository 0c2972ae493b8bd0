/*
 * Gives UI tests a 1080 by 1920 screen, a scene and a simulated finger. Tests build a canvas, hang
 * rectangles and buttons under it, then call the touch helpers. Each of those goes through Frame,
 * which feeds one pointer state to the UI system and remembers the position for the next delta.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dy::testing {

// A scene with the UI system and helpers to build rectangles and to touch the screen.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    app.screenSize = {1080, 1920};
    app.ui = ui;
  }

  Scene& scene() { return app.scenes.GetActiveScene(); }

  // A test that places things by screen pixels can rely on the canvas centre being (540, 960).
  Node& MakeCanvas(const std::string& name = "Canvas", float match = 0.0f) {
    Node& n = scene().CreateNode(name);
    n.AddComponent<RectTransform>();
    n.AddComponent<Canvas>();
    n.AddComponent<CanvasScaler>().matchWidthOrHeight = match;
    return n;
  }

  static Node& MakeRect(Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                        glm::vec2 anchorMin = glm::vec2(0.5f), glm::vec2 anchorMax = glm::vec2(0.5f),
                        glm::vec2 pivot = glm::vec2(0.5f)) {
    Node& n = parent.CreateChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return n;
  }

  static Button& MakeButton(Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int* clicks) {
    Node& n = MakeRect(parent, name, pos, size);
    n.AddComponent<Image>();
    auto& b = n.AddComponent<Button>();
    if (clicks != nullptr) b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  // The delta is computed here from the last position, so callers leave it unset.
  void Frame(PointerState p, float dt = 1.0f / 60.0f) {
    p.delta = p.position - last_;
    last_ = p.position;
    ui->ProcessEvents(app.scenes, p, app.screenSize, dt);
  }
  void Press(glm::vec2 at) { Frame({at, true, false, true}); }
  void Move(glm::vec2 to) { Frame({to, false, false, true}); }
  void Release(glm::vec2 at) { Frame({at, false, true, false}); }
  // Without an argument the pointer jumps to the origin, and the next frame's delta counts from
  // there.
  void Idle(glm::vec2 at = glm::vec2(0.0f)) { Frame({at, false, false, false}); }
  void Tap(glm::vec2 at) {
    Press(at);
    Release(at);
  }
  bool OverUi(glm::vec2 at) { return ui->IsPointerOverUi(app.scenes, at, app.screenSize); }

  // Shared with app. Declared before it, so this handle is destroyed after app.
  std::shared_ptr<UiSystem> ui = std::make_shared<UiSystem>();
  App app;

 private:
  glm::vec2 last_{0.0f};
};

}  // namespace dy::testing
