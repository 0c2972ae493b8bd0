// The station's numbers: the income multiplier, the integrity shown on the list, the level
// progress, and the sail once every building is complete.
#include <limits>

#include <fmt/format.h>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "station/BuildingsManager.h"
#include "station/StationPorts.h"
#include "station/UiBuildItem.h"

namespace dy {
namespace {

// Below this percentage the integrity bar turns to its warning sprite.
constexpr int kLowIntegrityPercent = 31;
constexpr float kSailPulseScale = 1.1f;
constexpr float kSailPulseSeconds = 0.6f;

std::shared_ptr<const Sprite> SpriteAt(const std::vector<std::shared_ptr<const Sprite>>& sprites, std::size_t index) {
  return index < sprites.size() ? sprites[index] : nullptr;
}

}  // namespace

void BuildingsManager::InitGameMultiplier() {
  float multiplier = 1.0f;
  for (const BuildInfo& info : buildData.levelBuildData) {
    multiplier += static_cast<float>(IncomePoints(info, info.curLevel)) / 100.0f;
  }
  LocalData::multiplier = multiplier;
}

void BuildingsManager::RefreshBuildIntegrity() {
  for (const UiBuildItem* item : buildItems) {
    if (item == nullptr || item->buildInfo == nullptr || item->buildInfo->status != BuildStatus::Done) continue;
    const BuildInfo& info = *item->buildInfo;
    // A building without health points reads as worn out rather than dividing by zero.
    const float p = info.maxHealth > 0 ? static_cast<float>(info.curHealth) / static_cast<float>(info.maxHealth) : 0.0f;
    const float scaled = p * 100.0f;
    const int percent = static_cast<int>(scaled);
    const Node& row = item->GetNode();
    if (Node* num = row.Find("Done/Progress/Num")) {
      if (auto* text = num->GetComponent<Text>()) text->SetText(std::to_string(percent) + "%");
    }
    if (Node* active = row.Find("Done/Progress/Active")) {
      if (auto* image = active->GetComponent<Image>()) {
        image->SetSprite(SpriteAt(integrityImages, percent < kLowIntegrityPercent ? 1 : 0));
        image->SetFillAmount(p);
      }
    }
  }
}

void BuildingsManager::RefreshLevelProgress(bool isInit) {
  if (!isInit && curLevelUnlockBuild < std::numeric_limits<int>::max()) curLevelUnlockBuild += 1;
  float fill = 1.0f;
  std::string text = "100%";
  if (curLevelUnlockBuild < curLevelMaxBuild) {
    fill = static_cast<float>(curLevelUnlockBuild) / static_cast<float>(curLevelMaxBuild);
    text = fmt::format("{:.2f}%", fill * 100.0f);
  }
  if (levelProgress) levelProgress->SetFillAmount(fill);
  if (levelProgressText) levelProgressText->SetText(std::move(text));
}

void BuildingsManager::BuildDone() {
  curBuildNum -= 1;
  if (curBuildNum <= 0) GetSpaceStationIsSail();
  SetSpaceStationCenter();
  RefreshLevelProgress(false);
}

void BuildingsManager::GetSpaceStationIsSail() {
  if (isLastLevel) return;
  for (const BuildInfo& info : buildData.levelBuildData) {
    if (info.status != BuildStatus::Done) return;
  }
  if (Node* marker = nextLevel.Get()) marker->SetActive(true);
  Button* button = sailBtn.Get();
  if (button == nullptr) return;
  Node& node = button->GetNode();
  node.SetActive(true);
  // Shown once per level, but a second call must not stack pulses or bind a second sail.
  App* app = GetApp();
  if (app != nullptr && app->tweens) {
    app->tweens->Kill(node);
    app->tweens->Scale(node, kSailPulseScale, kSailPulseSeconds).SetLoops(-1, LoopType::Yoyo);
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { SpaceStationSail(); });
}

void BuildingsManager::SpaceStationSail() {
  if (Node* marker = nextLevel.Get()) {
    PortOf<FleetPort>(GetNode()).SetAllSpaceshipSail(*marker);
  }
  if (Button* button = sailBtn.Get()) button->GetNode().SetActive(false);
  // Nothing is left to buy on a level that is sailing away.
  HideFastBuild();
}

}  // namespace dy
