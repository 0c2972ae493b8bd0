#pragma once

#include <string>

#include "core/GamePorts.h"
#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// Every audio source of the game's menus, and the named sounds, each judged by the player's
// music or sound switch. It survives scene loads, so the music plays on through a sail. The main
// scene's parts reach it through their SoundPort, which the main scene binds to it.
//
// The sources and clips are authored (the "audio/AudioManager" template). The money source's
// node also holds the extra sources PlayMoneySound adds, so that overlapping coins each get a
// voice.
class AudioManager : public Behaviour<AudioManager, Singleton<AudioManager>>, public SoundPort {
 public:
  Ref<AudioSource> background;  // the music
  Ref<AudioSource> check;       // the common button click
  Ref<AudioSource> check2;      // opening the quick-build panel
  Ref<AudioSource> lotReward;   // the start of a reward's flying coins
  Ref<AudioSource> signIn;      // taking a sign-in reward
  Ref<AudioSource> money;       // each coin landing
  Ref<AudioSource> drift;       // tapping a meteorite
  ClipPtr moneyClip;
  // The ships' own sounds: building, finishing a building, repairing, collecting.
  ClipPtr buildMoveClip;
  ClipPtr buildDoneClip;
  ClipPtr buildFixClip;
  ClipPtr inhaleClip;

  std::string TypeName() const override { return "AudioManager"; }
  bool WantsUpdate() const override { return false; }
  // Registers the singleton and keeps the node across scene loads.
  void Awake() override;
  void OnCloned(const CloneMap& map) override;
  void Dump(nlohmann::json& out) const override;

  // Music on: the music from its start; off: stopped.
  void GetBackground() override;
  void StopBackground() override;
  void GetCheckSound() override;
  void GetCheck2Sound() override;
  void GetLotRewardSound() override;
  void GetSignInSound() override;
  void GetDriftSound() override;
  // The money clip on the money node's first source that is free, or on one added to it when
  // every one is busy. Sources are never taken away.
  void PlayMoneySound() override;
  // The switches; both true where there is no settings manager (outside the main scene).
  bool GetSoundAudio() override;
  bool GetBackAudio();
  // The ship clips above, for the ships to play on their own sources.
  ClipPtr GetShipClip(ShipSound sound) override;

  bool IsMusicPlaying() const;
  // The sources on the money node, the added ones included.
  int MoneySourceCount() const;

 private:
  void PlaySound(const Ref<AudioSource>& source);
};

}  // namespace dy
