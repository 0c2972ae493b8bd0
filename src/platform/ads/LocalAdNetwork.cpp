/*
 * Serves the game's own promotions as rewarded, interstitial and banner ads. The ad objects share
 * one Core, which they hold weakly, so Load and Show do nothing once the network is gone. Load
 * puts an entry in the Core's list, Advance counts it down and resolves it, and a filled load lets
 * Show build a card or strip. Opening and closing notifications wait in the outbox for the next
 * Advance, while load outcomes and the reward are raised from within Advance itself. One card can
 * be up at a time, and closing it or destroying its ad frees the place.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/ads/AdCard.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace dy {

const char* KindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

// ---- Settings ----------------------------------------------------------------------------------

namespace {

void Ignored(const char* key, const nlohmann::json& value) {
  Log::Line(std::string("ads: the setting \"") + key + "\" is ignored (" + value.dump() + ")");
}

// Takes a number from 0 to 3600 inclusive; anything else is logged and leaves `out` as it was.
// With a default of 15, a value of 20 gives 20, while -1 or "20" keeps 15.
void ReadSeconds(const nlohmann::json& json, const char* key, float& out) {
  const auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 3600.0) {
    Ignored(key, *it);
    return;
  }
  out = it->get<float>();
}

}  // namespace

LocalAdSettings LocalAdSettings::FromJson(const nlohmann::json& json) {
  LocalAdSettings s;
  if (!json.is_object()) return s;
  ReadSeconds(json, "rewardedSeconds", s.rewardedSeconds);
  ReadSeconds(json, "interstitialCloseSeconds", s.interstitialCloseSeconds);
  ReadSeconds(json, "loadLatency", s.loadLatency);
  if (const auto it = json.find("fill"); it != json.end()) {
    if (it->is_boolean()) {
      s.fill = it->get<bool>();
    } else {
      Ignored("fill", *it);
    }
  }
  if (const auto it = json.find("testAdUnits"); it != json.end()) {
    if (it->is_array() && std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_string(); })) {
      s.testAdUnits = it->get<std::vector<std::string>>();
    } else {
      Ignored("testAdUnits", *it);
    }
  }
  return s;
}

// ---- The network's state, shared with the ad objects it hands out ----------------------------

struct LocalAdNetwork::Core {
  SceneManager* scenes = nullptr;
  std::weak_ptr<UiSystem> ui;
  std::shared_ptr<const Device> device;
  Settings settings;
  std::vector<Promotion> promotions;
  std::size_t nextPromotion = 0;
  bool initialized = false;

  // Notifications due at the next step, in order.
  std::vector<std::function<void()>> outbox;
  struct Pending {
    // Only compared, never dereferenced, so it may outlive the ad it names.
    const void* ad = nullptr;
    std::string unit;
    float remaining = 0.0f;
    // Tells the ad its outcome; does nothing once the ad is gone.
    std::function<void(bool filled)> resolve;
  };
  std::vector<Pending> loads;

  // The ad on screen: kept alive until its card closes, so its closing is told.
  NodeHandle card;
  std::shared_ptr<FullScreenAd> showing;
  std::function<void()> raiseEarned;
  std::function<void()> raiseClosed;

  int loadsStarted = 0;
  int loadsFilled = 0;
  int loadsFailed = 0;
  int adsShown = 0;

  bool Reachable() const {
    return device == nullptr || device->GetReachability() != Device::Reachability::NotReachable;
  }
  bool IsTestUnit(const std::string& unit) const {
    return std::find(settings.testAdUnits.begin(), settings.testAdUnits.end(), unit) != settings.testAdUnits.end();
  }
  // Starting again replaces the ad's entry, so the list holds at most one per ad. The latency is
  // copied here, so a later change of the setting leaves this load alone.
  void StartLoad(const void* ad, std::string unit, std::function<void(bool)> resolve) {
    CancelLoad(ad);
    ++loadsStarted;
    loads.push_back({ad, std::move(unit), settings.loadLatency, std::move(resolve)});
  }
  void CancelLoad(const void* ad) {
    std::erase_if(loads, [ad](const Pending& p) { return p.ad == ad; });
  }
  // Whether a load ending now is filled.
  bool Fills(const std::string& unit) {
    const bool filled = Reachable() && settings.fill && !unit.empty();
    ++(filled ? loadsFilled : loadsFailed);
    return filled;
  }
  // Cards and banners share this turn. The counter runs on while the index wraps: with three
  // promotions and a counter of 4, index 1 is served and the counter becomes 5. With none, the
  // index is -1 and the promotion a default one.
  Promotion TakePromotion(int& index) {
    if (promotions.empty()) {
      index = -1;
      return {};
    }
    index = static_cast<int>(nextPromotion % promotions.size());
    ++nextPromotion;
    return promotions[static_cast<std::size_t>(index)];
  }
  Node* Card() const { return card.Get(); }
  void TakeCardOff() {
    if (Node* node = card.Get()) {
      // The destroy is carried out later in the frame, so the node is switched off first and the
      // handle cleared, which frees the screen at once.
      node->SetActive(false);
      Destroy(node);
    }
    card = NodeHandle();
  }
  bool Close() {
    Node* node = card.Get();
    auto* view = node != nullptr ? node->GetComponent<AdCard>() : nullptr;
    if (view == nullptr || !view->IsClosable()) return false;
    TakeCardOff();
    // Queued rather than called, so the handler runs in the next Advance and not inside the
    // button's press. Dropping raiseEarned as well means no reward can follow the close.
    if (raiseClosed) outbox.push_back(std::move(raiseClosed));
    raiseClosed = nullptr;
    raiseEarned = nullptr;
    showing.reset();
    return true;
  }
};

namespace {

// Calls the handler of a still living ad object; a copy, in case the handler changes it.
template <class Ad>
std::function<void()> Raiser(const std::weak_ptr<Ad>& ad, std::function<void()> Ad::*handler) {
  // Holding the ad weakly keeps a queued notification from extending its life. The handler is
  // looked up when the notification is raised, not when it is queued.
  return [ad, handler] {
    if (auto alive = ad.lock()) {
      const std::function<void()> h = (*alive).*handler;
      if (h) h();
    }
  };
}

// Objects must be owned by a shared_ptr, since Load and Show take references to themselves from
// it. Load clears loaded_, a filled outcome sets it, Show uses it up, and Destroy ends the object
// for good.
template <class Base>
class LocalFullScreenAd final : public Base, public std::enable_shared_from_this<LocalFullScreenAd<Base>> {
 public:
  LocalFullScreenAd(std::weak_ptr<LocalAdNetwork::Core> core, std::string unit, LocalAdNetwork::Kind kind)
      : core_(std::move(core)), unit_(std::move(unit)), kind_(kind) {}

  const std::string& GetAdUnitId() const override { return unit_; }
  bool IsLoaded() const override { return loaded_.load(); }

  void Load(const AdRequest& /*request*/) override {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    loaded_ = false;
    const std::weak_ptr<LocalFullScreenAd> self = this->weak_from_this();
    core->StartLoad(this, unit_, [self](bool filled) {
      auto ad = self.lock();
      if (!ad || ad->destroyed_) return;
      // Set before the handler is raised, so that onAdLoaded can call Show directly.
      ad->loaded_ = filled;
      Raiser(std::weak_ptr<FullScreenAd>(ad), filled ? &FullScreenAd::onAdLoaded : &FullScreenAd::onAdFailedToLoad)();
    });
  }

  void Show() override {
    auto core = core_.lock();
    // The refusals come before anything is changed, so an ad that finds another card on screen
    // stays loaded and can be shown later.
    if (!core || destroyed_ || !loaded_ || core->Card() != nullptr || core->scenes == nullptr) return;
    loaded_ = false;
    AdCard::Setup setup;
    setup.kind = kind_;
    setup.adUnitId = unit_;
    setup.test = core->IsTestUnit(unit_);
    setup.length = kind_ == LocalAdNetwork::Kind::Rewarded ? core->settings.rewardedSeconds
                                                           : core->settings.interstitialCloseSeconds;
    setup.promotion = core->TakePromotion(setup.promotionIndex);
    const std::shared_ptr<UiSystem> ui = core->ui.lock();
    AdCard& card = AdCard::Build(core->scenes->GetPersistentScene(), ui.get(), setup);
    const std::weak_ptr<LocalAdNetwork::Core> weakCore = core_;
    card.onClose = [weakCore] {
      if (auto c = weakCore.lock()) c->Close();
    };
    core->card = card.GetNode().GetHandle();
    ++core->adsShown;

    const std::shared_ptr<LocalFullScreenAd> self = this->shared_from_this();
    const std::weak_ptr<FullScreenAd> weak = self;
    core->showing = self;
    // Kept back until Close queues it, whereas the opening is queued in this call. The outbox
    // keeps its order, so onAdOpening still comes first if the card closes before the next step.
    core->raiseClosed = Raiser(weak, &FullScreenAd::onAdClosed);
    // InterstitialAd has no onUserEarnedReward, so this has to be left out at compile time; a
    // plain `if` would not build.
    if constexpr (std::is_same_v<Base, RewardedAd>) {
      core->raiseEarned = Raiser(std::weak_ptr<RewardedAd>(self), &RewardedAd::onUserEarnedReward);
    }
    core->outbox.push_back(Raiser(weak, &FullScreenAd::onAdOpening));
  }

  void Destroy() override {
    destroyed_ = true;
    loaded_ = false;
    auto core = core_.lock();
    if (!core) return;
    core->CancelLoad(this);
    // Another ad's card must stay up, hence the test. The raisers are cleared without being
    // queued, so this removal raises no onAdClosed.
    if (core->showing.get() == this) {
      core->TakeCardOff();
      core->raiseClosed = nullptr;
      core->raiseEarned = nullptr;
      // May release the last reference to this object, so it has to stay the final step.
      core->showing.reset();
    }
  }

 private:
  std::weak_ptr<LocalAdNetwork::Core> core_;
  std::string unit_;
  LocalAdNetwork::Kind kind_;
  // Read by the game's thread, written by the service's.
  std::atomic<bool> loaded_{false};
  bool destroyed_ = false;
};

