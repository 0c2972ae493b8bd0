#pragma once

#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace dy {

// Plays nothing: keeps each voice's place in its clip by the frame clock, so voices finish,
// loop and pause exactly as heard ones would. Used without a sound device and in the headless
// host.
class RecordingBackend : public AudioBackend {
 public:
  const char* Name() const override { return "recording"; }
  bool Start(VoiceId id, const ClipPtr& clip, const VoiceMix& mix) override;
  void Stop(VoiceId id) override { voices_.erase(id); }
  void SetPaused(VoiceId id, bool paused) override;
  void SetMix(VoiceId id, const VoiceMix& mix) override;
  bool IsFinished(VoiceId id) const override;
  float Offset(VoiceId id) const override;
  void SetListener(glm::vec3, glm::vec3, glm::vec3) override {}
  void Advance(float seconds) override;

 private:
  struct Voice {
    ClipPtr clip;
    bool loop = false;
    bool paused = false;
    double elapsed = 0.0;
  };
  std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace dy
