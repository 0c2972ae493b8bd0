/*
 * Fills a caller's sequence with the tweens and callbacks that open a menu page when played and
 * close it when rewound. Both public builders go through BuildOpenAnim and differ only in the
 * callbacks they pass. Those callbacks keep refs and handles and test them on each run, because
 * the sequence is kept for replay and may meet a page that is gone.
 */
#include "ui/PageAnimation.h"

#include <utility>

#include "platform/scene/Node.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTweens.h"

namespace dy {
namespace {

constexpr float kPageDelay = 0.1f;
constexpr float kPageDuration = 0.4f;
constexpr float kBackdropAlpha = 0.5f;

void SetCanvas(const Ref<Canvas>& canvas, bool on) {
  if (Canvas* c = canvas.Get()) c->SetEnabled(on);
}

// The part both kinds of page share.
void BuildOpenAnim(Tweens& tweens, Node& page, Sequence& sequence, float offset, std::function<void()> complete,
                   std::function<void()> rewind) {
  // A page without "Bg" or "Content" just goes without that tween.
  if (Node* bg = page.Find("Bg")) {
    if (auto* image = bg->GetComponent<Image>())
      sequence.Insert(offset, UiTweens::Fade(tweens, *image, kBackdropAlpha, kPageDuration));
  }
  if (Node* content = page.Find("Content")) {
    sequence.Insert(offset, tweens.Scale(*content, 1.0f, kPageDuration).SetEase(Ease::OutBack));
  }
  // Comes after the inserts, so it pushes them back: with offset 0 both tweens run from 0.1 s to
  // 0.5 s.
  sequence.PrependInterval(kPageDelay);
  // Kept to be replayed, and on real time: a double-speed event must not hurry the pages.
  sequence.SetAutoKill(false).SetUpdate(true).SetTarget(page.GetHandle());
  const Ref<Canvas> canvas = page.GetComponent<Canvas>();
  sequence.OnPlay([canvas] { SetCanvas(canvas, true); });
  sequence.OnComplete([complete = std::move(complete)] {
    if (complete) complete();
  });
  // The canvas goes off first, so `rewind` runs with the page already hidden.
  sequence.OnRewind([canvas, rewind = std::move(rewind)] {
    SetCanvas(canvas, false);
    if (rewind) rewind();
  });
}

}  // namespace

void PageAnimation::ForList(Tweens& tweens, Node& page, Sequence& sequence, float offset,
                            std::function<void()> callback) {
  const NodeHandle handle = page.GetHandle();
  BuildOpenAnim(
      tweens, page, sequence, offset,
      [handle] {
        if (Node* p = handle.Get()) SetScrollable(*p, true);
      },
      std::move(callback));
}

void PageAnimation::ForDetail(Tweens& tweens, Node& page, Sequence& sequence, float offset,
                              std::function<void()> complete, std::function<void()> rewind) {
  BuildOpenAnim(tweens, page, sequence, offset, std::move(complete), std::move(rewind));
}

void PageAnimation::SetScrollable(Node& page, bool on) {
  Node* view = page.Find("Content/ScrollView");
  // A missing view or ScrollRect makes this a no-op.
  if (auto* scroll = view != nullptr ? view->GetComponent<ScrollRect>() : nullptr) scroll->SetEnabled(on);
}

}  // namespace dy
