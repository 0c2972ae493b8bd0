#pragma once

#include <functional>

#include <glm/glm.hpp>

namespace dy {

class Session;

// A player's fingers on a session's screen, and the frames that pass while they move: the one
// way a script and the autoplay put input into the game. In a window, `present` shows each frame
// once it is made.
class Gestures {
 public:
  Gestures(Session& session, double dt, std::function<void()> present = {});

  void Frames(long long n);
  // Exactly `seconds` of real time at any frame time: whole frames, then one shorter frame for
  // what is left (a 0.3 s wait at a 0.25 s step is 0.3 s, not 0.5 s).
  void Wait(double seconds);
  // Press, a frame, release, a frame.
  void Tap(glm::vec2 at);
  // One finger from `from` to `to` in `steps` moves, one a frame.
  void Drag(glm::vec2 from, glm::vec2 to, long long steps);
  // Two fingers whose distance changes by `change` pixels in `steps` moves around the centre.
  void Pinch(float change, long long steps);

  double FrameSeconds() const { return dt_; }
  // Seconds of real time the frames run through here have taken.
  double Elapsed() const { return elapsed_; }

 private:
  void Tick(double seconds);

  Session& session_;
  double dt_;
  std::function<void()> present_;
  double elapsed_ = 0.0;
};

}  // namespace dy
