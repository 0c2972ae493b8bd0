#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace dy {

// Fits the screen canvas it sits on to the screen's shape: screens narrower than 9:16 fit the
// reference width, the rest fit its height. Runs once, when created.
class Adaptive : public Behaviour<Adaptive> {
 public:
  std::string TypeName() const override { return "Adaptive"; }
  bool WantsUpdate() const override { return false; }
  void Awake() override { UiAdaptive(); }
  void Dump(nlohmann::json& out) const override;

  void UiAdaptive();

  Ref<CanvasScaler> uiCanvas;
};

}  // namespace dy
