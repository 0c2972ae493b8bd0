/*
 * Picks which reference dimension the canvas scaler matches from the screen's aspect, leaving the
 * scaler alone when there is no screen size.
 */
#include "ui/Adaptive.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/log/Log.h"

namespace dy {

void Adaptive::UiAdaptive() {
  uiCanvas = GetNode().GetComponent<CanvasScaler>();
  const App* app = GetApp();
  if (uiCanvas.Get() == nullptr || app == nullptr || app->screenSize.x <= 0 || app->screenSize.y <= 0) {
    Log::Line("Adaptive on '" + GetNode().GetPath() + "' has no canvas scaler or screen; left as it is");
    return;
  }
  const float aspect = static_cast<float>(app->screenSize.x) / static_cast<float>(app->screenSize.y);
  // 0.5625 is 9 / 16: 1080x2400 gives 0.45 and matches width, 1080x1920 exactly 0.5625 and height.
  uiCanvas->matchWidthOrHeight = aspect < 0.5625f ? 0.0f : 1.0f;
}

void Adaptive::Dump(nlohmann::json& out) const {
  if (const CanvasScaler* s = uiCanvas.Get()) out["matchWidthOrHeight"] = s->matchWidthOrHeight;
}

}  // namespace dy
