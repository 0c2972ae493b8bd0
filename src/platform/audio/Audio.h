#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace dy {

// The two groups the settings switch and set the volume of.
enum class AudioChannel { Music, Sound };

// One playing of a clip, as the state dump and tests see it.
struct PlayRecord {
  enum class End { None, Stopped, Finished, Dropped };
  VoiceId voice = 0;
  std::string clip;
  std::string source;  // the node path of the source that played it
  AudioChannel channel = AudioChannel::Sound;
  float volume = 1.0f;  // the source's own volume
  float gain = 1.0f;    // what was heard at the start, after mute and the channel's setting
  bool loop = false;
  double startedAt = 0.0;  // seconds of the facility's clock
  double endedAt = -1.0;   // -1 while still playing
  End end = End::None;
};

// What an audio source asks of the facility when it plays.
struct VoiceRequest {
  ClipPtr clip;
  std::string source;
  AudioChannel channel = AudioChannel::Sound;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool spatial = false;
  glm::vec3 position{0.0f};
  float minDistance = 10.0f;
};

// The game's sound: the synthesised clips, the voices that play them and the channel settings.
// It sounds through OpenAL on a device; without one (and always in the headless host) a
// recording back end plays nothing and keeps a clock, so that voices still start, finish and
// stop as they would, and the history shows what would have been heard.
// The app makes one at start-up with the game's clips (Open on the desktop, CreateRecording
// in the headless host) and calls Update once a frame, after rendering.
class Audio {
 public:
  // The named device (null: the system's default) through OpenAL; the recording back end,
  // with a log line, when it cannot be opened.
  static std::shared_ptr<Audio> Open(std::vector<ClipPtr> clips, const char* deviceName = nullptr);
  static std::shared_ptr<Audio> CreateRecording(std::vector<ClipPtr> clips);
  // Mixes into memory instead of a device (ALC_SOFT_loopback), stereo 16-bit at `sampleRate`;
  // null when this OpenAL lacks the extension.
  static std::shared_ptr<Audio> OpenLoopback(std::vector<ClipPtr> clips, int sampleRate = 44100);

  Audio(std::unique_ptr<AudioBackend> backend, std::vector<ClipPtr> clips);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // "openal", "loopback" or "recording".
  const char* BackendName() const { return backend_->Name(); }
  bool IsRecording() const;

  // A clip by name; null (and a log line) when there is none of that name.
  ClipPtr GetClip(std::string_view name) const;
  const std::vector<ClipPtr>& GetClips() const { return clips_; }

  // The settings' switches and volumes. A switched-off channel silences its voices without
  // stopping them.
  void SetChannelEnabled(AudioChannel channel, bool enabled);
  bool IsChannelEnabled(AudioChannel channel) const { return Settings(channel).enabled; }
  void SetChannelVolume(AudioChannel channel, float volume);
  float GetChannelVolume(AudioChannel channel) const { return Settings(channel).volume; }

  // Where spatial voices are heard from (the camera).
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);

  // Once a frame, after rendering: moves the clock on and lets finished voices go.
  void Update(float realSeconds);
  double GetClock() const { return clock_; }

  // Voices, for audio sources. Play returns 0 when nothing could start.
  VoiceId Play(const VoiceRequest& request);
  void Stop(VoiceId voice);
  void SetPaused(VoiceId voice, bool paused);
  // Applies changed volume, mute, loop or position to a voice that is playing.
  void Retune(VoiceId voice, const VoiceRequest& request);
  // Sounding now: started, not paused, not played out.
  bool IsPlaying(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;
  // Seconds into the clip; 0 for a voice that is gone.
  float GetOffset(VoiceId voice) const;
  size_t GetVoiceCount() const { return voices_.size(); }

  // The most recent playings, oldest first, at most kHistory of them.
  static constexpr size_t kHistory = 64;
  const std::deque<PlayRecord>& GetHistory() const { return history_; }
  // How often the clip was started since the facility was made.
  int CountPlays(std::string_view clip) const;
  // The back end, the channels, what is sounding, the last sounds and how often each clip
  // started, for the state dump.
  void Dump(nlohmann::json& out) const;

  // Loopback only: mixes the next `frames` stereo frames (2 samples each) of what is playing.
  // Empty for the other back ends.
  std::vector<int16_t> Render(int frames);

 private:
  struct ChannelSettings {
    bool enabled = true;
    float volume = 1.0f;
  };
  struct Voice {
    VoiceRequest request;
    bool paused = false;
  };

  const ChannelSettings& Settings(AudioChannel channel) const {
    return channel == AudioChannel::Music ? music_ : sound_;
  }
  ChannelSettings& Settings(AudioChannel channel) { return channel == AudioChannel::Music ? music_ : sound_; }
  VoiceMix MixOf(const VoiceRequest& request) const;
  PlayRecord* FindRecord(VoiceId voice);
  void Close(VoiceId voice, PlayRecord::End end);
  void Remember(PlayRecord record);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<ClipPtr> clips_;
  ChannelSettings music_;
  ChannelSettings sound_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextVoice_ = 1;
  double clock_ = 0.0;
  std::deque<PlayRecord> history_;
  std::map<std::string, int, std::less<>> playCounts_;
};

const char* ToString(AudioChannel channel);
const char* ToString(PlayRecord::End end);

}  // namespace dy
