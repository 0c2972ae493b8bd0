#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace dy {

class Node;
class Tweens;

// The one way every menu page opens and closes: the backdrop "Bg" dims and the panel "Content"
// springs up after a short pause, replayed forwards to open and backwards to close, on real time
// so that a double-speed event leaves the pages alone. The page's canvas is on whenever the
// animation plays and off once a close has rewound it.
struct PageAnimation {
  // Builds a list page's animation into `sequence` (new, empty) from `offset` seconds on: its
  // scroll view is switched on when the open completes, and `callback` runs when a close has
  // rewound it.
  static void ForList(Tweens& tweens, Node& page, Sequence& sequence, float offset, std::function<void()> callback);
  // A detail page's: `complete` runs when the open completes, `rewind` when a close has rewound it.
  static void ForDetail(Tweens& tweens, Node& page, Sequence& sequence, float offset, std::function<void()> complete,
                        std::function<void()> rewind);
  // Whether a list page's rows ("Content/ScrollView") take drags.
  static void SetScrollable(Node& page, bool on);
};

}  // namespace dy
