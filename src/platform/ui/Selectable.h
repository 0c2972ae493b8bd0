#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

namespace dy {

// Something the player presses: it finds its graphic (on its own node unless set), darkens it
// while pressed and greys it while it cannot be used. Touches that reach a selectable that is not
// interactable stop there and do nothing.
class Selectable : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;
  void OnDisable() override;

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.62f, 0.62f, 0.62f, 0.75f};

  // Own flag and every canvas group above it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  Graphic* GetTargetGraphic() const;

  // Called by the event system.
  void SetPressed(bool pressed) { pressed_ = pressed; }
  virtual void OnClick() = 0;
  // Applies the colour of the current state to the target graphic.
  void RefreshLook();

 private:
  bool pressed_ = false;
};

class Button : public Behaviour<Button, Selectable> {
 public:
  std::string TypeName() const override { return "Button"; }
  void OnClick() override;
  UiEvent<> onClick;
};

// A switch with a value. A click flips it; setting it from code notifies the listeners only when
// the value changes, unless set without notifying. `graphic` shows while on, `offGraphic` while
// off.
class Toggle : public Behaviour<Toggle, Selectable> {
 public:
  std::string TypeName() const override { return "Toggle"; }
  void Dump(nlohmann::json& out) const override;
  void OnClick() override;
  void OnCloned(const CloneMap& map) override;
  void Awake() override { RefreshGraphics(); }

  bool GetIsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;
  Ref<Graphic> offGraphic;

 private:
  void RefreshGraphics();
  bool isOn_ = false;
};

}  // namespace dy
