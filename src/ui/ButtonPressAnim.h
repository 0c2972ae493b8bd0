#pragma once

#include <vector>

#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"

namespace dy {

class Tweens;

// The press animation of the menus' buttons: down to 0.9 and back in 0.2 s. It remembers the
// presses still running, so that a second press on the same button finishes the first at full
// size; two overlapping shrinks would leave the button small.
class ButtonPressAnim {
 public:
  void Play(Tweens& tweens, Node& btn);

 private:
  struct Press {
    NodeHandle button;
    Tween tween;
  };
  std::vector<Press> presses_;
};

}  // namespace dy
