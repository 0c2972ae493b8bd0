/*
 * Lets a scene node play a clip through the app's Audio facility, of which it holds only a weak
 * reference and a voice id. Play ends the earlier voice and asks for a new one; most setters store
 * their value and push it to the live voice through Retune. Spatial sources also retune in
 * LateUpdate to follow their node. With an id of 0, or once the facility is gone, calls on the
 * voice do nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/scene/Node.h"

namespace dy {

// audio_ and voice_ keep their defaults; sharing the id would let the copy's destructor stop the
// original's voice.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other),
      playOnEnable(other.playOnEnable),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_),
      spatial_(other.spatial_),
      minDistance_(other.minDistance_),
      channel_(other.channel_) {}

AudioSource::~AudioSource() {
  if (Audio* audio = Playing()) audio->Stop(voice_);
}

// Non-null means a voice was started and the facility lives, not that it sounds: voice_ keeps its
// id after the clip plays out.
Audio* AudioSource::Playing() const {
  if (voice_ == 0) return nullptr;
  return audio_.lock().get();
}

// The path is only worth building when a voice starts; retuning keeps the one it started with.
VoiceRequest AudioSource::Request(bool withPath) const {
  VoiceRequest r;
  r.clip = clip_;
  if (withPath) r.source = GetNode().GetPath();
  r.channel = channel_;
  r.volume = volume_;
  r.mute = mute_;
  r.loop = loop_;
  r.spatial = spatial_;
  r.position = spatial_ ? GetNode().GetPosition() : glm::vec3(0.0f);
  r.minDistance = minDistance_;
  return r;
}

void AudioSource::Retune() {
  if (Audio* audio = Playing()) audio->Retune(voice_, Request(false));
}

void AudioSource::SetClip(ClipPtr clip) {
  // Setting the same clip again leaves the current playing undisturbed.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
  Retune();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  Retune();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Retune();
}

void AudioSource::SetSpatial(bool spatial) {
  spatial_ = spatial;
  // WantsUpdate now answers differently, and without LateUpdate the voice would not follow the
  // node.
  if (spatial_) WantsUpdateChanged();
  Retune();
}

void AudioSource::SetMinDistance(float distance) {
  // Zero, negative and NaN distances are ignored and the old one stays.
  minDistance_ = distance > 0.0f ? distance : minDistance_;
  Retune();
}

void AudioSource::Play() {
  // Stopping comes before the checks, so a Play that cannot start still ends the earlier one.
  Stop();
  if (!clip_ || !IsActiveAndEnabled()) return;
  App* app = GetApp();
  if (app == nullptr || !app->audio) return;
  audio_ = app->audio;
  // May be 0 when the facility could not start the voice; the source then reads as not playing.
  voice_ = app->audio->Play(Request(true));
}

void AudioSource::Stop() {
  if (Audio* audio = Playing()) audio->Stop(voice_);
  voice_ = 0;
}

void AudioSource::Pause() {
  if (Audio* audio = Playing()) audio->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (Audio* audio = Playing()) audio->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
  Audio* audio = Playing();
  return audio != nullptr && audio->IsPlaying(voice_);
}

bool AudioSource::IsPaused() const {
  Audio* audio = Playing();
  return audio != nullptr && audio->IsPaused(voice_);
}

float AudioSource::GetTime() const {
  Audio* audio = Playing();
  return audio != nullptr ? audio->GetOffset(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (spatial_) Retune();
}

void AudioSource::Dump(nlohmann::json& out) const {
  out["clip"] = clip_ ? clip_->name : "";
  out["volume"] = volume_;
  out["loop"] = loop_;
  out["mute"] = mute_;
  out["channel"] = ToString(channel_);
  out["playing"] = IsPlaying();
  if (IsPaused()) out["paused"] = true;
}

}  // namespace dy
