/*
 * Plays the menus' music and sounds through authored sources, asking the player's switches at the
 * moment of each request. The plain sounds share one gate, PlaySound; the music asks its own
 * switch, and the coin sound searches its node for a free source. A switch turned off later does
 * not by itself silence what already plays: for the music, GetBackground has to be called again.
 */
#include "ui/AudioManager.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/ui/Remap.h"
#include "ui/SettingsManager.h"

namespace dy {
namespace {

// An unset clip is written as JSON null, so the dump shows it is missing.
nlohmann::json ClipName(const ClipPtr& clip) { return clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr); }

}  // namespace

void AudioManager::Awake() {
  Singleton<AudioManager>::Awake();
  // Only the registered instance is kept across scene loads; a duplicate stays an ordinary node of
  // its scene.
  if (!IsInstance()) return;
  if (App* app = GetApp()) app->scenes.MarkSurvive(GetNode());
}

void AudioManager::OnCloned(const CloneMap& map) {
  // A source left out of this list would keep the reference it was copied with, so a new source
  // field must be added here. The clips are not part of the node tree and need no remapping.
  for (Ref<AudioSource>* source : {&background, &check, &check2, &lotReward, &signIn, &money, &drift}) {
    *source = RemapRef(*source, map);
  }
}

bool AudioManager::GetSoundAudio() {
  const SettingsManager* settings = SettingsManager::Instance();
  return settings == nullptr || settings->settingsData.sound;
}

bool AudioManager::GetBackAudio() {
  const SettingsManager* settings = SettingsManager::Instance();
  return settings == nullptr || settings->settingsData.music;
}

// Hands the clip out without asking the sound switch, so the caller has to ask GetSoundAudio
// itself. A value without a case gives null.
ClipPtr AudioManager::GetShipClip(ShipSound sound) {
  switch (sound) {
    case ShipSound::BuildMove:
      return buildMoveClip;
    case ShipSound::BuildDone:
      return buildDoneClip;
    case ShipSound::BuildFix:
      return buildFixClip;
    case ShipSound::Inhale:
      return inhaleClip;
  }
  return nullptr;
}

void AudioManager::GetBackground() {
  AudioSource* music = background.Get();
  if (music == nullptr) return;
  if (GetBackAudio()) {
    music->Play();
  } else if (music->IsPlaying()) {
    music->Stop();
  }
}

void AudioManager::StopBackground() {
  AudioSource* music = background.Get();
  if (music != nullptr && music->IsPlaying()) music->Stop();
}

void AudioManager::PlaySound(const Ref<AudioSource>& source) {
  if (!GetSoundAudio()) return;
  if (AudioSource* s = source.Get()) s->Play();
}

void AudioManager::GetCheckSound() { PlaySound(check); }
void AudioManager::GetCheck2Sound() { PlaySound(check2); }
void AudioManager::GetLotRewardSound() { PlaySound(lotReward); }
void AudioManager::GetSignInSound() { PlaySound(signIn); }
void AudioManager::GetDriftSound() { PlaySound(drift); }

void AudioManager::PlayMoneySound() {
  if (!GetSoundAudio()) return;
  AudioSource* first = money.Get();
  if (first == nullptr) return;
  Node& node = first->GetNode();
  // Authored and added sources are searched alike, so the count grows only to the largest overlap:
  // three coins sounding at once need three sources, and later coins reuse them.
  for (const auto& component : node.GetComponents()) {
    auto* source = dynamic_cast<AudioSource*>(component.get());
    if (source == nullptr || source->IsPlaying()) continue;
    source->SetClip(moneyClip);
    source->Play();
    return;
  }
  // Every voice is busy: one more, sounding like the authored one.
  auto& added = node.AddComponent<AudioSource>();
  added.SetVolume(first->GetVolume());
  added.SetChannel(first->GetChannel());
  added.SetClip(moneyClip);
  added.Play();
}

bool AudioManager::IsMusicPlaying() const {
  const AudioSource* music = background.Get();
  return music != nullptr && music->IsPlaying();
}

int AudioManager::MoneySourceCount() const {
  const AudioSource* first = money.Get();
  if (first == nullptr) return 0;
  int count = 0;
  // Counts by type alone, as PlayMoneySound searches: a source put on this node for another
  // purpose would be counted, and given the money clip when free.
  for (const auto& component : first->GetNode().GetComponents()) {
    if (dynamic_cast<const AudioSource*>(component.get()) != nullptr) ++count;
  }
  return count;
}

void AudioManager::Dump(nlohmann::json& out) const {
  out["musicPlaying"] = IsMusicPlaying();
  out["moneySources"] = MoneySourceCount();
  out["clips"] = {{"moneyClip", ClipName(moneyClip)},
                  {"buildMoveClip", ClipName(buildMoveClip)},
                  {"buildDoneClip", ClipName(buildDoneClip)},
                  {"buildFixClip", ClipName(buildFixClip)},
                  {"inhaleClip", ClipName(inhaleClip)}};
}

}  // namespace dy
