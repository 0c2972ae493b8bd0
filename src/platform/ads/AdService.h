#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/MainThreadQueue.h"

namespace dy {

// A request for an ad: the default targeting is all the game asks for.
struct AdRequest {};

enum class AdSize { FullWidthAdaptive };
enum class AdPosition { Bottom };

// A full-screen ad (rewarded or interstitial) for one ad unit, as a mobile advertising service
// hands them out. The service raises the notifications from its own side (on a phone, a thread
// of its own), never inside the call that caused them, so whoever handles them hands them to
// the main thread first. Handlers are set before Load and left alone after.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual const std::string& GetAdUnitId() const = 0;
  // Starts fetching an ad; onAdLoaded or onAdFailedToLoad follows later.
  virtual void Load(const AdRequest& request) = 0;
  // True from onAdLoaded until the ad is shown (an ad is shown once).
  virtual bool IsLoaded() const = 0;
  // Covers the screen with the ad when it is loaded; otherwise nothing happens and nothing is told.
  virtual void Show() = 0;
  // Lets the ad go: a load in flight is forgotten, an ad on screen is taken off without a word.
  virtual void Destroy() = 0;

  std::function<void()> onAdLoaded;
  std::function<void()> onAdFailedToLoad;
  std::function<void()> onAdOpening;
  std::function<void()> onAdClosed;
};

class RewardedAd : public FullScreenAd {
 public:
  // The viewer watched long enough to earn the reward; at most once per showing.
  std::function<void()> onUserEarnedReward;
};

class InterstitialAd : public FullScreenAd {};

// A strip at the edge of the screen.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& GetAdUnitId() const = 0;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;
  virtual void Destroy() = 0;

  std::function<void()> onAdLoaded;
  std::function<void()> onAdFailedToLoad;
};

// The advertising service as the game's ad adapter uses it: set-up, ad objects per ad unit,
// requests, and a main-thread queue for handing its notifications over.
class AdService {
 public:
  virtual ~AdService() = default;

  // Sets the service up; `onInitialized` is raised later, from the service's side.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  AdRequest BuildRequest() const { return {}; }

  // Where the service's notifications are handed to the main thread.
  MainThreadQueue& GetMainThreadQueue() { return mainThread_; }
  // The app's frame step (main thread): the service's own work for `realSeconds` of real time,
  // then whatever has been handed to the main thread. The service's work runs on real time: an
  // ad plays while the game's clock stands still.
  void Step(float realSeconds) {
    Advance(realSeconds);
    mainThread_.RunPending();
  }

  // The service's state for the state dump.
  virtual void Dump(nlohmann::json& /*out*/) const {}

 protected:
  virtual void Advance(float /*realSeconds*/) {}

 private:
  MainThreadQueue mainThread_;
};

}  // namespace dy
