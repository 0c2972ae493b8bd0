#pragma once

#include <functional>

#include "core/LocalData.h"
#include "core/MissionType.h"
#include "core/ShowAdType.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Node.h"
#include "platform/scene/Ports.h"
#include "platform/scene/Scene.h"

namespace dy {

// The ports every area of the game may call upward (see platform/scene/Ports.h): sounds, mission
// progress, the reward animations, ads and the tutorial live in the top areas (ui, rewards, ads)
// and are bound by the main scene's composition. Each method's body is what happens when nothing
// is bound.

// The sounds a ship plays on its own source: carrying a building in, setting it in place,
// repairing, pulling a drift object in.
enum class ShipSound { BuildMove, BuildDone, BuildFix, Inhale };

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
  // The clip of a ship's sound; unbound there is none, and the ship stays quiet.
  virtual ClipPtr GetShipClip(ShipSound /*sound*/) { return nullptr; }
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
  // Pays `amount` money from `source` once its rising text has finished. `onPaid` runs at that
  // moment, in the same save action as the money: what counts with the income (its mission) is
  // kept with it or lost with it, never one without the other.
  virtual void GetCoinAnim(int amount, MoneySource source, std::function<void()> onPaid) {
    LocalData::HandleMoney(amount, source);
    if (onPaid) onPaid();
  }
  virtual void SetMoneyText() {}
};

// The ad facade. A feature asks it for a rewarded ad with its purpose and learns the outcome
// from the two events, which it listens to from its start and stops listening to when it is
// destroyed (the facade outlives every scene). Unbound there is no facade: no ad is ever ready,
// no reward can be had and nothing is ever raised, so an ad button waits.
class AdPort {
 public:
  virtual ~AdPort() = default;
  virtual bool RewardIsLoaded() { return false; }
  // The no-ad mode: a request with no ad ready is granted at once.
  virtual bool IsNotAd() { return false; }
  // The outcome, if any, comes through OnRewardAdFinish.
  virtual void ShowRewardedAd(ShowAdType /*type*/) {}
  // OnRefreshAdBtn(whether a rewarded ad is ready) and OnRewardAdFinish(purpose): `owner`'s
  // handlers, removed together. A handler is never called once its owner is gone.
  virtual void AddRefreshAdBtn(Component& /*owner*/, std::function<void(bool)> /*handler*/) {}
  virtual void RemoveRefreshAdBtn(const Component& /*owner*/) {}
  virtual void AddRewardAdFinish(Component& /*owner*/, std::function<void(ShowAdType)> /*handler*/) {}
  virtual void RemoveRewardAdFinish(const Component& /*owner*/) {}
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
