#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"

namespace dy {

// Identifies one playing of a clip. Ids are never reused, so a stale id only ever finds nothing.
using VoiceId = uint64_t;

// How a voice sounds right now; the audio facility works it out from the source's settings and
// the global channel switches.
struct VoiceMix {
  float gain = 1.0f;
  bool loop = false;
  bool spatial = false;  // false: heard the same from anywhere, centred
  glm::vec3 position{0.0f};
  float minDistance = 10.0f;  // distance at which a spatial voice starts to fade
};

// What actually makes (or pretends to make) the sound. The audio facility keeps the voices'
// bookkeeping; a back end only knows ids, clips and mixes.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // "openal", "loopback" or "recording", for the state dump.
  virtual const char* Name() const = 0;
  // Starts a voice from the clip's beginning; false when the voice cannot sound (out of voices).
  virtual bool Start(VoiceId id, const ClipPtr& clip, const VoiceMix& mix) = 0;
  // Ends the voice and frees what it held; unknown ids are ignored.
  virtual void Stop(VoiceId id) = 0;
  virtual void SetPaused(VoiceId id, bool paused) = 0;
  virtual void SetMix(VoiceId id, const VoiceMix& mix) = 0;
  // True once a voice that does not loop has played to its end.
  virtual bool IsFinished(VoiceId id) const = 0;
  // Seconds into the clip.
  virtual float Offset(VoiceId id) const = 0;
  virtual void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
  // Moves the back end's own clock on by one frame of real time.
  virtual void Advance(float seconds) = 0;
  // Loopback only: the next `frames` stereo frames of the mix.
  virtual std::vector<int16_t> Render(int /*frames*/) { return {}; }
};

}  // namespace dy
