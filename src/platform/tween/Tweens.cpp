/*
 * Runs tweens from one list that holds the engine's owning reference to each core. The factories
 * wrap a node's accessors in getter and setter lambdas and add a core; the control calls find
 * cores by id or by node and act through a temporary Tween. Killing only sets a flag, so entries
 * stay listed until the outermost Update has finished its walk and erases them. Parts of a
 * sequence are flagged nested: the walks here skip them, and the same erase drops them from the
 * list.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace dy {

using detail::MoveMode;
using detail::TweenCore;

namespace {

// One axis of a vec3, read and written through a node's accessors.
template <class Get, class Set>
Tween AxisTween(Tweens& tweens, Node& node, int axis, float to, float duration, Get get, Set set) {
  // The lambdas keep a handle, not the reference, because the node may be destroyed while the
  // tween is still listed; Step checks for a lost target before it moves anything.
  const NodeHandle h = node.GetHandle();
  return tweens.To<float>(
      h, [h, axis, get] { return get(*h)[axis]; },
      [h, axis, get, set](float v) {
        // Reads the whole vector afresh at each write, so tweens on different axes of one node can
        // run together: with the node at (1, 2, 3), an x tween writes (v, 2, 3) and leaves y and z
        // as others last set them.
        glm::vec3 p = get(*h);
        p[axis] = v;
        set(*h, p);
      },
      to, duration);
}

glm::vec3 WorldPosition(const Node& n) { return n.GetPosition(); }
void SetWorldPosition(Node& n, glm::vec3 p) { n.SetPosition(p); }
glm::vec3 LocalPosition(const Node& n) { return n.GetLocalPosition(); }
void SetLocalPosition(Node& n, glm::vec3 p) { n.SetLocalPosition(p); }

}  // namespace

// The list takes the owning reference and the caller gets a weak one, taken before the move
// empties `core`.
std::weak_ptr<TweenCore> Tweens::Add(std::shared_ptr<TweenCore> core) {
  std::weak_ptr<TweenCore> link = core;
  tweens_.push_back(std::move(core));
  return link;
}

Tween Tweens::Move(Node& node, glm::vec3 to, float duration) {
  const NodeHandle h = node.GetHandle();
  return To<glm::vec3>(
      h, [h] { return h->GetPosition(); }, [h](glm::vec3 p) { h->SetPosition(p); }, to, duration);
}

Tween Tweens::MoveX(Node& node, float to, float duration) {
  return AxisTween(*this, node, 0, to, duration, WorldPosition, SetWorldPosition);
}
Tween Tweens::MoveY(Node& node, float to, float duration) {
  return AxisTween(*this, node, 1, to, duration, WorldPosition, SetWorldPosition);
}
Tween Tweens::MoveZ(Node& node, float to, float duration) {
  return AxisTween(*this, node, 2, to, duration, WorldPosition, SetWorldPosition);
}

Tween Tweens::LocalMove(Node& node, glm::vec3 to, float duration) {
  const NodeHandle h = node.GetHandle();
  return To<glm::vec3>(
      h, [h] { return h->GetLocalPosition(); }, [h](glm::vec3 p) { h->SetLocalPosition(p); }, to, duration);
}

Tween Tweens::LocalMoveX(Node& node, float to, float duration) {
  return AxisTween(*this, node, 0, to, duration, LocalPosition, SetLocalPosition);
}
Tween Tweens::LocalMoveY(Node& node, float to, float duration) {
  return AxisTween(*this, node, 1, to, duration, LocalPosition, SetLocalPosition);
}
Tween Tweens::LocalMoveZ(Node& node, float to, float duration) {
  return AxisTween(*this, node, 2, to, duration, LocalPosition, SetLocalPosition);
}

Tween Tweens::Scale(Node& node, glm::vec3 to, float duration) {
  const NodeHandle h = node.GetHandle();
  return To<glm::vec3>(
      h, [h] { return h->GetLocalScale(); }, [h](glm::vec3 s) { h->SetLocalScale(s); }, to, duration);
}

// Equal on all three axes: 2 becomes (2, 2, 2).
Tween Tweens::Scale(Node& node, float uniform, float duration) { return Scale(node, glm::vec3(uniform), duration); }

// The angles become a quaternion once, here, so the tween blends rotations and not the three
// angles one by one.
Tween Tweens::Rotate(Node& node, glm::vec3 eulerDegrees, float duration) {
  const NodeHandle h = node.GetHandle();
  return To<glm::quat>(
      h, [h] { return h->GetRotation(); }, [h](glm::quat q) { h->SetRotation(q); }, EulerToQuat(eulerDegrees),
      duration);
}

Tween Tweens::LocalRotate(Node& node, glm::vec3 eulerDegrees, float duration) {
  return LocalRotateQuaternion(node, EulerToQuat(eulerDegrees), duration);
}

Tween Tweens::LocalRotateQuaternion(Node& node, glm::quat to, float duration) {
  const NodeHandle h = node.GetHandle();
  return To<glm::quat>(
      h, [h] { return h->GetLocalRotation(); }, [h](glm::quat q) { h->SetLocalRotation(q); }, to, duration);
}

Sequence Tweens::NewSequence() { return Sequence(Add(std::make_shared<detail::SequenceCore>())); }

// A sequence of an empty interval and then the callback, so the wait can be paused or killed
// through the returned Tween like any other.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
  Sequence call = NewSequence();
  call.AppendInterval(delay).AppendCallback(std::move(callback));
  return Tween(call);
}

template <class F>
int Tweens::ForEach(std::string_view id, F&& apply) {
  // Copies, so that what the calls create or kill does not disturb the walk.
  const auto snapshot = tweens_;
  int reached = 0;
  for (const auto& core : snapshot) {
    // The flags are read at each turn, not when the snapshot was taken, so a tween killed by an
    // earlier call's callback is neither touched nor counted.
    if (core->killed || core->nested || core->id != id) continue;
    apply(Tween(core));
    ++reached;
  }
  return reached;
}

int Tweens::Kill(std::string_view id, bool complete) {
  return ForEach(id, [complete](Tween t) { t.Kill(complete); });
}
int Tweens::Complete(std::string_view id) {
  return ForEach(id, [](Tween t) { t.Complete(); });
}
int Tweens::Play(std::string_view id) {
  return ForEach(id, [](Tween t) { t.Play(); });
}
int Tweens::Pause(std::string_view id) {
  return ForEach(id, [](Tween t) { t.Pause(); });
}
int Tweens::PlayForward(std::string_view id) {
  return ForEach(id, [](Tween t) { t.PlayForward(); });
}
int Tweens::PlayBackwards(std::string_view id) {
  return ForEach(id, [](Tween t) { t.PlayBackwards(); });
}
int Tweens::Rewind(std::string_view id) {
  return ForEach(id, [](Tween t) { t.Rewind(); });
}
int Tweens::Restart(std::string_view id) {
  return ForEach(id, [](Tween t) { t.Restart(); });
}

// Matches by the node's address behind the handle, whatever the id; a sequence with no target of
// its own is not reached. Walks a copy for the same reason as ForEach.
int Tweens::Kill(const Node& target, bool complete) {
  const auto snapshot = tweens_;
  int reached = 0;
  for (const auto& core : snapshot) {
    if (core->killed || core->nested || !core->hasTarget || core->target.Get() != &target) continue;
    Tween(core).Kill(complete);
    ++reached;
  }
  return reached;
}

// Flags without calling into the tweens, so no callbacks run and the list keeps its length; that
// makes it usable from a callback in the middle of Update.
void Tweens::KillAll() {
  for (const auto& core : tweens_) core->killed = true;
}

// A paused tween counts too, since only the killed and nested flags are tested.
bool Tweens::IsTweening(std::string_view id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const auto& core) { return !core->killed && !core->nested && core->id == id; });
}

// Filters because killed entries can linger in the list until the end of an Update.
std::size_t Tweens::Count() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) { return !core->killed && !core->nested; }));
}

void Tweens::Update(float scaledDt, float unscaledDt) {
  ++depth_;
  // Tweens made during this walk start with the next update.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // An owning copy, not a reference: a callback that adds a tween may reallocate the list while
    // this core is still being stepped.
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (core->killed || core->nested) continue;
    Step(*core, scaledDt, unscaledDt);
  }
  --depth_;
  // A callback may call Update again. Only the outermost call erases, since erasing in an inner
  // one would shift entries under the outer walk's index and count.
  if (depth_ == 0) std::erase_if(tweens_, [](const auto& core) { return core->killed || core->nested; });
}

void Tweens::Step(TweenCore& core, float scaledDt, float unscaledDt) {
  if (core.TargetLost()) {
    core.killed = true;
    return;
  }
  if (!core.playing) return;
  // With no way left in its direction the tween stops playing but is not killed, so it stays
  // listed and can be played again.
  if (!core.CanMove(core.backwards)) {
    core.playing = false;
    return;
  }
  double dt = core.unscaled ? unscaledDt : scaledDt;
  // The delay applies only forwards. The time beyond it goes into the first move: with a delay of
  // 0.5, 0.4 elapsed and a step of 0.3, the sum is 0.7 and the tween moves by 0.2.
  if (!core.backwards && !core.delayDone) {
    core.delayElapsed += dt;
    if (core.delayElapsed < core.delay) return;
    dt = core.delayElapsed - core.delay;
    core.delayDone = true;
  }
  if (core.playPending) {
    core.playPending = false;
    if (core.onPlay) {
      // Called through a copy, so the callback may replace onPlay without destroying the function
      // being run. It may also kill or pause this tween, hence the check after it.
      const auto callback = core.onPlay;
      callback();
      if (core.killed || !core.playing) return;
    }
  }
  core.updatedOnce = true;
  core.MoveTo(core.backwards ? core.position - dt : core.position + dt, MoveMode::WithCallbacks, core.backwards);
}

}  // namespace dy
