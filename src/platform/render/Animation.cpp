/*
 * Plays keyframe clips by writing positions, rotations and scales to nodes. Each frame Update
 * passes the game's delta time to Step, which advances the enabled states and calls Apply; Apply
 * wraps the state's time, samples each track and sets the result on the track's node. Relative
 * clips build on a rest pose that is recorded once per node and shared by all states. States are
 * applied in list order, so where two of them drive the same property of a node, the later one
 * wins.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/scene/Node.h"

namespace dy {

// Times outside the keys hold the first or last value, and a track without keys gives zero. With
// keys at 0 and 2 seconds, a time of 0.5 blends a quarter of the way.
glm::vec3 AnimationClip::Sample(const AnimationTrack& track, float time) {
  const auto& keys = track.keys;
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key at or after the time closes the segment, which relies on the keys being
    // sorted. Two keys at one time make a jump: the earlier applies at that moment, the later just
    // after it.
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
      return glm::mix(keys[i - 1].value, keys[i].value, f);
    }
  }
  return keys.back().value;
}

float AnimationClip::WrapTime(float t, float length, AnimWrap wrap) {
  if (length <= 0.0f) return 0.0f;
  switch (wrap) {
    // For a length of 2, a time of 5 becomes 1 and -0.5 becomes 1.5; fmod keeps the sign of its
    // input, so backward play needs the added length.
    case AnimWrap::Loop: {
      const float r = std::fmod(t, length);
      return r < 0.0f ? r + length : r;
    }
    // One cycle is there and back: for a length of 2, a time of 3 lies on the way back and gives 4
    // - 3 = 1.
    case AnimWrap::PingPong: {
      float r = std::fmod(std::abs(t), length * 2.0f);
      return r > length ? length * 2.0f - r : r;
    }
    case AnimWrap::Once:
    // Both modes hold the end frames here; they differ in Step, which disables only a Once state.
    case AnimWrap::ClampForever:
      return std::clamp(t, 0.0f, length);
  }
  return t;
}

std::shared_ptr<AnimationClip> AnimationClip::Spin(glm::vec3 axisDegrees, float period) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Spin";
  clip->length = period;
  // The keys are Euler angles because a full turn interpolated as quaternions would start and end
  // at the same orientation and not move.
  clip->tracks.push_back({"", AnimProperty::EulerAngles, {{0.0f, glm::vec3(0.0f)}, {period, axisDegrees}}});
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Bob(float height, float period) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Bob";
  clip->length = period;
  // The keys lie a quarter period apart: by default the node is at +0.25 after 0.5 s, at rest
  // after 1 s and at -0.25 after 1.5 s. The first and last keys match, so the loop has no jump.
  const float q = period * 0.25f;
  clip->tracks.push_back({"",
                          AnimProperty::Position,
                          {{0.0f, glm::vec3(0.0f)},
                           {q, glm::vec3(0.0f, height, 0.0f)},
                           {2.0f * q, glm::vec3(0.0f)},
                           {3.0f * q, glm::vec3(0.0f, -height, 0.0f)},
                           {period, glm::vec3(0.0f)}}});
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::PopIn(float duration) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "PopIn";
  clip->length = duration;
  // The default wrap is Loop, which would shrink the node back to zero and grow it again.
  clip->wrap = AnimWrap::Once;
  clip->tracks.push_back({"", AnimProperty::Scale, {{0.0f, glm::vec3(0.0f)}, {duration, glm::vec3(1.0f)}}});
  return clip;
}

Animation::Animation(const Animation& other)
    : Behaviour<Animation>(other),
      defaultClip(other.defaultClip),
      playAutomatically(other.playAutomatically),
      states_(other.states_) {}

// The clip must not be null. The returned reference points into the state list, so adding or
// removing another clip can invalidate it. Replacing a state keeps its place in the list but
// leaves it stopped at time zero.
AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (name.empty()) name = clip->name;
  if (defaultClip.empty()) defaultClip = name;
  AnimationState state(name, std::move(clip));
  // AnimationState does not initialise wrap itself, so it has to be set before the state is used.
  state.wrap = state.GetClip().wrap;
  if (AnimationState* existing = GetState(name)) {
    *existing = std::move(state);
    return *existing;
  }
  states_.push_back(std::move(state));
  return states_.back();
}

void Animation::RemoveClip(const std::string& name) {
  std::erase_if(states_, [&](const AnimationState& s) { return s.GetName() == name; });
}

AnimationState* Animation::GetState(const std::string& name) {
  for (AnimationState& s : states_) {
    if (s.GetName() == name) return &s;
  }
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  AnimationState* state = GetState(name.empty() ? defaultClip : name);
  // An unknown name returns before anything is stopped, so the current states play on.
  if (state == nullptr) return false;
  for (AnimationState& s : states_) s.enabled = false;
  state->enabled = true;
  // Backward play starts from the end, and Apply then poses the nodes at once instead of at the
  // next Step.
  state->time = state->speed < 0.0f ? state->GetLength() : 0.0f;
  Apply(*state);
  return true;
}

// Only the states are reset; the nodes stay in the pose they last had.
void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

bool Animation::IsPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const AnimationState& s) { return s.enabled && s.GetName() == name; });
}

void Animation::Step(float seconds) {
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += seconds * s.speed;
    // The pose is applied before the end check, so a Once state that overshoots still shows its
    // final frame before it is disabled.
    Apply(s);
    // A clip played once ends at its last (or, backwards, first) frame.
    const bool past = s.speed >= 0.0f ? s.time >= s.GetLength() : s.time <= 0.0f;
    if (s.wrap == AnimWrap::Once && past) s.enabled = false;
  }
}

void Animation::Sample(const std::string& name) {
  if (AnimationState* s = GetState(name)) Apply(*s);
}

Node* Animation::Target(const std::string& path) const { return path.empty() ? &GetNode() : GetNode().Find(path); }

const Animation::Rest& Animation::RestOf(Node& node) {
  auto it = rest_.find(&node);
  if (it == rest_.end()) {
    // Apply calls this before it writes to the node, so the first call captures the pose untouched
    // by this component. Later calls return that same pose, which keeps relative offsets from
    // piling up frame after frame.
    it = rest_.emplace(&node, Rest{node.GetLocalPosition(), node.GetLocalEulerAngles(), node.GetLocalScale()}).first;
  }
  return it->second;
}

void Animation::Apply(const AnimationState& state) {
  const AnimationClip& clip = state.GetClip();
  const float t = AnimationClip::WrapTime(state.time, clip.length, state.wrap);
  for (const AnimationTrack& track : clip.tracks) {
    Node* node = Target(track.path);
    // A path that matches no node skips that track, and the rest of the clip still plays.
    if (node == nullptr) continue;
    const glm::vec3 v = AnimationClip::Sample(track, t);
    const Rest& rest = RestOf(*node);
    switch (track.property) {
      case AnimProperty::Position:
        node->SetLocalPosition(clip.relative ? rest.position + v : v);
        break;
      case AnimProperty::EulerAngles:
        // With the rest rotation on the left, the clip turns the node about its own resting axes,
        // not its parent's.
        node->SetLocalRotation(clip.relative ? EulerToQuat(rest.euler) * EulerToQuat(v) : EulerToQuat(v));
        break;
      case AnimProperty::Scale:
        node->SetLocalScale(clip.relative ? rest.scale * v : v);
        break;
    }
  }
}

void Animation::Start() {
  // A state that is already playing is left alone, so Start does not rewind it.
  if (playAutomatically && !defaultClip.empty() && !IsPlaying()) Play(defaultClip);
}

void Animation::Update() {
  if (App* app = GetApp()) Step(app->time.GetDeltaTime());
}

void Animation::Dump(nlohmann::json& out) const {
  auto& list = out["states"] = nlohmann::json::array();
  for (const AnimationState& s : states_)
    list.push_back({{"name", s.GetName()}, {"speed", s.speed}, {"playing", s.enabled}});
}

}  // namespace dy
