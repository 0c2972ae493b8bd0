#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// Tells the player when progress is not being kept (the save could not be opened and the game runs
// in memory, or a write of it failed): its child "Banner" shows from then on, over the game. It
// watches the app's save every frame, so it shows from the frame the save gave out.
class SaveWarning : public Behaviour<SaveWarning> {
 public:
  std::string TypeName() const override { return "SaveWarning"; }
  void Awake() override;
  void Update() override;
  void Dump(nlohmann::json& out) const override;

  // Whether the banner stands: progress is not being kept.
  bool IsShown() const;

 private:
  NodeHandle banner_;
};

}  // namespace dy
