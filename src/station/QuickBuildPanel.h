#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "station/BuildInfo.h"

namespace dy {

class App;
class Button;

// The card a tapped building opens: that building's icon, name, income and price with one buy
// button. For a moment after it opens it ignores requests to close, so that the tap that opened
// it cannot also close it. `owner` is the station: its node reaches the sounds and carries the
// guard's timer.
class QuickBuildPanel {
 public:
  bool isOpenFast = false;
  BuildInfo* fastBuildInfo = nullptr;
  NodeHandle fastBuild;      // authoring
  Ref<Button> fastBuildBtn;  // authoring

  // Shows the panel for `record`; its buy button closes the panel and then runs `buy`.
  void Open(Component& owner, BuildInfo& record, std::function<void()> buy);
  // Closes the panel with the check sound, unless it has only just opened.
  void Close(Component& owner);
  // After a purchase: an open panel shows what its building offers next, or closes when that
  // building has nothing to buy now (complete, or its next level waits for another building).
  void Follow(const App* app);
  // Closes the panel whatever its opening guard says, without a sound: the game, not the player,
  // takes it away.
  void Hide(const App* app);
  // The buy button can be pressed only while the panel's building is affordable.
  void RefreshButton();
  void Dump(nlohmann::json& out) const;
};

}  // namespace dy
