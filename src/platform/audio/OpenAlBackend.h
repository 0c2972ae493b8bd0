#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // loopback and disconnect; a browser's OpenAL may lack them
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY  // the browser's headers name no calling convention
#endif

#include "platform/audio/AudioBackend.h"

namespace dy {

// Sounds through OpenAL: one buffer per clip, uploaded the first time it plays, and a pool of
// sources that finished voices return to. Every call first makes its own context current, so
// several of these (a device and a loopback in one test run) can live side by side.
class OpenAlBackend : public AudioBackend {
 public:
  // The named device (null: the default); null, with the reason in `error`, when it fails.
  static std::unique_ptr<OpenAlBackend> OpenDevice(const char* deviceName, std::string& error);
  // A device that mixes into memory on request (stereo, 16-bit).
  static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate, std::string& error);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  const char* Name() const override { return render_ ? "loopback" : "openal"; }
  bool Start(VoiceId id, const ClipPtr& clip, const VoiceMix& mix) override;
  void Stop(VoiceId id) override;
  void SetPaused(VoiceId id, bool paused) override;
  void SetMix(VoiceId id, const VoiceMix& mix) override;
  bool IsFinished(VoiceId id) const override;
  float Offset(VoiceId id) const override;
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override;
  void Advance(float seconds) override;
  std::vector<int16_t> Render(int frames) override;

  // More voices than this at once are refused rather than taking every source the device has.
  static constexpr int kMaxSources = 64;

 private:
  using RenderSamples = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
  OpenAlBackend(ALCdevice* device, ALCcontext* context, RenderSamples render);
  void MakeCurrent() const;
  ALuint BufferFor(const ClipPtr& clip);
  ALuint TakeSource();
  void Apply(ALuint source, const VoiceMix& mix) const;
  ALuint SourceOf(VoiceId id) const;

  struct Buffer {
    ClipPtr clip;  // kept alive so the address stays this clip's for as long as the buffer lives
    ALuint name = 0;
  };
  ALCdevice* device_;
  ALCcontext* context_;
  RenderSamples render_;
  bool canTellDisconnect_ = false;
  bool reportedDisconnect_ = false;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::unordered_map<VoiceId, ALuint> voices_;
  std::vector<ALuint> idle_;
  int sourceCount_ = 0;
};

}  // namespace dy
