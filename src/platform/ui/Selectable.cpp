/*
 * Keeps the press state and tint of pressable elements and turns clicks into events. A click
 * reaches the listeners only while the element is active, enabled and interactable, and a toggle's
 * click goes through SetIsOn, the same path that code uses. SetPressed only stores its flag, so
 * the tint follows at the next RefreshLook.
 */
#include "platform/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/Remap.h"

namespace dy {

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(GetNode()).interactable; }

Graphic* Selectable::GetTargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetNode().GetComponent<Graphic>();
}

void Selectable::RefreshLook() {
  Graphic* g = GetTargetGraphic();
  if (g == nullptr) return;
  // Disabled wins over pressed, so an element made unusable while held shows the disabled colour.
  if (!IsInteractable())
    g->SetTint(disabledColor);
  else if (pressed_)
    g->SetTint(pressedColor);
  else
    g->SetTint(normalColor);
}

void Selectable::OnDisable() {
  pressed_ = false;
  RefreshLook();
}

void Selectable::OnCloned(const CloneMap& map) { targetGraphic = RemapRef(targetGraphic, map); }

void Selectable::Dump(nlohmann::json& out) const {
  out["interactable"] = interactable;
  out["effectiveInteractable"] = IsInteractable();
}

void Button::OnClick() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Toggle::Dump(nlohmann::json& out) const {
  Selectable::Dump(out);
  out["isOn"] = isOn_;
}

void Toggle::OnClick() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  graphic = RemapRef(graphic, map);
  offGraphic = RemapRef(offGraphic, map);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Set before the listeners run, so they read the new value, and a listener that sets it again
  // returns early.
  isOn_ = on;
  RefreshGraphics();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  RefreshGraphics();
}

void Toggle::RefreshGraphics() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
  if (Graphic* g = offGraphic.Get()) g->SetEnabled(!isOn_);
}

}  // namespace dy
