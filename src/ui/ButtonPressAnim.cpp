/*
 * Plays a button's press tween after forgetting ended presses and completing one still running.
 */
#include "ui/ButtonPressAnim.h"

#include "platform/tween/Tweens.h"

namespace dy {

void ButtonPressAnim::Play(Tweens& tweens, Node& btn) {
  std::erase_if(presses_, [](const Press& p) { return !p.button || !p.tween.IsActive(); });
  for (const Press& p : presses_) {
    // Two yoyo loops end where they began, so completion restores the starting scale.
    if (p.button.Get() == &btn) p.tween.Kill(true);
  }
  std::erase_if(presses_, [&](const Press& p) { return p.button.Get() == &btn; });
  Tween tween = tweens.Scale(btn, 0.9f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  presses_.push_back({btn.GetHandle(), tween});
}

}  // namespace dy
