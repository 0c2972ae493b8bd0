#pragma once

// The state behind tween handles. Game code uses Tween, Sequence and Tweens; this header is
// shared only so that the value tweens can be templates.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Node.h"
#include "platform/tween/Ease.h"

namespace dy {

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // every other loop runs back from the end value to the start value
};

namespace detail {

// Silent moves (resetting a looping sequence's parts) run no callbacks.
enum class MoveMode { WithCallbacks, Silent };

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0.0f;
  float delay = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool relative = false;
  bool autoKill = true;
  bool unscaled = false;
  std::string id;
  bool hasTarget = false;
  NodeHandle target;
  std::function<void()> onPlay;
  std::function<void()> onComplete;
  std::function<void()> onRewind;
  std::function<void()> onStepComplete;
  std::function<void()> onUpdate;

  // State. position runs over all loops, from 0 to Span(); the delay is kept apart.
  double position = 0.0;
  double delayElapsed = 0.0;
  bool delayDone = false;
  bool playing = true;
  bool backwards = false;
  bool complete = false;
  bool killed = false;
  bool nested = false;  // part of a sequence, which drives it
  bool startedUp = false;
  bool updatedOnce = false;
  bool playPending = true;       // the play callback waits for the first update after the delay
  std::uint64_t generation = 0;  // bumped by every move, so an outer move sees a callback's move

  // One loop's length.
  virtual double LoopLength() const { return duration; }
  virtual bool IsSequence() const { return false; }
  // The target (or, for a sequence, every target of its parts) is gone.
  virtual bool TargetLost() const { return hasTarget && !target; }
  virtual bool HasAnyTarget() const { return hasTarget; }
  bool TargetAlive() const { return !hasTarget || static_cast<bool>(target); }

  // Endless loops inside a sequence count as one loop.
  bool Endless() const { return loops < 0 && !nested; }
  // All loops.
  double Span() const;
  double Total() const;
  bool CanMove(bool towardStart) const;

  // Puts the tween at `to` (clamped to 0..Total()) and runs the callbacks this passes.
  // towardStart tells a tween of no length whether it is being played out or back.
  void MoveTo(double to, MoveMode mode, bool towardStart);
  // Progress 0..1 within the current loop at `at`, yoyo loops mirrored.
  double LoopProgress(double at) const;

 protected:
  virtual void Startup() {}
  virtual void Render(double from, double to, MoveMode mode, bool wasComplete) = 0;
};

inline float Interpolate(float a, float b, float t) { return a + (b - a) * t; }
template <glm::length_t L>
glm::vec<L, float> Interpolate(const glm::vec<L, float>& a, const glm::vec<L, float>& b, float t) {
  return a + (b - a) * t;
}
// The shortest way round; progress past 1 (overshooting curves) carries on along the same arc.
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }

inline float Offset(float a, float by) { return a + by; }
template <glm::length_t L>
glm::vec<L, float> Offset(const glm::vec<L, float>& a, const glm::vec<L, float>& by) {
  return a + by;
}
inline glm::quat Offset(const glm::quat& a, const glm::quat& by) { return a * by; }

// A value tween: reads its start through the getter when it first runs, then writes through the
// setter; neither is called once the target node is gone.
template <class T>
class Tweener final : public TweenCore {
 public:
  Tweener(std::function<T()> get, std::function<void(T)> set, T end)
      : getter_(std::move(get)), setter_(std::move(set)), end_(end), by_(end) {}

 protected:
  void Startup() override {
    if (!TargetAlive() || !getter_) return;
    start_ = getter_();
    end_ = relative ? Offset(start_, by_) : by_;
  }
  void Render(double /*from*/, double to, MoveMode /*mode*/, bool /*wasComplete*/) override {
    if (!TargetAlive() || !setter_) return;
    const float eased = Evaluate(ease, static_cast<float>(LoopProgress(to)));
    setter_(Interpolate(start_, end_, eased));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_{};
  T by_{};
};

// A timeline of tweens and callbacks. Parts start up when the timeline first reaches them.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;  // or else a callback
    std::function<void()> callback;
    std::uint64_t order = 0;
  };

  double LoopLength() const override { return length_; }
  bool IsSequence() const override { return true; }
  bool TargetLost() const override;
  bool HasAnyTarget() const override;

  // Editing; ignored once the sequence has started.
  bool Editable() const { return !startedUp; }
  void Insert(double at, std::shared_ptr<TweenCore> tween);
  void InsertCallback(double at, std::function<void()> callback);
  void Shift(double by);
  void Extend(double to) { length_ = std::max(length_, to); }
  double Length() const { return length_; }
  double LastStart() const { return lastStart_; }

 protected:
  void Render(double from, double to, MoveMode mode, bool wasComplete) override;

 private:
  void Sort();
  double Local(double at, long long loop) const;
  bool Mirrored(long long loop) const { return loopType == LoopType::Yoyo && (loop % 2) != 0; }
  // Moves the parts from local time lf to lt; returns false when a callback moved or killed this.
  bool RenderLocal(double lf, double lt, bool forward, MoveMode mode, bool finishing);
  bool RenderStep(double lf, double lt, bool forward, MoveMode mode, bool finishing);

  std::vector<Item> items_;
  double length_ = 0.0;
  double lastStart_ = 0.0;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace detail
}  // namespace dy
