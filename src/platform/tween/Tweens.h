#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"

namespace dy {

// The tween engine. A tween plays at once (from the next update) unless paused, runs on game time
// unless SetUpdate(true), eases with OutQuad unless told otherwise, and is killed when it
// completes unless SetAutoKill(false). A tween bound to a node dies with it, without callbacks.
//
//   tweens.LocalMoveZ(model, -10.0f, 1.0f).SetRelative();
//   tweens.Scale(ship, 1.0f, 1.0f).OnComplete([this] { BeamOn(); });
//   tweens.To(bar, [img] { return img->fill; }, [img](float f) { img->fill = f; }, 1.0f, 1.0f)
//       .SetDelay(0.5f);
//
// Callbacks may create and kill tweens (this one included) and destroy nodes.
class Tweens {
 public:
  template <class T>
  using Getter = std::type_identity_t<std::function<T()>>;
  template <class T>
  using Setter = std::type_identity_t<std::function<void(T)>>;

  Tweens() = default;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // A value tween of float, vec2, vec3, vec4 or quat (quaternions take the shortest way) bound to
  // a node. The getter reads the start value when the tween first runs.
  template <class T>
  Tween To(const NodeHandle& target, Getter<T> getter, Setter<T> setter, T end, float duration) {
    auto tween = Make<T>(std::move(getter), std::move(setter), end, duration);
    tween.SetTarget(target);
    return tween;
  }
  template <class T>
  Tween To(Node& target, Getter<T> getter, Setter<T> setter, T end, float duration) {
    return To<T>(target.GetHandle(), std::move(getter), std::move(setter), end, duration);
  }
  // A value tween bound to no node; it lives until it completes or is killed.
  template <class T>
  Tween To(Getter<T> getter, Setter<T> setter, T end, float duration) {
    return Make<T>(std::move(getter), std::move(setter), end, duration);
  }

  // Node shortcuts. Positions and rotations in world space, or in the parent's space for the
  // Local ones; rotations as Euler angles in degrees, turned the shortest way.
  Tween Move(Node& node, glm::vec3 to, float duration);
  Tween MoveX(Node& node, float to, float duration);
  Tween MoveY(Node& node, float to, float duration);
  Tween MoveZ(Node& node, float to, float duration);
  Tween LocalMove(Node& node, glm::vec3 to, float duration);
  Tween LocalMoveX(Node& node, float to, float duration);
  Tween LocalMoveY(Node& node, float to, float duration);
  Tween LocalMoveZ(Node& node, float to, float duration);
  Tween Scale(Node& node, glm::vec3 to, float duration);
  Tween Scale(Node& node, float uniform, float duration);
  Tween Rotate(Node& node, glm::vec3 eulerDegrees, float duration);
  Tween LocalRotate(Node& node, glm::vec3 eulerDegrees, float duration);
  Tween LocalRotateQuaternion(Node& node, glm::quat to, float duration);

  // An empty sequence, playing from the next update unless paused.
  Sequence NewSequence();
  // Calls back after `delay` seconds (game time unless SetUpdate(true)).
  Tween DelayedCall(float delay, std::function<void()> callback);

  // Every running tween (not a part of a sequence) with the id; each returns how many it reached.
  int Kill(std::string_view id, bool complete = false);
  int Complete(std::string_view id);
  int Play(std::string_view id);
  int Pause(std::string_view id);
  int PlayForward(std::string_view id);
  int PlayBackwards(std::string_view id);
  int Rewind(std::string_view id);
  int Restart(std::string_view id);
  // Every tween bound to the node.
  int Kill(const Node& target, bool complete = false);
  void KillAll();
  bool IsTweening(std::string_view id) const;
  // Live tweens and sequences, not counting the parts of sequences.
  std::size_t Count() const;

  // The frame step: scaled and unscaled seconds of this frame.
  void Update(float scaledDt, float unscaledDt);

 private:
  template <class T>
  Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                      std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>,
                  "tweens animate float, vec2, vec3, vec4 or quat values");
    auto core = std::make_shared<detail::Tweener<T>>(std::move(getter), std::move(setter), end);
    core->duration = duration < 0.0f ? 0.0f : duration;
    return Tween(Add(std::move(core)));
  }
  std::weak_ptr<detail::TweenCore> Add(std::shared_ptr<detail::TweenCore> core);
  void Step(detail::TweenCore& core, float scaledDt, float unscaledDt);
  template <class F>
  int ForEach(std::string_view id, F&& apply);

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  int depth_ = 0;
};

}  // namespace dy
