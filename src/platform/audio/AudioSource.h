#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/audio/Audio.h"
#include "platform/scene/Component.h"

namespace dy {

// Plays a clip from a node. A node may carry several. Playing needs the source to be active and
// enabled in a running scene; switching its node off or destroying it stops it. Non-spatial
// sources (the default) sound the same wherever the node is; spatial ones follow the node.
class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  // A copy (a template's copy) takes the settings, not what the original is playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const ClipPtr& GetClip() const { return clip_; }
  // A different clip stops what is playing.
  void SetClip(ClipPtr clip);
  float GetVolume() const { return volume_; }
  void SetVolume(float volume);  // 0 to 1
  bool GetLoop() const { return loop_; }
  void SetLoop(bool loop);
  bool GetMute() const { return mute_; }
  void SetMute(bool mute);
  AudioChannel GetChannel() const { return channel_; }
  // Takes effect from the next Play.
  void SetChannel(AudioChannel channel) { channel_ = channel; }
  bool IsSpatial() const { return spatial_; }
  void SetSpatial(bool spatial);
  float GetMinDistance() const { return minDistance_; }
  void SetMinDistance(float distance);
  // Starts the clip each time the source becomes active and enabled.
  bool playOnEnable = false;

  // From the clip's start, also when it is already playing.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Sounding now: not paused, not stopped, not played out.
  bool IsPlaying() const;
  bool IsPaused() const;
  // Seconds into the clip.
  float GetTime() const;

  std::string TypeName() const override { return "AudioSource"; }
  void Dump(nlohmann::json& out) const override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool WantsUpdate() const override { return spatial_; }

 private:
  VoiceRequest Request(bool withPath) const;
  Audio* Playing() const;
  void Retune();

  ClipPtr clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool spatial_ = false;
  float minDistance_ = 10.0f;
  AudioChannel channel_ = AudioChannel::Sound;
  std::weak_ptr<Audio> audio_;
  VoiceId voice_ = 0;
};

}  // namespace dy
