#pragma once

#include "platform/scene/Component.h"

namespace dy {

// Sets the playback speed of every animation state of its node's animation when the scene starts.
class AnimationSpeed : public Behaviour<AnimationSpeed> {
 public:
  float speed = 1.0f;

  void Start() override;
  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "AnimationSpeed"; }
};

}  // namespace dy
