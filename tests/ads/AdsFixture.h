#pragma once

// The ad facade and its adapter over the local ad network, in an app with a "Main" scene (with
// a fake sound port and a listener feature) and a "Loading" scene. The network loads in 0.5 s of
// real time; its rewarded ads earn their reward after 3 s, its interstitials can be closed after 2.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdMobManager.h"
#include "ads/AdsManager.h"
#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/routine/Routines.h"
#include "platform/scene/Scene.h"

namespace dy::testing {

inline constexpr float kAdFrame = 1.0f / 60.0f;

class CountingSound : public SoundPort {
 public:
  void GetBackground() override { ++resumed; }
  void StopBackground() override { ++stopped; }
  int resumed = 0;
  int stopped = 0;
};

// A feature of the main scene: it listens to both events from its start and, unless told not
// to, stops listening when destroyed, as every feature must. What it hears goes into `heard`,
// marked with the number of the main scene it belongs to ("2 refresh 1", "1 finish Drift").
class AdListener : public Behaviour<AdListener> {
 public:
  std::string TypeName() const override { return "AdListener"; }
  bool WantsUpdate() const override { return false; }
  void Start() override {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) return;
    startedWith = ads->RewardIsLoaded();
    std::vector<std::string>* log = heard;
    const std::string mark = std::to_string(generation) + " ";
    ads->OnRefreshAdBtn.Add(*this,
                            [log, mark](bool loaded) { log->push_back(mark + "refresh " + (loaded ? "1" : "0")); });
    ads->OnRewardAdFinish.Add(
        *this, [log, mark](ShowAdType type) { log->push_back(mark + "finish " + ShowAdTypeName(type)); });
  }
  void OnDestroy() override {
    if (!removeOnDestroy) return;
    if (AdsManager* ads = AdsManager::Instance()) {
      ads->OnRefreshAdBtn.Remove(*this);
      ads->OnRewardAdFinish.Remove(*this);
    }
  }
  std::vector<std::string>* heard = nullptr;
  int generation = 0;
  bool removeOnDestroy = true;
  bool startedWith = false;
};

// Something that owns handlers and nothing else.
class HandlerOwner : public Behaviour<HandlerOwner> {
 public:
  bool WantsUpdate() const override { return false; }
};

class AdsWorld : public ::testing::Test {
 protected:
  AdsWorld() {
    LocalData::Reset();
    app.routines = std::make_shared<Routines>(&app.time);
    app.device = std::make_shared<Device>();
    app.scenes.Register("Loading", {});
    app.scenes.Register("Main", {[this](Scene& scene) {
                          scene.GetPorts().Bind<SoundPort>(sound);
                          Node& node = scene.CreateNode("Feature");
                          auto& listener = node.AddComponent<AdListener>();
                          listener.removeOnDestroy = listenersRemove;
                          listener.heard = &heard;
                          listener.generation = ++mainScenes;
                          if (copyFacade) {
                            // The copy a reloaded scene brings along.
                            scene.CreateNode("AdsManager").AddComponent<AdsManager>();
                          }
                        }});
  }
  ~AdsWorld() override {
    app.scenes.Clear();
    LocalData::Reset();
  }

  LocalAdNetwork& UseNetwork() {
    LocalAdSettings settings;
    settings.loadLatency = 0.5f;
    settings.rewardedSeconds = 3.0f;
    settings.interstitialCloseSeconds = 2.0f;
    network = std::make_shared<LocalAdNetwork>(app.scenes, nullptr, app.device, settings);
    app.ads = network;
    return *network;
  }

  // The facade on a surviving node with its adapter, as the main scene's composition makes it;
  // it starts (and sets the adapter up) at the next frame.
  AdsManager& MakeFacade(bool adIsRelease = true, bool isNotAd = true) {
    Node& node = app.scenes.GetActiveScene().CreateNode("AdsManager");
    node.SetActive(false);
    app.scenes.MarkSurvive(node);
    auto& ads = node.AddComponent<AdsManager>();
    auto& adapter = node.CreateChild("AdMob").AddComponent<AdMobManager>();
    ads.adMob = &adapter;
    ads.adIsRelease = adIsRelease;
    ads.isNotAd = isNotAd;
    adapter.ads = &ads;
    adapter.rewardedUnits = {"rewarded-release", "rewarded-test"};
    adapter.interstitialUnits = {"interstitial-release", "interstitial-test"};
    adapter.bannerTestUnit = "banner-test";
    node.SetActive(true);
    facade = &ads;
    adMob = &adapter;
    return ads;
  }

  void LoadScene(const std::string& name) {
    app.scenes.LoadScene(name);
    app.Tick(kAdFrame);
    app.Tick(kAdFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Tick(kAdFrame);
  }
  void Run(float seconds) { Frames(static_cast<int>(seconds / kAdFrame + 0.5f)); }
  // Runs until the condition holds, at most `limit` seconds; false when it never did.
  template <class F>
  bool RunUntil(F condition, float limit = 10.0f) {
    for (float t = 0.0f; t < limit; t += kAdFrame) {
      if (condition()) return true;
      app.Tick(kAdFrame);
    }
    return condition();
  }
  AdListener* Listener() {
    Node* node = app.scenes.GetActiveScene().Find("Feature");
    return node != nullptr ? node->GetComponent<AdListener>() : nullptr;
  }
  float TimeScale() const { return app.time.GetTimeScale(); }

  App app;
  CountingSound sound;
  bool listenersRemove = true;
  bool copyFacade = false;
  int mainScenes = 0;
  std::vector<std::string> heard;
  std::shared_ptr<LocalAdNetwork> network;
  AdsManager* facade = nullptr;
  AdMobManager* adMob = nullptr;
};

}  // namespace dy::testing
