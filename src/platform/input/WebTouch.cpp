/*
 * Carries browser touches to Input: four canvas callbacks hand each changed touch point to
 * OnTouch, which scales it and calls Input's press, move, release or cancel. The index in fingers_
 * is the finger number Input sees; a slot is taken at Start and given back at End or Cancel, so a
 * touch keeps its number while it is down. The callbacks hold a raw pointer to the object, which
 * is why the destructor must unregister them.
 */
#include "platform/input/WebTouch.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/input/Input.h"

namespace dy {
namespace {

constexpr const char* kCanvas = "#canvas";

EM_BOOL Forward(int type, const EmscriptenTouchEvent* event, void* user) {
  auto* self = static_cast<WebTouch*>(user);
  WebTouch::Phase phase = WebTouch::Phase::Move;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = WebTouch::Phase::Start;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = WebTouch::Phase::End;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = WebTouch::Phase::Cancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    // The list also holds fingers that did not cause this event; without the skip, lifting one
    // finger would end them all.
    if (!t.isChanged) continue;
    self->OnTouch(phase, t.identifier, glm::vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY)));
  }
  // Taken: no scrolling, zooming or emulated mouse events from the same touch.
  return EM_TRUE;
}

// A null self removes the callbacks, since Emscripten takes a null function as unregistering.
void Listen(WebTouch* self) {
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, self ? Forward : nullptr);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, self ? Forward : nullptr);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, self ? Forward : nullptr);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, self ? Forward : nullptr);
}

}  // namespace

WebTouch::WebTouch(Input& input) : input_(input) {
  // The array has no initializer, so it is filled before a callback can search it.
  fingers_.fill(kFree);
  // clang-format off
  EM_ASM({
    if (typeof GLFW === "undefined" || !Module.canvas) return;
    var c = Module.canvas;
    c.removeEventListener("touchmove", GLFW.onMousemove, true);
    c.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
    c.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
    c.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
  });
  // clang-format on
  Listen(this);
}

WebTouch::~WebTouch() { Listen(nullptr); }

int WebTouch::SlotOf(long identifier) const {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == identifier) return static_cast<int>(i);
  }
  return -1;
}

// The lowest free index wins: with fingers 0 and 1 down, lifting 0 gives the next touch number 0
// again.
int WebTouch::FreeSlot() const { return SlotOf(kFree); }

glm::vec2 WebTouch::ToPixels(glm::vec2 cssPoint) const {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  int width = 0;
  int height = 0;
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  // A canvas of 1600x1200 pixels shown at 800x600 CSS pixels scales by 2, so (100, 50) becomes
  // (200, 1100) after the y flip. A zero CSS size falls back to scale 1 instead of dividing by
  // zero.
  const float sx = cssWidth > 0.0 ? static_cast<float>(width / cssWidth) : 1.0f;
  const float sy = cssHeight > 0.0 ? static_cast<float>(height / cssHeight) : 1.0f;
  return {cssPoint.x * sx, static_cast<float>(height) - cssPoint.y * sy};
}

void WebTouch::OnTouch(Phase phase, long identifier, glm::vec2 cssPoint) {
  const glm::vec2 at = ToPixels(cssPoint);
  int finger = SlotOf(identifier);
  switch (phase) {
    case Phase::Start:
      // A repeated Start for a known identifier keeps its slot rather than taking a second one.
      if (finger < 0) finger = FreeSlot();
      if (finger < 0) return;  // more fingers than the game tells apart
      fingers_[static_cast<size_t>(finger)] = identifier;
      input_.InjectPress(at, finger);
      return;
    case Phase::Move:
      if (finger >= 0) input_.InjectMove(at, finger);
      return;
    case Phase::End:
    case Phase::Cancel:
      if (finger < 0) return;
      fingers_[static_cast<size_t>(finger)] = kFree;
      if (phase == Phase::End) {
        // The lift point may differ from the last move, so it is sent as motion before the
        // release.
        input_.InjectMove(at, finger);
        input_.InjectRelease(at, finger);
      } else {
        input_.InjectCancel(finger);
      }
      return;
  }
}

}  // namespace dy

#endif
