/*
 * Keeps the bookkeeping of voices between the audio sources and the back end that sounds them.
 * Play issues an id, starts the back end and files a PlayRecord; Retune and the channel setters
 * work out a voice's mix again from its kept request. Stop and Update end a voice through Close,
 * which also completes its record. The id alone ties a voice, its record and the back end
 * together. Update has to run regularly, since voices that play out by themselves are let go
 * there.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

float Clamp01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0

// How many playings the state dump lists.
constexpr size_t kDumpedSounds = 16;

}  // namespace

const char* ToString(AudioChannel channel) { return channel == AudioChannel::Music ? "music" : "sound"; }

const char* ToString(PlayRecord::End end) {
  switch (end) {
    case PlayRecord::End::None:
      return "playing";
    case PlayRecord::End::Stopped:
      return "stopped";
    case PlayRecord::End::Finished:
      return "finished";
    case PlayRecord::End::Dropped:
      return "dropped";
  }
  return "playing";
}

std::shared_ptr<Audio> Audio::Open(std::vector<ClipPtr> clips, const char* deviceName) {
  std::string error;
  if (auto device = OpenAlBackend::OpenDevice(deviceName, error)) {
    return std::make_shared<Audio>(std::move(device), std::move(clips));
  }
  Log::Line(error + "; sounds are recorded, not played");
  return CreateRecording(std::move(clips));
}

std::shared_ptr<Audio> Audio::CreateRecording(std::vector<ClipPtr> clips) {
  return std::make_shared<Audio>(std::make_unique<RecordingBackend>(), std::move(clips));
}

std::shared_ptr<Audio> Audio::OpenLoopback(std::vector<ClipPtr> clips, int sampleRate) {
  std::string error;
  auto loopback = OpenAlBackend::OpenLoopback(sampleRate, error);
  // Unlike Open, this does not fall back to the recording back end, so the caller must check for
  // null.
  if (!loopback) {
    Log::Line(error);
    return nullptr;
  }
  return std::make_shared<Audio>(std::move(loopback), std::move(clips));
}

Audio::Audio(std::unique_ptr<AudioBackend> backend, std::vector<ClipPtr> clips)
    : backend_(std::move(backend)), clips_(std::move(clips)) {
  // Null clips are dropped here because GetClip dereferences each entry without a test.
  std::erase(clips_, nullptr);
}

Audio::~Audio() {
  // Stops the voices directly, as Close would erase from the map under this loop. Their records
  // keep the end state they had.
  for (auto& [id, voice] : voices_) backend_->Stop(id);
  voices_.clear();
}

bool Audio::IsRecording() const { return std::string_view(backend_->Name()) == "recording"; }

ClipPtr Audio::GetClip(std::string_view name) const {
  // The first clip of a name wins if two share it.
  for (const ClipPtr& clip : clips_) {
    if (clip->name == name) return clip;
  }
  Log::Line("no sound clip named '" + std::string(name) + "'");
  return nullptr;
}

void Audio::SetChannelEnabled(AudioChannel channel, bool enabled) {
  if (Settings(channel).enabled == enabled) return;
  Settings(channel).enabled = enabled;
  for (auto& [id, voice] : voices_) {
    // The voice is remixed, not stopped: at gain 0 it runs on, and is heard from its current place
    // once the channel is switched back on.
    if (voice.request.channel == channel) backend_->SetMix(id, MixOf(voice.request));
  }
}

void Audio::SetChannelVolume(AudioChannel channel, float volume) {
  Settings(channel).volume = Clamp01(volume);
  for (auto& [id, voice] : voices_) {
    if (voice.request.channel == channel) backend_->SetMix(id, MixOf(voice.request));
  }
}

void Audio::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
  backend_->SetListener(position, forward, up);
}

// The one place where a request and its channel's settings become a mix. A volume of 0.5 on a
// channel at 0.8 gives a gain of 0.4; mute or a switched-off channel gives 0 whatever the volumes
// are.
VoiceMix Audio::MixOf(const VoiceRequest& request) const {
  const ChannelSettings& channel = Settings(request.channel);
  VoiceMix mix;
  const bool silent = request.mute || !channel.enabled;
  mix.gain = silent ? 0.0f : Clamp01(request.volume) * channel.volume;
  mix.loop = request.loop;
  mix.spatial = request.spatial;
  mix.position = request.position;
  // Zero, negative and NaN distances become 1, so a back end is handed a positive distance.
  mix.minDistance = request.minDistance > 0.0f ? request.minDistance : 1.0f;
  return mix;
}

void Audio::Update(float realSeconds) {
  // A negative or NaN step leaves the clock alone, so endedAt cannot come before startedAt.
  if (realSeconds > 0.0f) clock_ += realSeconds;
  backend_->Advance(realSeconds);
  // The ids are gathered first because Close erases from voices_, which would break the loop over
  // it.
  std::vector<VoiceId> finished;
  for (const auto& [id, voice] : voices_) {
    // A paused voice is passed over, so it keeps its entry until it is resumed or stopped.
    if (!voice.paused && backend_->IsFinished(id)) finished.push_back(id);
  }
  for (VoiceId id : finished) Close(id, PlayRecord::End::Finished);
}

VoiceId Audio::Play(const VoiceRequest& request) {
  // A request without a clip leaves no trace: no id, count or record. Later failures also return 0
  // but are counted and recorded.
  if (!request.clip) return 0;
  // Ids start at 1, which leaves 0 free to mean no voice. An id is used up even when the start
  // fails.
  const VoiceId id = nextVoice_++;
  const VoiceMix mix = MixOf(request);
  PlayRecord record;
  record.voice = id;
  record.clip = request.clip->name;
  record.source = request.source;
  record.channel = request.channel;
  record.volume = Clamp01(request.volume);
  record.gain = mix.gain;
  record.loop = request.loop;
  record.startedAt = clock_;
  // Counted before the start is tried, so CountPlays includes empty clips and dropped voices.
  ++playCounts_[request.clip->name];
  if (request.clip->samples.empty()) {
    // Nothing to hear: it is over as soon as it starts.
    record.end = PlayRecord::End::Finished;
    record.endedAt = clock_;
    Remember(std::move(record));
    return 0;
  }
  // The voice enters voices_ only after the back end accepts it, so the table holds none that
  // failed to start.
  if (!backend_->Start(id, request.clip, mix)) {
    record.end = PlayRecord::End::Dropped;
    record.endedAt = clock_;
    Remember(std::move(record));
    Log::Line("sound '" + request.clip->name + "' could not start (" + std::to_string(voices_.size()) +
              " voices already sounding)");
    return 0;
  }
  // The whole request is kept so that a later channel change can work out the mix again without
  // the source.
  voices_[id] = Voice{request, false};
  Remember(std::move(record));
  return id;
}

void Audio::Stop(VoiceId voice) {
  if (voices_.count(voice) == 0) return;
  // A voice that has played out but was not yet let go counts as finished, not stopped.
  const bool done = !voices_.at(voice).paused && backend_->IsFinished(voice);
  Close(voice, done ? PlayRecord::End::Finished : PlayRecord::End::Stopped);
}

void Audio::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.paused == paused) return;
  // A voice that has already played out must not become paused: Update skips paused voices and
  // would not let it go.
  if (paused && backend_->IsFinished(voice)) return;
  it->second.paused = paused;
  backend_->SetPaused(voice, paused);
}

void Audio::Retune(VoiceId voice, const VoiceRequest& request) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // The clip and the channel stay those the voice started with.
  VoiceRequest& kept = it->second.request;
  kept.volume = request.volume;
  kept.mute = request.mute;
  kept.loop = request.loop;
  kept.spatial = request.spatial;
  kept.position = request.position;
  kept.minDistance = request.minDistance;
  backend_->SetMix(voice, MixOf(kept));
}

bool Audio::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  // Between a clip's end and the next Update the voice is still in the table, so the back end is
  // asked too.
  return it != voices_.end() && !it->second.paused && !backend_->IsFinished(voice);
}

bool Audio::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

float Audio::GetOffset(VoiceId voice) const { return voices_.count(voice) != 0 ? backend_->Offset(voice) : 0.0f; }

int Audio::CountPlays(std::string_view clip) const {
  auto it = playCounts_.find(clip);
  return it == playCounts_.end() ? 0 : it->second;
}

// Searches from the newest end, where a sounding voice's record most likely lies. Null when
// kHistory later playings have pushed the record out, which can happen to a long loop that still
// sounds.
PlayRecord* Audio::FindRecord(VoiceId voice) {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (it->voice == voice) return &*it;
  }
  return nullptr;
}

// The common end of Stop and Update. It frees the back end's voice, forgets the entry and
// completes the record if the history still has it.
void Audio::Close(VoiceId voice, PlayRecord::End end) {
  backend_->Stop(voice);
  voices_.erase(voice);
  if (PlayRecord* record = FindRecord(voice)) {
    record->end = end;
    record->endedAt = clock_;
  }
}

void Audio::Remember(PlayRecord record) {
  history_.push_back(std::move(record));
  while (history_.size() > kHistory) history_.pop_front();
}

std::vector<int16_t> Audio::Render(int frames) { return backend_->Render(frames); }

void Audio::Dump(nlohmann::json& out) const {
  out["backend"] = BackendName();
  out["clock"] = clock_;
  for (AudioChannel channel : {AudioChannel::Music, AudioChannel::Sound}) {
    out["channels"][ToString(channel)] = {{"enabled", IsChannelEnabled(channel)},
                                          {"volume", GetChannelVolume(channel)}};
  }
  out["voices"] = voices_.size();
  nlohmann::json sounds = nlohmann::json::array();
  // With 20 records, first is 4 and entries 4 to 19 are listed, oldest first.
  const size_t first = history_.size() > kDumpedSounds ? history_.size() - kDumpedSounds : 0;
  for (size_t i = first; i < history_.size(); ++i) {
    const PlayRecord& r = history_[i];
    nlohmann::json entry = {{"clip", r.clip},           {"source", r.source},      {"channel", ToString(r.channel)},
                            {"volume", r.volume},       {"gain", r.gain},          {"loop", r.loop},
                            {"startedAt", r.startedAt}, {"state", ToString(r.end)}};
    if (r.end != PlayRecord::End::None) entry["endedAt"] = r.endedAt;
    auto voice = voices_.find(r.voice);
    // Pausing is not an End value, so it is read from the live voice and replaces "playing".
    if (voice != voices_.end() && voice->second.paused) entry["state"] = "paused";
    sounds.push_back(std::move(entry));
  }
  out["lastSounds"] = std::move(sounds);
  // Every clip started since the facility was made, by name: the last sounds only reach so far.
  nlohmann::json plays = nlohmann::json::object();
  for (const auto& [clip, count] : playCounts_) plays[clip] = count;
  out["plays"] = std::move(plays);
}

}  // namespace dy
