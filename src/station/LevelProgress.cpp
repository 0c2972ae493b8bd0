/*
 * Keeps the station's build count and shows it as a bar, a percentage and, at the end, a way
 * onward. Count sets up the totals from the level's data, Refresh then moves them on by one per
 * completed construction and redraws, and OfferSail opens the sail button. The widgets are
 * optional: a missing one is skipped while the counters go on.
 */
#include "station/LevelProgress.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/MoneyLedger.h"
#include "platform/app/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace dy {
namespace {

constexpr float kSailPulseScale = 1.1f;
constexpr float kSailPulseSeconds = 0.6f;

}  // namespace

// Adds to the counters rather than setting them, so a second call for the same station counts it
// twice.
void LevelProgress::Count(const BuildData& station) {
  // Wide, then held to 32 bits: the data says how many levels there are, and no sum of them may wrap.
  std::int64_t maxBuild = curLevelMaxBuild;
  std::int64_t unlockBuild = curLevelUnlockBuild;
  for (const BuildInfo& info : station.levelBuildData) {
    maxBuild += info.maxLevel;
    unlockBuild += info.curLevel;
  }
  const auto held = [](std::int64_t n) {
    return static_cast<int>(
        std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  curLevelMaxBuild = held(maxBuild);
  curLevelUnlockBuild = held(unlockBuild);
}

void LevelProgress::Refresh(bool isInit) {
  // The first drawing passes true and leaves the count alone. At the largest int the count stays
  // put, as one more would overflow.
  if (!isInit && curLevelUnlockBuild < std::numeric_limits<int>::max()) curLevelUnlockBuild += 1;
  float fill = 1.0f;
  std::string text = "100%";
  // With 3 of 8 levels the bar gets 0.375 and the text "37.50%". A station of 0 levels fails this
  // test and shows as full, which also keeps the division away from zero.
  if (curLevelUnlockBuild < curLevelMaxBuild) {
    fill = static_cast<float>(curLevelUnlockBuild) / static_cast<float>(curLevelMaxBuild);
    text = fmt::format("{:.2f}%", fill * 100.0f);
  }
  MoneyLedger::NoteProgress(fill, isLastLevel);
  if (levelProgress) levelProgress->SetFillAmount(fill);
  if (levelProgressText) levelProgressText->SetText(std::move(text));
}

void LevelProgress::OfferSail(const BuildData& station, App* app, std::function<void()> sail) {
  if (isLastLevel) return;
  // Only the statuses decide here; curBuildNum is not consulted. One building short of Done leaves
  // the marker and the button as they are.
  for (const BuildInfo& info : station.levelBuildData) {
    if (info.status != BuildStatus::Done) return;
  }
  if (Node* marker = nextLevel.Get()) marker->SetActive(true);
  Button* button = sailBtn.Get();
  if (button == nullptr) return;
  Node& node = button->GetNode();
  node.SetActive(true);
  // Shown once per level, but a second call must not stack pulses or bind a second sail.
  if (app != nullptr && app->tweens) {
    app->tweens->Kill(node);
    app->tweens->Scale(node, kSailPulseScale, kSailPulseSeconds).SetLoops(-1, LoopType::Yoyo);
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(sail));
}

void LevelProgress::HideSailButton() {
  if (Button* button = sailBtn.Get()) button->GetNode().SetActive(false);
}

void LevelProgress::Dump(nlohmann::json& out) const {
  out["isLastLevel"] = isLastLevel;
  out["curBuildNum"] = curBuildNum;
  out["curLevelUnlockBuild"] = curLevelUnlockBuild;
  out["curLevelMaxBuild"] = curLevelMaxBuild;
  out["levelProgress"] = levelProgressText ? levelProgressText->GetText() : std::string();
  out["levelProgressFill"] = levelProgress ? levelProgress->GetFillAmount() : 0.0f;
  out["sailShown"] = sailBtn && sailBtn->GetNode().IsActiveSelf();
  const Node* marker = nextLevel.Get();
  out["nextLevelShown"] = marker != nullptr && marker->IsActiveSelf();
}

}  // namespace dy
