/*
 * Moves tweens and sequences along their timelines and runs their callbacks. The handle methods
 * find the core through Live() or Controllable(), set its flags and leave every change of position
 * to TweenCore::MoveTo. MoveTo updates the state, renders, then fires callbacks, checking after
 * each whether the tween was killed or moved meanwhile. For a sequence, Render splits the move
 * into loops, RenderLocal cuts each into stops in time order, and RenderStep calls MoveTo on the
 * parts, so sequences can nest. Parts have to be added before the first move.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dy {

namespace detail {

namespace {

// Runs a callback from a copy, so that a callback may replace or clear itself.
void Fire(const std::function<void()>& callback) {
  if (!callback) return;
  const auto copy = callback;
  copy();
}

}  // namespace

// An endless tween counts as one loop here, so that a sequence can reserve a finite stretch for
// it.
double TweenCore::Span() const { return LoopLength() * (loops < 0 ? 1 : loops); }

double TweenCore::Total() const { return Endless() ? std::numeric_limits<double>::infinity() : Span(); }

// A tween of no length stays at position 0 even when complete, so the flag alone tells that it can
// be played back.
bool TweenCore::CanMove(bool towardStart) const { return towardStart ? (position > 0.0 || complete) : !complete; }

double TweenCore::LoopProgress(double at) const {
  const double d = LoopLength();
  const bool endsMirrored = loopType == LoopType::Yoyo && loops % 2 == 0;
  if (d <= 0.0) return complete && !endsMirrored ? 1.0 : 0.0;
  // The very end is answered before the floor below, which would place it in the next loop: with 3
  // loops of 2 seconds, 6 would give loop 3 at progress 0, the start value.
  if (!Endless() && at >= Total()) return endsMirrored ? 0.0 : 1.0;
  const double loop = std::floor(at / d);
  const double p = std::clamp((at - loop * d) / d, 0.0, 1.0);
  // In a yoyo with 2-second loops, 2.5 lies 0.25 into loop 1, which is odd, so the result is 0.75.
  const bool mirrored = loopType == LoopType::Yoyo && std::fmod(loop, 2.0) != 0.0;
  return mirrored ? 1.0 - p : p;
}

namespace {

// Loop ends passed between two positions. Forward counts every end reached, the last included;
// backward counts the ends between loops.
int StepsCrossed(const TweenCore& t, double from, double to, bool wasComplete) {
  const double d = t.LoopLength();
  if (d <= 0.0) return t.complete && !wasComplete ? 1 : 0;
  const double loops = t.loops < 0 ? 1.0 : static_cast<double>(t.loops);  // endless parts play once
  const double lastEnd = t.Endless() ? std::numeric_limits<double>::infinity() : loops;
  if (to > from) {
    // With d = 2 and 3 loops, moving from 1 to 5 gives a = 0 and b = 2: the ends at 2 and 4.
    const double a = std::floor(from / d);
    const double b = std::min(std::floor(to / d), lastEnd);
    return static_cast<int>(std::max(0.0, b - a));
  }
  if (to < from) {
    // An end landed on counts, the one being left does not: with d = 2 and 3 loops, 6 to 4 gives
    // lo = 2 and hi = 2, one step, while 4 to 3 gives hi = 1, none.
    const double lo = std::max(1.0, std::ceil(to / d));
    const double hi = std::min(std::ceil(from / d) - 1.0, lastEnd - 1.0);
    return static_cast<int>(std::max(0.0, hi - lo + 1.0));
  }
  return 0;
}

}  // namespace

void TweenCore::MoveTo(double to, MoveMode mode, bool towardStart) {
  const double total = Total();
  to = std::clamp(to, 0.0, total);
  // With a total of 0 both ends share one position, so the direction decides whether the tween is
  // complete.
  const bool willBeComplete = !Endless() && to >= total && !(total <= 0.0 && towardStart);
  // Staying put is not a move: no callbacks, so one that completes or rewinds the tween from its
  // own update does not start over.
  if (startedUp && to == position && willBeComplete == complete) return;
  const double from = position;
  const bool wasComplete = complete;
  position = to;
  // A callback that moves this tween bumps the number again; the outer move then sees the
  // difference and stops, leaving the newer state alone.
  const std::uint64_t gen = ++generation;
  if (!startedUp) {
    startedUp = true;
    Startup();
  }
  complete = willBeComplete;
  // A first move from 0 to 0 is no rewind; wasComplete lets a tween of no length still report one.
  const bool reachedStart = to <= 0.0 && (from > 0.0 || wasComplete);
  if (!nested) {
    // Stopped before the callbacks run, so that one may play it again.
    if (complete || (reachedStart && backwards)) playing = false;
  }
  Render(from, to, mode, wasComplete);
  auto moved = [&] { return killed || generation != gen; };
  if (moved() || mode == MoveMode::Silent) return;

  Fire(onUpdate);
  if (moved()) return;
  for (int steps = StepsCrossed(*this, from, to, wasComplete); steps > 0; --steps) {
    Fire(onStepComplete);
    if (moved()) return;
  }
  if (complete && !wasComplete) {
    Fire(onComplete);
    if (moved()) return;
  }
  if (reachedStart) {
    Fire(onRewind);
    if (moved()) return;
  }
  if (!nested && complete && autoKill) killed = true;
}

bool SequenceCore::HasAnyTarget() const {
  if (hasTarget) return true;
  return std::any_of(items_.begin(), items_.end(), [](const Item& i) { return i.tween && i.tween->HasAnyTarget(); });
}

bool SequenceCore::TargetLost() const {
  if (hasTarget) return !target;
  // A sequence of its own has no node; it goes when every node its parts animate has gone.
  bool anyTarget = false;
  for (const Item& item : items_) {
    if (!item.tween || !item.tween->HasAnyTarget()) continue;
    anyTarget = true;
    if (!item.tween->TargetLost()) return false;
  }
  return anyTarget;
}

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
  // The delay becomes part of the place: a part with delay 0.5 inserted at 1 starts at 1.5. It is
  // then cleared so that it is not counted twice.
  const double start = std::max(0.0, at) + tween->delay;
  tween->nested = true;
  tween->delay = 0.0f;
  tween->delayDone = true;
  tween->playing = false;
  const double span = tween->Span();
  items_.push_back(Item{start, std::move(tween), {}, nextOrder_++});
  lastStart_ = start;
  Extend(start + span);
  Sort();
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  at = std::max(0.0, at);
  items_.push_back(Item{at, nullptr, std::move(callback), nextOrder_++});
  Extend(at);
  Sort();
}

void SequenceCore::Shift(double by) {
  for (Item& item : items_) item.start += by;
  length_ += by;
  lastStart_ += by;
}

void SequenceCore::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.start != b.start ? a.start < b.start : a.order < b.order;
  });
}

double SequenceCore::Local(double at, long long loop) const {
  // With a length of 2, position 2.5 in loop 1 is local time 0.5, or 1.5 when that loop is
  // mirrored.
  const double local = std::clamp(at - static_cast<double>(loop) * length_, 0.0, length_);
  return Mirrored(loop) ? length_ - local : local;
}

void SequenceCore::Render(double from, double to, MoveMode mode, bool wasComplete) {
  const double d = length_;
  if (d <= 0.0) {
    if (complete && !wasComplete) RenderLocal(0.0, 0.0, true, mode, true);
    if (wasComplete && !complete) RenderLocal(0.0, 0.0, false, mode, true);
    return;
  }
  const long long lastLoop = Endless() ? std::numeric_limits<long long>::max() : loops - 1;
  if (to > from) {
    long long k = std::clamp(static_cast<long long>(std::floor(from / d)), 0LL, lastLoop);
    double at = from;
    for (;;) {
      const double loopStart = static_cast<double>(k) * d;
      const double loopEnd = loopStart + d;
      const double segEnd = std::min(to, loopEnd);
      // Entering a restarted loop: every part goes back to its start first.
      if (loopType == LoopType::Restart && k > 0 && at <= loopStart &&
          !RenderLocal(d, 0.0, false, MoveMode::Silent, false)) {
        return;
      }
      if (!RenderLocal(Local(std::max(at, loopStart), k), Local(segEnd, k), !Mirrored(k), mode, false)) return;
      // A move ending on a boundary leaves the parts at the loop's end, and the next forward move
      // resets them. With restarting loops of length 2, going from 1.5 to 2.5 renders 1.5 to 2,
      // resets, then renders 0 to 0.5.
      if (segEnd >= to || k >= lastLoop) return;
      at = loopEnd;
      ++k;
    }
  }
  if (to < from) {
    long long k = std::clamp(static_cast<long long>(std::ceil(from / d)) - 1, 0LL, lastLoop);
    double at = from;
    for (;;) {
      const double loopStart = static_cast<double>(k) * d;
      const double loopEnd = loopStart + d;
      const double segStart = std::max(to, loopStart);
      // A restarting loop entered from its end needs its parts at their ends before they play
      // back. Yoyo loops need no reset, since each begins where its neighbour stopped.
      if (loopType == LoopType::Restart && at >= loopEnd && !RenderLocal(0.0, d, true, MoveMode::Silent, false)) {
        return;
      }
      if (!RenderLocal(Local(std::min(at, loopEnd), k), Local(segStart, k), Mirrored(k), mode, false)) return;
      if (segStart <= to || k == 0) return;
      at = loopStart;
      --k;
    }
  }
}

bool SequenceCore::RenderLocal(double lf, double lt, bool forward, MoveMode mode, bool finishing) {
  const std::uint64_t gen = generation;
  // Moving part by part would let a long frame finish a later part before an earlier callback, so
  // the move stops at every start, end and callback it passes, in time order.
  std::vector<double> stops;
  const double lo = std::min(lf, lt);
  const double hi = std::max(lf, lt);
  for (const Item& item : items_) {
    const double end = item.tween ? item.start + item.tween->Span() : item.start;
    for (const double at : {item.start, end}) {
      if (at > lo && at < hi) stops.push_back(at);
    }
  }
  std::sort(stops.begin(), stops.end());
  if (!forward) std::reverse(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  // Added even when lf equals lt, so a timeline of no length still gets one step.
  stops.push_back(lt);

  double from = lf;
  for (const double to : stops) {
    if (!RenderStep(from, to, forward, mode, finishing)) return false;
    if (killed || generation != gen) return false;
    from = to;
  }
  return true;
}

bool SequenceCore::RenderStep(double lf, double lt, bool forward, MoveMode mode, bool finishing) {
  const std::uint64_t gen = generation;
  auto visit = [&](size_t index) {
    // The reference stays valid while callbacks run: startedUp is already set, so
    // Sequence::Editable() refuses to add items.
    Item& item = items_[index];
    if (item.tween) {
      TweenCore& part = *item.tween;
      // A part whose node is gone is skipped without a sound.
      if (part.killed || part.TargetLost()) return true;
      const double span = part.Span();
      // A part at 1 with span 2 gets 0 for lt = 0.5 and 2 for lt = 4. A part not yet reached
      // therefore has nothing to move and does not start up early.
      const double target = std::clamp(lt - item.start, 0.0, span);
      bool move = target != part.position;
      // The position of a part without length never changes, so its complete flag tells whether it
      // still has to be played out or back.
      if (!move && span <= 0.0)
        move = forward ? (lt >= item.start && !part.complete) : (lt <= item.start && part.complete);
      if (move) {
        part.backwards = !forward;
        part.MoveTo(target, mode, !forward);
      }
    } else if (mode == MoveMode::WithCallbacks && forward) {
      // The range excludes lf and includes lt, so with steps 0 to 1 and 1 to 2 a callback at 1
      // runs once. One at 0 would never be inside, so it runs on the step that leaves 0, or when a
      // sequence of no length finishes.
      const bool reached =
          item.start <= lt && (item.start > lf || (item.start == 0.0 && lf == 0.0 && (lt > 0.0 || finishing)));
      if (reached) Fire(item.callback);
    }
    return !killed && generation == gen;
  };
  const size_t count = items_.size();
  if (forward) {
    for (size_t i = 0; i < count; ++i) {
      if (!visit(i)) return false;
    }
  } else {
    // Going back in reverse order gives the earliest part the last word when several animate the
    // same value.
    for (size_t i = count; i-- > 0;) {
      if (!visit(i)) return false;
    }
  }
  return true;
}

}  // namespace detail

using detail::MoveMode;
using detail::TweenCore;

namespace {

void NotifyPlay(TweenCore& core) {
  // A tween that has never run tells of its first play at its first update, after its delay, so
  // that callbacks set right after creating it are in place.
  if (core.delayDone && core.updatedOnce) {
    if (core.onPlay) {
      const auto callback = core.onPlay;
      callback();
    }
  } else {
    core.playPending = true;
  }
}

}  // namespace

std::shared_ptr<TweenCore> TweenControl::Live() const {
  // The strong reference keeps the core alive while the caller works, even if a callback makes its
  // owner drop it.
  auto core = core_.lock();
  return core && !core->killed ? core : nullptr;
}

std::shared_ptr<TweenCore> TweenControl::Controllable() const {
  auto core = Live();
  return core && !core->nested ? core : nullptr;
}

bool TweenControl::IsPlaying() const {
  auto core = Controllable();
  return core && core->playing;
}

bool TweenControl::IsBackwards() const {
  auto core = Live();
  return core && core->backwards;
}

bool TweenControl::IsComplete() const {
  auto core = Live();
  return core && core->complete;
}

float TweenControl::Elapsed() const {
  auto core = Live();
  return core ? static_cast<float>(core->position) : 0.0f;
}

float TweenControl::Duration(bool includeLoops) const {
  auto core = Live();
  if (!core) return 0.0f;
  // With loops included, an endless tween gives infinity.
  return static_cast<float>(includeLoops ? core->Total() : core->LoopLength());
}

int TweenControl::CompletedLoops() const {
  auto core = Live();
  if (!core) return 0;
  const double d = core->LoopLength();
  if (d <= 0.0) return core->complete ? 1 : 0;
  const double done = std::floor(core->position / d);
  return static_cast<int>(core->Endless() ? done : std::min(done, core->Span() / d));
}

void TweenControl::Kill(bool complete) const {
  auto core = Controllable();
  if (!core) return;
  // This can run callbacks and may already kill the tween through autoKill. An endless tween
  // cannot complete and is just killed.
  if (complete) DoComplete();
  core->killed = true;
}

void TweenControl::DoPlay() const {
  auto core = Controllable();
  if (!core || core->playing || !core->CanMove(core->backwards)) return;
  core->playing = true;
  NotifyPlay(*core);
}

void TweenControl::DoPause() const {
  if (auto core = Controllable()) core->playing = false;
}

void TweenControl::DoPlayForward() const {
  auto core = Controllable();
  if (!core) return;
  // The direction is set first because DoPlay() checks whether there is anything left to play that
  // way.
  core->backwards = false;
  if (!core->playing) {
    DoPlay();
  } else if (!core->CanMove(false)) {
    core->playing = false;
  }
}

void TweenControl::DoPlayBackwards() const {
  auto core = Controllable();
  if (!core) return;
  core->backwards = true;
  if (!core->playing) {
    DoPlay();
  } else if (!core->CanMove(true)) {
    // Turned round before it had moved (still in its delay): nothing to play back.
    core->playing = false;
  }
}

void TweenControl::DoRewind(bool includeDelay) const {
  auto core = Controllable();
  if (!core) return;
  // Cleared before the move, so that a rewind callback may start the tween again.
  core->playing = false;
  if (includeDelay) {
    core->delayElapsed = 0.0;
    core->delayDone = false;
  }
  core->MoveTo(0.0, MoveMode::WithCallbacks, true);
}

void TweenControl::DoRestart(bool includeDelay) const {
  auto core = Controllable();
  if (!core) return;
  // Read before DoRewind() clears the flag; restarting a tween that was already running does not
  // announce a new play.
  const bool wasPaused = !core->playing;
  core->backwards = false;
  DoRewind(includeDelay);
  if (core->killed) return;
  core->playing = true;
  if (wasPaused) NotifyPlay(*core);
}

void TweenControl::DoComplete() const {
  auto core = Controllable();
  if (!core || core->Endless()) return;
  core->delayDone = true;
  core->MoveTo(core->Total(), MoveMode::WithCallbacks, false);
}

void TweenControl::DoGoto(float seconds, bool andPlay) const {
  auto core = Controllable();
  if (!core) return;
  core->delayDone = true;
  core->MoveTo(seconds, MoveMode::WithCallbacks, seconds <= 0.0f);
  if (core->killed) return;
  // Paused even if it was running, so DoPlay() checks the new position afresh: going to the end
  // with andPlay set stays paused when playing forward.
  core->playing = false;
  if (andPlay) DoPlay();
}

std::shared_ptr<detail::SequenceCore> Sequence::Editable() const {
  auto core = Live();
  if (!core || !core->IsSequence() || core->nested) return nullptr;
  auto sequence = std::static_pointer_cast<detail::SequenceCore>(core);
  return sequence->Editable() ? sequence : nullptr;
}

std::shared_ptr<TweenCore> Sequence::Adoptable(const TweenControl& tween) {
  auto core = tween.Live();
  // A part must be fresh: not started, and not in another sequence.
  return core && !core->nested && !core->startedUp ? core : nullptr;
}

Sequence& Sequence::Insert(float at, const TweenControl& tween) {
  auto self = Editable();
  auto part = Adoptable(tween);
  // A sequence inside itself would own itself and never be freed.
  if (self && part && part != self) self->Insert(at, std::move(part));
  return *this;
}

Sequence& Sequence::Append(const TweenControl& tween) {
  if (auto self = Editable()) Insert(static_cast<float>(self->Length()), tween);
  return *this;
}

Sequence& Sequence::Join(const TweenControl& tween) {
  if (auto self = Editable()) Insert(static_cast<float>(self->LastStart()), tween);
  return *this;
}

Sequence& Sequence::Prepend(const TweenControl& tween) {
  auto self = Editable();
  auto part = Adoptable(tween);
  if (!self || !part || part == self) return *this;
  // Everything else makes room first, or the new part would be shifted too. The delay must be read
  // here, since Insert() clears it.
  self->Shift(part->Span() + part->delay);
  self->Insert(0.0, std::move(part));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto self = Editable()) self->Extend(self->Length() + std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto self = Editable()) self->Shift(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // The callback sorts after a tween that ends at this time, so on forward play it runs once the
  // end values are set.
  if (auto self = Editable()) self->InsertCallback(self->Length(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  if (auto self = Editable()) self->InsertCallback(at, std::move(callback));
  return *this;
}

}  // namespace dy
