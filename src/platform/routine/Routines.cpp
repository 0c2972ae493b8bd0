/*
 * Runs coroutines step by step for their owning components. Start runs the first step at once;
 * after that Update resumes routines whose wait is over, and EndOfFrame resumes those waiting for
 * the frame's end. Each co_await records its wait in the promise, which these passes read. Routine
 * code may start or stop routines while a pass walks the list, so ended entries only lose their
 * coroutine frame and are erased when no walk is in progress. A routine whose owner is gone or
 * inactive is destroyed, not paused.
 */
#include "platform/routine/Routines.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace dy {

namespace {

// Time waits compare a running remainder; this absorbs the rounding of summed frame times so that
// ten frames of 0.1 s end a 1 s wait.
constexpr double kTimeSlack = 1e-6;

// Keeps collection of dead entries away from loops that are still walking them.
struct DepthGuard {
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  int& depth_;
};

}  // namespace

void Routine::promise_type::BeginWait(WaitKind kind) {
  wait = kind;
  // The stamps let a pass tell a wait that began earlier from one begun in the present frame or
  // pass.
  frameStamp = scheduler->CurrentFrame();
  endOfFrameStamp = scheduler->endOfFrameSerial_;
  condition = nullptr;
}

std::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
  BeginWait(WaitKind::NextFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  BeginWait(WaitKind::EndOfFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
  BeginWait(WaitKind::GameSeconds);
  remaining = wait.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForRealSeconds wait) {
  BeginWait(WaitKind::RealSeconds);
  remaining = wait.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil wait) {
  BeginWait(WaitKind::Until);
  condition = std::move(wait.condition);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile wait) {
  BeginWait(WaitKind::While);
  condition = std::move(wait.condition);
  return {};
}

bool Routine::promise_type::AwaitRoutine::await_ready() const noexcept {
  // Waiting for itself would never end.
  return other == self->id || !self->scheduler->IsRunning(RoutineHandle{other});
}

void Routine::promise_type::AwaitRoutine::await_suspend(std::coroutine_handle<promise_type>) noexcept {
  // Recorded here and not in await_transform, since this runs only when the routine really
  // suspends; if await_ready says true, no wait is left behind.
  self->BeginWait(WaitKind::RoutineEnd);
  self->awaited = other;
}

Routines::~Routines() {
  // Never collected again: a routine's local destructor may still call Stop while we walk.
  ++depth_;
  for (size_t i = 0; i < entries_.size(); ++i) Free(*entries_[i]);
}

RoutineHandle Routines::Start(Component& owner, Routine routine) {
  if (!routine) return {};
  Routine::Handle frame = routine.Release();
  // An inactive owner means that the body never runs: the coroutine frame is freed and the caller
  // gets an empty handle.
  if (!owner.GetNode().IsActiveInHierarchy()) {
    frame.destroy();
    return {};
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->frame = frame;
  entry->owner = Ref<Component>(&owner);
  entry->ownerKey = &owner;
  frame.promise().scheduler = this;
  frame.promise().id = entry->id;
  // Entries are held by pointer, so this reference survives the list growing when the first step
  // starts further routines.
  Entry& ref = *entry;
  entries_.push_back(std::move(entry));
  // Copied out before the step, because Collect may erase the entry. A routine that ends in its
  // first step still yields a non-empty handle, for which IsRunning is false.
  const RoutineHandle handle{ref.id};
  {
    DepthGuard guard(depth_);
    Resume(ref);
  }
  Collect();
  return handle;
}

void Routines::Stop(RoutineHandle routine) {
  {
    DepthGuard guard(depth_);
    if (Entry* entry = Find(routine.id)) Drop(*entry);
  }
  Collect();
}

void Routines::StopAll(const Component& owner) {
  {
    DepthGuard guard(depth_);
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = *entries_[i];
      // Compares the stored address only and never dereferences it, so it does not depend on the
      // owner reference still resolving.
      if (entry.ownerKey == &owner) Drop(entry);
    }
  }
  Collect();
}

bool Routines::IsRunning(RoutineHandle routine) const {
  const Entry* entry = Find(routine.id);
  return entry != nullptr && entry->frame && !entry->stopRequested && OwnerAlive(*entry);
}

std::size_t Routines::Count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const auto& e) { return e->frame && !e->stopRequested && OwnerAlive(*e); }));
}

void Routines::Update(const Time& time) {
  clock_ = &time;
  {
    DepthGuard guard(depth_);
    // Routines started during this pass land past the count and are not visited; Start has already
    // run their first step. Nothing is erased meanwhile, so the indices stay valid.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& entry = *entries_[i];
      if (!entry.frame || entry.running) continue;
      if (!OwnerAlive(entry)) {
        Drop(entry);
        continue;
      }
      // Tested again after IsWaitOver, because a wait condition is user code and may have stopped
      // this routine.
      if (IsWaitOver(entry, time) && entry.frame && !entry.running) Resume(entry);
    }
  }
  Collect();
}

