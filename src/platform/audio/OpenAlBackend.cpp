/*
 * Plays voices on OpenAL sources, either on a real device or on a loopback device that mixes into
 * memory. A factory opens the device and context and hands both to the constructor, and the
 * destructor gives them back. Start joins a clip's cached buffer to a pooled source and records it
 * under the voice id; the other voice calls look the source up by that id. A voice that has played
 * out still holds its source until Stop returns it to the idle list. OpenAL's current context is
 * shared state, so it is switched to this object's own before sources, buffers or the listener are
 * touched.
 */
#include "platform/audio/OpenAlBackend.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#endif

#include "platform/log/Log.h"

namespace dy {
namespace {

#ifdef ALC_MAX_AUXILIARY_SENDS
constexpr ALCint kSendsAttribute = ALC_MAX_AUXILIARY_SENDS;
#else
// The browser's OpenAL has no effects and so no sends to turn off: a 0 ends the list there.
constexpr ALCint kSendsAttribute = 0;
#endif

std::string DeviceLabel(const char* deviceName) {
  // A null name is OpenAL's way of asking for the default device, and it must not reach append.
  if (deviceName == nullptr) return "the default device";
  std::string label = "'";
  label.append(deviceName).append("'");
  return label;
}

// `first` and then the context sized for what this backend uses: mono sources only, and no effect
// sends (each voice of the context would otherwise carry the mixing state of two, megabytes in all).
std::vector<ALCint> ContextAttributes(std::initializer_list<ALCint> first = {}) {
  std::vector<ALCint> attributes(first);
  // The list is read as key and value pairs: of the two closing zeros the first is the value for
  // the sends and the second ends the list. `first` goes in front because anything after that end
  // would be ignored.
  attributes.insert(attributes.end(),
                    {ALC_MONO_SOURCES, OpenAlBackend::kMaxSources, ALC_STEREO_SOURCES, 0, kSendsAttribute, 0, 0});
  return attributes;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(const char* deviceName, std::string& error) {
  ALCdevice* device = alcOpenDevice(deviceName);
  if (device == nullptr) {
    error = "no sound device: " + DeviceLabel(deviceName) + " could not be opened";
    return nullptr;
  }
  // The temporary vector lives until this full expression ends, so its data stays valid during the
  // call.
  ALCcontext* context = alcCreateContext(device, ContextAttributes().data());
  if (context == nullptr) {
    error = "sound device " + DeviceLabel(deviceName) + " opened but gave no context";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, nullptr));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, std::string& error) {
#if defined(ALC_SOFT_loopback)
  // Asked with a null device because none is open yet.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback rendering";
    return nullptr;
  }
  // Extension functions are fetched by name at run time, and all three must be found before a
  // device is opened, so this failure has nothing to close.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || supported == nullptr || render == nullptr) {
    error = "OpenAL names loopback rendering but lacks its functions";
    return nullptr;
  }
  ALCdevice* device = open(nullptr);
  if (device == nullptr) {
    error = "the loopback device could not be opened";
    return nullptr;
  }
  if (supported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
    error = "the loopback device cannot mix 16-bit stereo at " + std::to_string(sampleRate) + " Hz";
    alcCloseDevice(device);
    return nullptr;
  }
  // Must agree with what Render allocates for: two 16-bit samples per frame.
  const std::vector<ALCint> attributes = ContextAttributes(
      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate});
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (context == nullptr) {
    error = "the loopback device gave no context";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, render));
#else
  (void)sampleRate;
  error = "OpenAL has no loopback rendering";
  return nullptr;
#endif
}

