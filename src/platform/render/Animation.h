#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace dy {

class Node;

enum class AnimWrap { Once, Loop, PingPong, ClampForever };
enum class AnimProperty { Position, EulerAngles, Scale };

struct Vec3Key {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

// One animated property of the animated node or of a node below it ("" = the node itself).
struct AnimationTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::vector<Vec3Key> keys;  // sorted by time, linearly interpolated
};

// Transform keyframes. A relative clip adds positions and angles to the pose the nodes had when
// the clip first played and multiplies their scale, so one clip serves nodes placed anywhere.
class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;
  AnimWrap wrap = AnimWrap::Loop;
  bool relative = true;
  std::vector<AnimationTrack> tracks;

  // Sample time -> the value of a track.
  static glm::vec3 Sample(const AnimationTrack& track, float time);
  // Wraps a running time into [0, length] by the wrap mode.
  static float WrapTime(float time, float length, AnimWrap wrap);

  // A turn about `axis` (degrees per second given by one turn in `period` seconds).
  static std::shared_ptr<AnimationClip> Spin(glm::vec3 axisDegrees = {0, 360, 0}, float period = 4.0f);
  // Up, down and back up again by `height` in `period` seconds.
  static std::shared_ptr<AnimationClip> Bob(float height = 0.25f, float period = 2.0f);
  // Grows from zero to full size (a building appearing), once.
  static std::shared_ptr<AnimationClip> PopIn(float duration = 0.4f);
};

// A clip as the animation component plays it.
class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
      : name_(std::move(name)), clip_(std::move(clip)) {}
  const std::string& GetName() const { return name_; }
  const AnimationClip& GetClip() const { return *clip_; }
  const std::shared_ptr<const AnimationClip>& GetClipPtr() const { return clip_; }
  float GetLength() const { return clip_->length; }

  float speed = 1.0f;    // playback rate; 0 holds, negative plays backwards
  float time = 0.0f;     // seconds into the state (unwrapped)
  bool enabled = false;  // playing
  AnimWrap wrap;         // from the clip unless changed

 private:
  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
};

// Plays named states of transform clips on its node and the nodes below it, in game time.
class Animation : public Behaviour<Animation> {
 public:
  Animation() = default;
  Animation(const Animation& other);

  // The clip played when the scene starts, if playAutomatically.
  std::string defaultClip;
  bool playAutomatically = true;

  // Adds (or replaces) the state `name` for `clip`.
  AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  AnimationState* GetState(const std::string& name);
  // Every state, in the order added.
  std::vector<AnimationState>& GetStates() { return states_; }
  const std::vector<AnimationState>& GetStates() const { return states_; }

  // Plays the named state (the default clip when empty) from its start, stopping the others.
  bool Play(const std::string& name = "");
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Advances the playing states by `seconds` of game time and poses the nodes.
  void Step(float seconds);
  // Poses the nodes as the named state is at its current time.
  void Sample(const std::string& name);

  std::string TypeName() const override { return "Animation"; }
  void Dump(nlohmann::json& out) const override;
  void Start() override;
  void Update() override;

 private:
  struct Rest {
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
  };
  void Apply(const AnimationState& state);
  Node* Target(const std::string& path) const;
  const Rest& RestOf(Node& node);
  std::vector<AnimationState> states_;
  std::unordered_map<const Node*, Rest> rest_;  // rebuilt per copy: node pointers differ
};

}  // namespace dy