void Routines::EndOfFrame() {
  // Raised before the walk: a wait stamped 5 is released when the serial becomes 6, while one
  // begun during this pass is stamped 6 and holds until the next.
  ++endOfFrameSerial_;
  {
    DepthGuard guard(depth_);
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& entry = *entries_[i];
      if (!entry.frame || entry.running) continue;
      if (!OwnerAlive(entry)) {
        Drop(entry);
        continue;
      }
      const auto& promise = entry.frame.promise();
      if (promise.wait == Routine::WaitKind::EndOfFrame && promise.endOfFrameStamp < endOfFrameSerial_) Resume(entry);
    }
  }
  Collect();
}

bool Routines::IsWaitOver(Entry& entry, const Time& time) {
  auto& promise = entry.frame.promise();
  const bool laterFrame = promise.frameStamp < time.GetFrameCount();
  switch (promise.wait) {
    case Routine::WaitKind::NextFrame:
      return laterFrame;
    case Routine::WaitKind::GameSeconds:
    case Routine::WaitKind::RealSeconds:
      // The frame in which the wait began is not counted, so its delta is not subtracted. A wait
      // of 1 s at 0.25 s a frame ends on the fourth later frame.
      if (!laterFrame) return false;
      promise.remaining -= time.Delta(promise.wait == Routine::WaitKind::RealSeconds);
      return promise.remaining <= kTimeSlack;
    case Routine::WaitKind::Until:
    case Routine::WaitKind::While: {
      // An empty condition never ends the wait; the routine stays until it is stopped or its owner
      // goes.
      if (!laterFrame || !promise.condition) return false;
      // The condition is user code: it may stop this routine or switch its owner off.
      const bool value = promise.condition();
      if (!entry.frame || entry.stopRequested || !OwnerAlive(entry)) {
        Drop(entry);
        return false;
      }
      return promise.wait == Routine::WaitKind::Until ? value : !value;
    }
    case Routine::WaitKind::RoutineEnd:
      // Finish normally wakes the waiter directly. This check catches a target that was stopped or
      // lost its owner, which wakes nobody at the time. It needs no later frame.
      return !IsRunning(RoutineHandle{promise.awaited});
    case Routine::WaitKind::EndOfFrame:
    case Routine::WaitKind::None:
      return false;
  }
  return false;
}

void Routines::Resume(Entry& entry) {
  auto& promise = entry.frame.promise();
  // Cleared before resuming so that no pass takes the old wait for a current one; the next
  // co_await sets a new one.
  promise.wait = Routine::WaitKind::None;
  promise.condition = nullptr;
  entry.running = true;
  {
    DepthGuard guard(depth_);
    entry.frame.resume();
  }
  entry.running = false;
  // Also true after an exception, which the promise has stored by the time it reaches its final
  // suspend point.
  if (entry.frame.done()) {
    Finish(entry);
  } else if (entry.stopRequested || !OwnerAlive(entry)) {
    Drop(entry);
  }
}

void Routines::Finish(Entry& entry) {
  // Error and id are copied first, since the promise holding the error is destroyed by Free.
  const std::exception_ptr error = entry.frame.promise().error;
  const std::uint64_t id = entry.id;
  Free(entry);
  // Leaves through Resume to the code that ran the step. Waiters are not woken here, but a later
  // Update finds that the routine is no longer running and lets them go on.
  if (error) std::rethrow_exception(error);
  // A routine waiting for this one goes on in the same step, as if the call had returned.
  DepthGuard guard(depth_);
  // The size is read again on every turn because a resumed waiter may add entries. Waiters that
  // finish in turn wake their own waiters through the nested call.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& waiter = *entries_[i];
    if (!waiter.frame || waiter.running) continue;
    const auto& promise = waiter.frame.promise();
    if (promise.wait != Routine::WaitKind::RoutineEnd || promise.awaited != id) continue;
    if (OwnerAlive(waiter)) {
      Resume(waiter);
    } else {
      Drop(waiter);
    }
  }
}

void Routines::Drop(Entry& entry) {
  if (!entry.frame) return;
  if (entry.running) {
    // It is on the stack (it stopped itself, or a routine it started stopped it): free it once
    // its step returns.
    entry.stopRequested = true;
    return;
  }
  Free(entry);
}

void Routines::Free(Entry& entry) {
  // Emptied before the destroy, so a Stop called from a local destructor finds nothing and cannot
  // free the frame twice.
  Routine::Handle frame = std::exchange(entry.frame, {});
  entry.stopRequested = false;
  // Last, because destroying the frame runs the routine's local destructors, which may call back.
  if (frame) frame.destroy();
}

void Routines::Collect() {
  // Only the outermost call erases; a nested Start or Stop leaves dead entries for it.
  if (depth_ != 0) return;
  std::erase_if(entries_, [](const auto& e) { return !e->frame; });
}

// Before the first Update there is no clock, and -1 makes a wait begun then count as earlier than
// frame 0.
long long Routines::CurrentFrame() const { return clock_ ? clock_->GetFrameCount() : -1; }

Routines::Entry* Routines::Find(std::uint64_t id) const {
  if (id == 0) return nullptr;
  for (const auto& entry : entries_) {
    // An ended entry awaiting collection counts as not found, so callers never see an empty
    // coroutine frame.
    if (entry->id == id) return entry->frame ? entry.get() : nullptr;
  }
  return nullptr;
}

bool Routines::OwnerAlive(const Entry& entry) {
  const Component* owner = entry.owner.Get();
  return owner != nullptr && owner->GetNode().IsActiveInHierarchy();
}

}  // namespace dy