// Unlike a full-screen ad, a banner keeps loaded_ after Show and during a reload, so it can be
// hidden and shown again. The strip is built at the first Show and reused while its node exists,
// keeping its promotion.
class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  LocalBanner(std::weak_ptr<LocalAdNetwork::Core> core, std::string unit)
      : core_(std::move(core)), unit_(std::move(unit)) {}
  ~LocalBanner() override {
    if (Node* node = strip_.Get()) Dy(node);
  }

  const std::string& GetAdUnitId() const override { return unit_; }
  bool IsLoaded() const override { return loaded_.load(); }
  bool IsShown() const override { return strip_.Get() != nullptr && strip_->IsActiveSelf(); }

  void Load(const AdRequest& /*request*/) override {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    const std::weak_ptr<LocalBanner> self = weak_from_this();
    core->StartLoad(this, unit_, [self](bool filled) {
      auto banner = self.lock();
      if (!banner || banner->destroyed_) return;
      banner->loaded_ = filled;
      Raiser(std::weak_ptr<BannerView>(banner), filled ? &BannerView::onAdLoaded : &BannerView::onAdFailedToLoad)();
    });
  }

  void Show() override {
    auto core = core_.lock();
    if (!core || destroyed_ || !loaded_ || core->scenes == nullptr) return;
    if (strip_.Get() == nullptr) {
      int index = -1;
      const LocalAdNetwork::Promotion promotion = core->TakePromotion(index);
      const std::shared_ptr<UiSystem> ui = core->ui.lock();
      strip_ =
          BuildAdBanner(core->scenes->GetPersistentScene(), ui.get(), promotion, core->IsTestUnit(unit_)).GetHandle();
    }
    strip_->SetActive(true);
  }

  void Hide() override {
    if (Node* node = strip_.Get()) node->SetActive(false);
  }

  void Destroy() override {
    destroyed_ = true;
    loaded_ = false;
    if (auto core = core_.lock()) core->CancelLoad(this);
    if (Node* node = strip_.Get()) Dy(node);
    strip_ = NodeHandle();
  }

 private:
  // The class's own Destroy hides the free function of that name, hence the qualified call.
  static void Dy(Node* node) {
    node->SetActive(false);
    dy::Destroy(node);
  }
  std::weak_ptr<LocalAdNetwork::Core> core_;
  std::string unit_;
  std::atomic<bool> loaded_{false};
  bool destroyed_ = false;
  NodeHandle strip_;
};

}  // namespace

