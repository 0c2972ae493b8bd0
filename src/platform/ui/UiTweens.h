#pragma once

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace dy {

class Tweens;
class RectTransform;
class Image;
class Graphic;
class CanvasGroup;

// Tween shortcuts for UI elements. Each tween is bound to the element's node and dies with it.
//   UiTweens::Fade(tweens, *bgImage, 0.5f, 0.4f);
//   UiTweens::Fade(tweens, *group, 1.0f, 0.4f).SetDelay(1.5f).SetId("EventNotAd");
namespace UiTweens {

Tween AnchorPos(Tweens& tweens, RectTransform& rect, glm::vec2 to, float duration);
Tween FillAmount(Tweens& tweens, Image& image, float to, float duration);
// The alpha of a group (which multiplies down its tree) or of one graphic's colour.
Tween Fade(Tweens& tweens, CanvasGroup& group, float to, float duration);
Tween Fade(Tweens& tweens, Graphic& graphic, float to, float duration);
Tween Color(Tweens& tweens, Graphic& graphic, glm::vec4 to, float duration);
// The node's local scale, all axes.
Tween Scale(Tweens& tweens, RectTransform& rect, float to, float duration);

}  // namespace UiTweens
}  // namespace dy
