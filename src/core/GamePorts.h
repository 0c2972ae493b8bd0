#pragma once

#include "core/LocalData.h"
#include "core/MissionType.h"
#include "platform/scene/Node.h"
#include "platform/scene/Ports.h"
#include "platform/scene/Scene.h"

namespace dy {

// The ports every area of the game may call upward (see platform/scene/Ports.h): sounds, mission
// progress, the reward animations, ads and the tutorial live in the top areas (ui, rewards, ads)
// and are bound by the main scene's composition. Each method's body is what happens when nothing
// is bound.

// The named sounds, each gated by the player's settings.
class SoundPort {
 public:
  virtual ~SoundPort() = default;
  virtual void GetCheckSound() {}
  virtual void GetCheck2Sound() {}
  virtual void GetLotRewardSound() {}
  virtual void GetSignInSound() {}
  virtual void GetDriftSound() {}
  virtual void PlayMoneySound() {}
  virtual void GetBackground() {}
  virtual void StopBackground() {}
  // Whether sounds (the ships' own among them) may play.
  virtual bool GetSoundAudio() { return true; }
};

// The daily missions: `doneNum` more of `type` (signed: spending counts against the money
// mission).
class MissionPort {
 public:
  virtual ~MissionPort() = default;
  virtual void HandleMissionData(MissionType /*type*/, int /*doneNum*/) {}
};

// The menus' reward animation and wallet label. Unbound, a reward is paid at once.
class RewardPort {
 public:
  virtual ~RewardPort() = default;
  // Pays `amount` money once its rising text has finished.
  virtual void GetCoinAnim(int amount) { LocalData::HandleMoney(amount); }
  virtual void SetMoneyText() {}
};

// The ad facade. Unbound there is no facade: nothing is loaded, the no-ad mode is on and a
// rewarded request is refused (its feature decides what the no-ad mode grants).
class AdPort {
 public:
  virtual ~AdPort() = default;
  virtual bool RewardIsLoaded() { return false; }
  virtual bool IsNotAd() { return true; }
  // Asks for a rewarded ad of purpose `adType` (ShowAdType's value); false when none was shown
  // and no reward will come.
  virtual bool ShowRewardedAd(int /*adType*/) { return false; }
  virtual bool CheckInterstitialAd() { return false; }
  virtual bool InterstitialAdIsLoad() { return false; }
  virtual void ShowInterstitialAd() {}
  virtual bool BannerIsLoaded() { return false; }
};

// The first-run tutorial's observers.
class GuidancePort {
 public:
  virtual ~GuidancePort() = default;
  virtual void NotifyNoviceDrift() {}
  virtual void NotifyNoviceEnd() {}
};

// The port P bound in `node`'s scene, or P's fallback when none is bound (or the node is a
// template outside any scene).
template <class P>
P& PortOf(const Node& node) {
  if (const Scene* scene = node.GetScene()) {
    if (P* bound = scene->GetPorts().Find<P>()) return *bound;
  }
  static P fallback;
  return fallback;
}

}  // namespace dy
