/*
 * Runs the boot scene's hand-over to "Main": Start reads the saved state, then starts a coroutine
 * that holds the new scene back, launches the fly-in tweens and polls the load once a frame. Two
 * conditions are joined in that poll: the last tween raises isSwitchScene_, and the load must have
 * reached the hold point. BeginSwitch then lowers both flags, so the polling that goes on until
 * the load is done neither switches twice nor moves the bar again.
 */
#include "core/LoadingManager.h"

#include <nlohmann/json.hpp>

#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/device/Device.h"
#include "platform/device/PublisherKit.h"
#include "platform/routine/Routines.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dy {
namespace {

constexpr float kFlightSeconds = 1.0f;
constexpr float kSettleSeconds = 0.25f;
constexpr float kHoldPoint = 0.9f;

// A node outside the cloned tree is not in the map, and its handle is kept as it is.
NodeHandle Remap(const NodeHandle& handle, const CloneMap& map) {
  const auto it = map.find(handle.Get());
  return it == map.end() ? handle : it->second->GetHandle();
}

}  // namespace

void LoadingManager::OnCloned(const CloneMap& map) {
  ring = Remap(ring, map);
  satellite = Remap(satellite, map);
  redHeadConnector = Remap(redHeadConnector, map);
  solarSatellite = Remap(solarSatellite, map);
  if (Image* image = progress.Get()) {
    const auto it = map.find(&image->GetNode());
    if (it != map.end()) progress = it->second->GetComponent<Image>();
  }
}

void LoadingManager::Awake() {
  if (App* app = GetApp(); app != nullptr && app->publisher) app->publisher->Setup();
}

void LoadingManager::Start() {
  LocalData::GameInit();
  App& app = RequireApp();
  if (app.device) {
    app.device->SetSleepTimeout(Device::kNeverSleep);
    app.device->SetRunInBackground(true);
  }
  if (app.routines) app.routines->Start(*this, LoadLevel());
}

Routine LoadingManager::LoadLevel() {
  co_await WaitForEndOfFrame{};
  App& app = RequireApp();
  operation_ = app.scenes.LoadSceneAsync("Main");
  // Keeps "Main" from taking over while the pieces are still flying; BeginSwitch lifts this.
  operation_->allowSceneActivation = false;
  isSwitchScene_ = false;
  isSetProgress_ = true;
  FlyIn(ring, {-171.0f, -36.4f}, 0.0f, false);
  FlyIn(satellite, {223.0f, 61.9f}, 0.2f, false);
  FlyIn(redHeadConnector, {-151.8f, 70.0f}, 0.4f, false);
  // With a delay of 0.6 and a flight of 1 second this piece lands at about 1.6 seconds, after the
  // others at 1.0, 1.2 and 1.4, so it must be the one marked last.
  FlyIn(solarSatellite, {160.0f, -76.9f}, 0.6f, true);
  while (true) {
    if (operation_->IsDone()) co_return;
    if (isSetProgress_ && progress) progress->SetFillAmount(operation_->GetProgress());
    if (operation_->GetProgress() >= kHoldPoint && isSwitchScene_) BeginSwitch();
    co_await WaitForNextFrame{};
  }
}

void LoadingManager::FlyIn(NodeHandle piece, glm::vec2 target, float delay, bool last) {
  Node* node = piece.Get();
  auto* rect = node ? node->GetComponent<RectTransform>() : nullptr;
  Tweens* tweens = RequireApp().tweens.get();
  if (rect == nullptr || tweens == nullptr) {
    // A last piece that cannot fly still has to raise the flag, or LoadLevel would never begin the
    // switch.
    if (last) isSwitchScene_ = true;
    return;
  }
  Ref<RectTransform> link(rect);
  auto tween = tweens->To<glm::vec2>(
      *node, [link] { return link ? link->GetAnchoredPosition() : glm::vec2(0.0f); },
      [link](glm::vec2 v) {
        if (link) link->SetAnchoredPosition(v);
      },
      target, kFlightSeconds);
  tween.SetDelay(delay);
  if (last) tween.OnComplete([this] { isSwitchScene_ = true; });
}

void LoadingManager::BeginSwitch() {
  isSwitchScene_ = false;
  isSetProgress_ = false;
  ++switches_;
  if (progress) progress->SetFillAmount(1.0f);
  // The callback shares ownership of the load and does not capture this component, so it needs
  // nothing from it when the tween completes.
  std::shared_ptr<AsyncLoad> operation = operation_;
  auto allow = [operation] { operation->allowSceneActivation = true; };
  Tweens* tweens = RequireApp().tweens.get();
  if (tweens == nullptr) {
    allow();
    return;
  }
  tweens->Scale(GetNode(), 1.0f, kSettleSeconds).OnComplete(allow);
}

void LoadingManager::Dump(nlohmann::json& out) const {
  out["progress"] = operation_ ? operation_->GetProgress() : 0.0f;
  out["isSwitchScene"] = isSwitchScene_;
  out["isSetProgress"] = isSetProgress_;
  out["switches"] = switches_;
}

}  // namespace dy
