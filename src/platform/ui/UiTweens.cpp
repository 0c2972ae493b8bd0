/*
 * Wraps one property of a UI element in a getter and a setter and hands both to Tweens::To, which
 * takes it to the target over the given duration; Scale goes straight to Tweens::Scale with the
 * node. The lambdas hold raw pointers to the element, so they rely on the tween ending with the
 * node passed beside them.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dy::UiTweens {

Tween AnchorPos(Tweens& tweens, RectTransform& rect, glm::vec2 to, float duration) {
  RectTransform* r = &rect;
  return tweens.To<glm::vec2>(
      rect.GetNode(), [r] { return r->GetAnchoredPosition(); }, [r](glm::vec2 v) { r->SetAnchoredPosition(v); }, to,
      duration);
}

Tween FillAmount(Tweens& tweens, Image& image, float to, float duration) {
  Image* i = &image;
  return tweens.To<float>(
      image.GetNode(), [i] { return i->GetFillAmount(); }, [i](float v) { i->SetFillAmount(v); }, to, duration);
}

Tween Fade(Tweens& tweens, CanvasGroup& group, float to, float duration) {
  CanvasGroup* g = &group;
  return tweens.To<float>(
      group.GetNode(), [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration);
}

Tween Fade(Tweens& tweens, Graphic& graphic, float to, float duration) {
  Graphic* g = &graphic;
  // Only alpha is written, so red, green and blue keep their values; a Color tween running on the
  // same graphic writes alpha as well.
  return tweens.To<float>(
      graphic.GetNode(), [g] { return g->color.a; }, [g](float v) { g->color.a = v; }, to, duration);
}

Tween Color(Tweens& tweens, Graphic& graphic, glm::vec4 to, float duration) {
  Graphic* g = &graphic;
  return tweens.To<glm::vec4>(
      graphic.GetNode(), [g] { return g->color; }, [g](glm::vec4 v) { g->color = v; }, to, duration);
}

Tween Scale(Tweens& tweens, RectTransform& rect, float to, float duration) {
  return tweens.Scale(rect.GetNode(), to, duration);
}

}  // namespace dy::UiTweens
