#include "ui/AnimationSpeed.h"

#include "platform/render/Animation.h"
#include "platform/scene/Node.h"

namespace dy {

void AnimationSpeed::Start() {
  auto* animation = GetNode().GetComponent<Animation>();
  if (animation == nullptr) return;
  // Only the states there now: clips added later keep their own speed.
  for (AnimationState& state : animation->GetStates()) state.speed = speed;
}

}  // namespace dy
