#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

namespace dy {

// A link to a tween or sequence made by Tweens. The engine owns the tween; a handle to one that
// has been killed (or whose target is gone) is inert: every call does nothing.
class TweenControl {
 public:
  TweenControl() = default;

  // Not killed yet.
  bool IsActive() const { return Live() != nullptr; }
  bool IsPlaying() const;
  bool IsBackwards() const;
  // At the end of its last loop.
  bool IsComplete() const;
  // Seconds played, over all loops, without the delay.
  float Elapsed() const;
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  // Kills it, first completing it (end values, complete callback) when asked to.
  void Kill(bool complete = false) const;

  bool operator==(const TweenControl& other) const { return Live() == other.Live(); }

 protected:
  friend class Tweens;
  friend class Sequence;
  explicit TweenControl(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  static std::weak_ptr<detail::TweenCore> CoreOf(const TweenControl& other) { return other.core_; }
  std::shared_ptr<detail::TweenCore> Live() const;
  std::shared_ptr<detail::TweenCore> Controllable() const;  // live and not part of a sequence

  void DoPlay() const;
  void DoPause() const;
  void DoPlayForward() const;
  void DoPlayBackwards() const;
  void DoRewind(bool includeDelay) const;
  void DoRestart(bool includeDelay) const;
  void DoComplete() const;
  void DoGoto(float seconds, bool andPlay) const;
  template <class F>
  void Set(F&& apply) const {
    if (auto core = Live()) apply(*core);
  }

  std::weak_ptr<detail::TweenCore> core_;
};

// The chainable settings and controls shared by tweens and sequences:
//   tweens.Scale(node, 1.1f, 0.6f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
template <class Self>
class TweenApi : public TweenControl {
 public:
  using TweenControl::TweenControl;

  Self& SetEase(Ease ease) {
    return With([=](auto& c) { c.ease = ease; });
  }
  // Waits this long before the first play; a replay after playing backwards does not wait again,
  // a Restart or Rewind does.
  Self& SetDelay(float seconds) {
    return With([=](auto& c) { c.delay = seconds < 0.0f ? 0.0f : seconds; });
  }
  // loops: 1 or more, or -1 for endless.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return With([=](auto& c) {
      c.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c.loopType = type;
    });
  }
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true) {
    return With([=](auto& c) { c.relative = relative; });
  }
  Self& SetId(std::string id) {
    return With([&](auto& c) { c.id = std::move(id); });
  }
  // false: kept after completing, to be replayed.
  Self& SetAutoKill(bool autoKill) {
    return With([=](auto& c) { c.autoKill = autoKill; });
  }
  // true: runs on real time, unaffected by the time scale.
  Self& SetUpdate(bool unscaled) {
    return With([=](auto& c) { c.unscaled = unscaled; });
  }
  // Binds it to a node: it dies, running no callbacks, when the node is destroyed.
  Self& SetTarget(const NodeHandle& node) {
    return With([&](auto& c) {
      c.target = node;
      c.hasTarget = true;
    });
  }

  // Runs whenever it starts playing (after its delay the first time), in either direction.
  Self& OnPlay(std::function<void()> callback) {
    return With([&](auto& c) { c.onPlay = std::move(callback); });
  }
  // Reaching the end of the last loop, playing forward.
  Self& OnComplete(std::function<void()> callback) {
    return With([&](auto& c) { c.onComplete = std::move(callback); });
  }
  // Back at the start: played backwards there, or rewound.
  Self& OnRewind(std::function<void()> callback) {
    return With([&](auto& c) { c.onRewind = std::move(callback); });
  }
  // The end of every loop.
  Self& OnStepComplete(std::function<void()> callback) {
    return With([&](auto& c) { c.onStepComplete = std::move(callback); });
  }
  // Every move.
  Self& OnUpdate(std::function<void()> callback) {
    return With([&](auto& c) { c.onUpdate = std::move(callback); });
  }

  Self& Play() {
    DoPlay();
    return Me();
  }
  Self& Pause() {
    DoPause();
    return Me();
  }
  Self& PlayForward() {
    DoPlayForward();
    return Me();
  }
  // Plays back toward the start from where it is.
  Self& PlayBackwards() {
    DoPlayBackwards();
    return Me();
  }
  // Back to the start values, paused.
  Self& Rewind(bool includeDelay = true) {
    DoRewind(includeDelay);
    return Me();
  }
  // From the start, playing forward.
  Self& Restart(bool includeDelay = true) {
    DoRestart(includeDelay);
    return Me();
  }
  // To the end values at once, with the complete callback; endless tweens cannot complete.
  Self& Complete() {
    DoComplete();
    return Me();
  }
  // To a moment of its timeline (delay skipped), paused unless andPlay.
  Self& Goto(float seconds, bool andPlay = false) {
    DoGoto(seconds, andPlay);
    return Me();
  }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  template <class F>
  Self& With(F&& apply) {
    Set(apply);
    return Me();
  }
};

class Tween final : public TweenApi<Tween> {
 public:
  Tween() = default;
  // Any tween or sequence, seen through its common controls.
  explicit Tween(const TweenControl& any) : TweenApi<Tween>(CoreOf(any)) {}

 private:
  friend class Tweens;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenApi<Tween>(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks, played as one tween. Build it before it first
// plays; a tween put in a sequence is driven by it from then on (its own controls do nothing).
//   auto open = tweens.NewSequence().SetAutoKill(false).SetUpdate(true).Pause();
//   open.Insert(0, fade).Insert(0, grow).PrependInterval(0.1f);
//   open.PlayForward();  ...  open.PlayBackwards();
class Sequence final : public TweenApi<Sequence> {
 public:
  Sequence() = default;

  Sequence& Append(const TweenControl& tween);
  // Starts with the last tween added.
  Sequence& Join(const TweenControl& tween);
  // At `at` seconds; the tween's own delay comes on top.
  Sequence& Insert(float at, const TweenControl& tween);
  // Before everything else, moving it all later by the tween's length.
  Sequence& Prepend(const TweenControl& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // Callbacks run when forward play reaches their time.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);

 private:
  friend class Tweens;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenApi<Sequence>(std::move(core)) {}
  std::shared_ptr<detail::SequenceCore> Editable() const;
  static std::shared_ptr<detail::TweenCore> Adoptable(const TweenControl& tween);
};

}  // namespace dy