// ---- The network -------------------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(SceneManager& scenes, std::shared_ptr<UiSystem> ui, std::shared_ptr<const Device> device,
                               Settings settings)
    : core_(std::make_shared<Core>()) {
  // Held by plain pointer, so the scene manager must outlive the network. The UI system is held
  // weakly and looked up when a card or strip is built; the device is kept alive.
  core_->scenes = &scenes;
  core_->ui = ui;
  core_->device = std::move(device);
  core_->settings = std::move(settings);
}

LocalAdNetwork::~LocalAdNetwork() = default;

// The fields are read at different moments: loadLatency when a load starts, fill when it ends, the
// two lengths when a card is built. Turning fill off therefore also fails loads already in flight.
LocalAdNetwork::Settings& LocalAdNetwork::GetSettings() { return core_->settings; }
const LocalAdNetwork::Settings& LocalAdNetwork::GetSettings() const { return core_->settings; }
void LocalAdNetwork::SetPromotions(std::vector<Promotion> promotions) { core_->promotions = std::move(promotions); }
bool LocalAdNetwork::IsReachable() const { return core_->Reachable(); }
Node* LocalAdNetwork::GetCard() const { return core_->Card(); }
bool LocalAdNetwork::CloseCard() { return core_->Close(); }

void LocalAdNetwork::Initialize(std::function<void()> onInitialized) {
  core_->initialized = true;
  if (onInitialized) core_->outbox.push_back(std::move(onInitialized));
}

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
  return std::make_shared<LocalFullScreenAd<RewardedAd>>(core_, adUnitId, Kind::Rewarded);
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitialAd(const std::string& adUnitId) {
  return std::make_shared<LocalFullScreenAd<InterstitialAd>>(core_, adUnitId, Kind::Interstitial);
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize /*size*/,
                                                             AdPosition /*position*/) {
  // Every banner is a full-width strip at the bottom, the one size and place there is.
  return std::make_shared<LocalBanner>(core_, adUnitId);
}

