#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/ads/AdService.h"

namespace dy {

class Device;
class SceneManager;
class UiSystem;
class Node;

enum class AdKind { Rewarded, Interstitial };

// The local network's settings.
struct LocalAdSettings {
  // How long a rewarded ad plays before its reward is earned.
  float rewardedSeconds = 15.0f;
  // How long an interstitial stays before it can be closed.
  float interstitialCloseSeconds = 5.0f;
  // Real seconds from a load to its outcome.
  float loadLatency = 1.0f;
  // Whether the network has ads to give; off, every load fails.
  bool fill = true;
  // Ad units served as test ads: their cards say so.
  std::vector<std::string> testAdUnits;

  // The "network" section of the ad settings file; a missing or ill-typed value keeps its
  // default (an ill-typed one logs a line).
  static LocalAdSettings FromJson(const nlohmann::json& json);
};

// What an ad card advertises: a picture (a sprite name) with a headline and a line of text
// (display-text terms), in an accent colour.
struct AdPromotion {
  std::string sprite;
  std::string headline;
  std::string body;
  glm::vec4 accent{0.44f, 0.83f, 1.0f, 1.0f};
};

// The advertising service of a desktop or browser build, which has no mobile ad network to call:
// it serves the game's own promotions as ads. A shown ad is a full-screen card over the game,
// drawn by the UI toolkit in the scene that survives scene loads (see AdCard.h for its nodes); a
// banner is a strip at the bottom of the screen. Loads take `loadLatency` seconds of real time
// and fail while the network is off (`fill`), the device reports no network, or the ad unit is
// empty. Every notification is raised from the service's frame step, after the call that caused
// it, as a phone's service raises them from its own thread.
class LocalAdNetwork : public AdService {
 public:
  using Settings = LocalAdSettings;
  using Promotion = AdPromotion;
  using Kind = AdKind;

  // Cards and banners are made in `scenes`' surviving scene with `ui`'s sprites; the network is
  // reachable as `device` reports (always, without one).
  LocalAdNetwork(SceneManager& scenes, std::shared_ptr<UiSystem> ui, std::shared_ptr<const Device> device,
                 Settings settings = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // Changes count from the next load (latency, fill) or the next ad shown (lengths).
  Settings& GetSettings();
  const Settings& GetSettings() const;
  // Cards show these in turn; without any, a plain card.
  void SetPromotions(std::vector<Promotion> promotions);
  bool IsReachable() const;

  // The card on screen, or null.
  Node* GetCard() const;
  // Takes the card off as its close button does (nothing while it cannot be closed yet).
  bool CloseCard();

  void Initialize(std::function<void()> onInitialized) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void Dump(nlohmann::json& out) const override;

  struct Core;

 protected:
  void Advance(float realSeconds) override;

 private:
  std::shared_ptr<Core> core_;
};

const char* KindName(AdKind kind);

}  // namespace dy
