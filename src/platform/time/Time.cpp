/*
 * Advances the frame clock, treating negative durations as zero so neither clock runs backwards.
 */
#include "platform/time/Time.h"

namespace dy {

void Time::Advance(float realSeconds) {
  if (realSeconds < 0.0f) realSeconds = 0.0f;
  unscaledDeltaTime_ = realSeconds;
  deltaTime_ = realSeconds * timeScale_;
  unscaledTime_ += realSeconds;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace dy