void LocalAdNetwork::Advance(float realSeconds) {
  const std::shared_ptr<Core> core = core_;
  // What earlier calls caused, in their order. Handlers may call the network again: what they
  // cause waits for the next step.
  std::vector<std::function<void()>> due;
  due.swap(core->outbox);
  for (auto& raise : due) raise();

  const float dt = std::max(0.0f, realSeconds);
  // Ended loads are moved out before any is resolved, since a handler may start or cancel loads
  // and so change the list being walked. With a latency of 1 and steps of 0.4, the remaining time
  // goes 0.6, 0.2, -0.2 and the load ends in the third step.
  std::vector<Core::Pending> ended;
  for (auto it = core->loads.begin(); it != core->loads.end();) {
    it->remaining -= dt;
    if (it->remaining <= 0.0f) {
      ended.push_back(std::move(*it));
      it = core->loads.erase(it);
    } else {
      ++it;
    }
  }
  // The outcome is decided when the load ends: the network may have gone in the meantime.
  for (auto& load : ended) load.resolve(core->Fills(load.unit));

  if (Node* node = core->Card()) {
    // The card's Advance stands before the test of raiseEarned because it has to run for
    // interstitials too, which have no reward to raise.
    if (auto* card = node->GetComponent<AdCard>(); card != nullptr && card->Advance(dt) && core->raiseEarned) {
      // A copy, because the handler may destroy the ad and so clear the member during the call.
      const auto raise = core->raiseEarned;
      raise();
    }
  }
}

void LocalAdNetwork::Dump(nlohmann::json& out) const {
  const Core& c = *core_;
  out["service"] = "local";
  out["initialized"] = c.initialized;
  out["reachable"] = c.Reachable();
  out["fill"] = c.settings.fill;
  out["loadLatency"] = c.settings.loadLatency;
  out["rewardedSeconds"] = c.settings.rewardedSeconds;
  out["interstitialCloseSeconds"] = c.settings.interstitialCloseSeconds;
  out["loadsStarted"] = c.loadsStarted;
  out["loadsFilled"] = c.loadsFilled;
  out["loadsFailed"] = c.loadsFailed;
  // Outside a step, the started loads that are neither filled, failed nor pending were cancelled
  // by a reload or Destroy: 5 started, 2 filled, 1 failed and 1 pending leave 1 cancelled.
  out["loadsPending"] = c.loads.size();
  out["adsShown"] = c.adsShown;
  const Node* card = c.Card();
  const auto* view = card != nullptr ? card->GetComponent<AdCard>() : nullptr;
  out["card"] = view != nullptr ? nlohmann::json(KindName(view->GetSetup().kind)) : nlohmann::json(nullptr);
}

}  // namespace dy