// Takes ownership of the device and context. A null `render` marks a real device, for which Render
// returns nothing.
OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context, RenderSamples render)
    : device_(device), context_(context), render_(render) {
#if defined(ALC_CONNECTED)
  canTellDisconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
#endif
  // The distance model belongs to the current context, so this has to come first.
  MakeCurrent();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

OpenAlBackend::~OpenAlBackend() {
  MakeCurrent();
  // Playing sources join the idle ones so that one loop frees both.
  for (auto& [id, source] : voices_) idle_.push_back(source);
  voices_.clear();
  for (ALuint source : idle_) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }
  // Buffers go after the sources, since OpenAL refuses to delete a buffer still attached to one.
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
  // A context should not be current while it is destroyed, and it has to be gone before its device
  // closes.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void OpenAlBackend::MakeCurrent() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns 0 on failure. Failed clips are not cached, so the next Start tries the upload again.
ALuint OpenAlBackend::BufferFor(const ClipPtr& clip) {
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.name;
  // OpenAL holds an error until it is read; clearing an older one keeps it from being blamed on
  // the call below.
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(name, AL_FORMAT_MONO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    Log::Line("sound clip '" + clip->name + "' could not be loaded into OpenAL");
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, name};
  return name;
}

// Reuses an idle source before making a new one, and returns 0 when the limit is reached or OpenAL
// has no more. `sourceCount_` counts sources made, idle ones included, so it does not drop when a
// voice stops.
ALuint OpenAlBackend::TakeSource() {
  if (!idle_.empty()) {
    const ALuint source = idle_.back();
    idle_.pop_back();
    return source;
  }
  if (sourceCount_ >= kMaxSources) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  ++sourceCount_;
  return source;
}

void OpenAlBackend::Apply(ALuint source, const VoiceMix& mix) const {
  alSourcef(source, AL_GAIN, mix.gain);
  alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, mix.spatial ? AL_FALSE : AL_TRUE);
  // A non-spatial voice sits at the origin relative to the listener, so it follows the listener
  // and distance does not weaken it.
  const glm::vec3 at = mix.spatial ? mix.position : glm::vec3(0.0f);
  alSource3f(source, AL_POSITION, at.x, at.y, at.z);
  // Full gain up to this distance, then falling off: with 2 here and the default rolloff, a source
  // 8 away plays at 2/8 = 0.25.
  alSourcef(source, AL_REFERENCE_DISTANCE, mix.minDistance);
}

ALuint OpenAlBackend::SourceOf(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0 : it->second;
}

bool OpenAlBackend::Start(VoiceId id, const ClipPtr& clip, const VoiceMix& mix) {
  if (!clip || clip->samples.empty()) return false;
  MakeCurrent();
  const ALuint buffer = BufferFor(clip);
  if (buffer == 0) return false;
  const ALuint source = TakeSource();
  if (source == 0) return false;
  alGetError();
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(source, mix);
  alSourcePlay(source);
  // One check covers attaching, mixing and playing. On failure the source returns to the pool and
  // the id is never recorded.
  if (alGetError() != AL_NO_ERROR) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    idle_.push_back(source);
    return false;
  }
  voices_[id] = source;
  return true;
}

void OpenAlBackend::Stop(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  MakeCurrent();
  const ALuint source = it->second;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  idle_.push_back(source);
  voices_.erase(it);
}

// The state is checked first because playing a source that already plays restarts it, and playing
// a stopped one would repeat a finished sound.
void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
  const ALuint source = SourceOf(id);
  if (source == 0) return;
  MakeCurrent();
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(source);
  if (!paused && state == AL_PAUSED) alSourcePlay(source);
}

void OpenAlBackend::SetMix(VoiceId id, const VoiceMix& mix) {
  const ALuint source = SourceOf(id);
  if (source == 0) return;
  MakeCurrent();
  Apply(source, mix);
}

// An unknown id counts as finished; a paused voice does not.
bool OpenAlBackend::IsFinished(VoiceId id) const {
  const ALuint source = SourceOf(id);
  if (source == 0) return true;
  MakeCurrent();
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

float OpenAlBackend::Offset(VoiceId id) const {
  const ALuint source = SourceOf(id);
  if (source == 0) return 0.0f;
  MakeCurrent();
  ALfloat seconds = 0.0f;
  alGetSourcef(source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackend::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
  MakeCurrent();
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  // OpenAL wants one array of six: the forward vector, then up.
  const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlBackend::Advance(float /*seconds*/) {
  // OpenAL keeps its own time; all that is worth watching here is the device going away
  // (headphones pulled), after which every voice reads as finished.
  if (!canTellDisconnect_ || reportedDisconnect_) return;
  // Stays 1 where the query is not compiled in, which reads as still connected.
  ALCint connected = 1;
#if defined(ALC_CONNECTED)
  alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
#endif
  if (connected == 0) {
    // Makes later calls return early, so the loss is logged once.
    reportedDisconnect_ = true;
    Log::Line("the sound device was disconnected; sounds stay silent");
  }
}

std::vector<int16_t> OpenAlBackend::Render(int frames) {
  if (render_ == nullptr || frames <= 0) return {};
  // Two samples per frame, left and right interleaved: 480 frames need 960 values.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  render_(device_, out.data(), frames);
  return out;
}

}  // namespace dy
