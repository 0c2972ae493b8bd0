/*
 * Simulates playback as bookkeeping: Advance adds frame time to each voice that isn't paused, and
 * IsFinished and Offset derive their answers from that time and the clip's length. A voice that
 * reaches its end stays in the map until Stop, or until Start reuses its id.
 */
#include "platform/audio/RecordingBackend.h"

#include <algorithm>
#include <cmath>

namespace dy {

bool RecordingBackend::Start(VoiceId id, const ClipPtr& clip, const VoiceMix& mix) {
  if (!clip) return false;
  voices_[id] = Voice{clip, mix.loop, false, 0.0};
  return true;
}

void RecordingBackend::SetPaused(VoiceId id, bool paused) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void RecordingBackend::SetMix(VoiceId id, const VoiceMix& mix) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Like a real source, a voice that stops looping plays its current pass to the end.
  if (v.loop && !mix.loop) {
    // With a 2 s clip and 7 s elapsed the fold leaves 1 s, so 1 s remains to play; unfolded, the
    // voice would count as finished at once.
    const double duration = v.clip->Duration();
    if (duration > 0.0) v.elapsed = std::fmod(v.elapsed, duration);
  }
  v.loop = mix.loop;
}

bool RecordingBackend::IsFinished(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return true;
  const Voice& v = it->second;
  return !v.loop && v.elapsed >= v.clip->Duration();
}

float RecordingBackend::Offset(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return 0.0f;
  const Voice& v = it->second;
  const double duration = v.clip->Duration();
  if (duration <= 0.0) return 0.0f;
  return static_cast<float>(v.loop ? std::fmod(v.elapsed, duration) : std::min(v.elapsed, duration));
}

void RecordingBackend::Advance(float seconds) {
  // Negated so that NaN is turned away too.
  if (!(seconds > 0.0f)) return;
  for (auto& [id, v] : voices_) {
    if (!v.paused) v.elapsed += seconds;
  }
}

}  // namespace dy
