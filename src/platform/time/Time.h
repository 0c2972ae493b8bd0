#pragma once

namespace dy {

// The frame clock. Game time is real time times the time scale: 0 stops the game (an ad covers
// the screen), 2 doubles it. Tweens, routines and timers pick scaled or unscaled time explicitly.
class Time {
 public:
  // Starts a frame that lasted `realSeconds` of real time.
  void Advance(float realSeconds);

  float GetDeltaTime() const { return deltaTime_; }
  float GetUnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Seconds since start, of game time and of real time.
  double GetTime() const { return time_; }
  double GetUnscaledTime() const { return unscaledTime_; }
  float GetTimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  long long GetFrameCount() const { return frameCount_; }
  // The delta of the clock a timer chose.
  float Delta(bool unscaled) const { return unscaled ? unscaledDeltaTime_ : deltaTime_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float timeScale_ = 1.0f;
  long long frameCount_ = 0;
};

}  // namespace dy
