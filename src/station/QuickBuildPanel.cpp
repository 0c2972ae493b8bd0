/*
 * Shows one building's card and ties its buy button to the caller's purchase. Open fills the card,
 * starts a short guard and binds the button; Follow and RefreshButton later reread the same record
 * to keep the card current. Close respects the guard held in isOpenFast, while Hide clears it
 * first.
 */
#include "station/QuickBuildPanel.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "platform/app/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "station/BuildItemView.h"

namespace dy {
namespace {

// How long after opening the panel ignores requests to close it.
constexpr float kOpenGuardSeconds = 0.2f;
constexpr const char* kOpenGuardId = "BuildingsManager.FastBuildGuard";

}  // namespace

void QuickBuildPanel::Open(Component& owner, BuildInfo& record, std::function<void()> buy) {
  Node* panel = fastBuild.Get();
  if (panel == nullptr) return;

  PortOf<SoundPort>(owner.GetNode()).GetCheck2Sound();
  if (!panel->IsActiveSelf()) panel->SetActive(true);

  // The guard's timer is a tween of the owner's node toward the scale it already has. A reopening
  // restarts it, so an earlier opening's timer cannot end the new guard early.
  const Ref<Component> station(&owner);
  if (App* app = owner.GetApp(); app != nullptr && app->tweens != nullptr) {
    app->tweens->Kill(kOpenGuardId);
    // Set only when there is a tween to clear it again. Without tweens a raised flag would make
    // Close ignore every request until a purchase or Hide lowered it.
    isOpenFast = true;
    app->tweens->Scale(owner.GetNode(), 1.0f, kOpenGuardSeconds).SetId(kOpenGuardId).OnComplete([station, this] {
      if (station) isOpenFast = false;
    });
  }

  // The record is pointed to, not copied, and stays set after closing, so it must outlive the
  // panel's use of it.
  fastBuildInfo = &record;
  BuildItemView::Fill(*panel, "Item/", record, owner.GetApp());

  Button* button = fastBuildBtn.Get();
  if (button == nullptr) return;
  button->interactable = record.status == BuildStatus::Upgrade;
  // A card opened earlier for another building must not leave its purchase on the button.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([station, this, buy = std::move(buy)] {
    Component* owner = station.Get();
    if (owner == nullptr) return;
    // A purchase within the first 0.2 seconds would otherwise find the guard up, and Close would
    // leave the card open.
    isOpenFast = false;
    Close(*owner);
    if (buy) buy();
  });
}

void QuickBuildPanel::Close(Component& owner) {
  if (isOpenFast) return;
  PortOf<SoundPort>(owner.GetNode()).GetCheckSound();
  if (Node* panel = fastBuild.Get()) panel->SetActive(false);
}

void QuickBuildPanel::Follow(const App* app) {
  Node* panel = fastBuild.Get();
  if (panel == nullptr || !panel->IsActiveSelf() || fastBuildInfo == nullptr) return;
  const BuildStatus status = fastBuildInfo->status;
  // Poor still has a next level to show, just not the money for it. With other statuses the card
  // goes away.
  if (status == BuildStatus::Upgrade || status == BuildStatus::Poor) {
    BuildItemView::FillLevel(*panel, "Item/", *fastBuildInfo);
    return;
  }
  Hide(app);
}

void QuickBuildPanel::Hide(const App* app) {
  if (app != nullptr && app->tweens != nullptr) app->tweens->Kill(kOpenGuardId);
  isOpenFast = false;
  if (Node* panel = fastBuild.Get()) panel->SetActive(false);
}

void QuickBuildPanel::RefreshButton() {
  if (Button* button = fastBuildBtn.Get()) {
    button->interactable = fastBuildInfo != nullptr && fastBuildInfo->status == BuildStatus::Upgrade;
  }
}

void QuickBuildPanel::Dump(nlohmann::json& out) const {
  const Node* panel = fastBuild.Get();
  out["fastBuildOpen"] = panel != nullptr && panel->IsActiveSelf();
  out["fastBuildFor"] = fastBuildInfo != nullptr ? fastBuildInfo->id : std::string();
  out["fastBuildPressable"] = fastBuildBtn ? fastBuildBtn->interactable : false;
}

}  // namespace dy
