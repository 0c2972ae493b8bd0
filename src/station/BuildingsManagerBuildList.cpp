// The build list and the purchase: one row per building, kept sorted so that what can be bought
// now stands on top, and the purchase that both the rows and the quick-build panel lead into.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/SaveAction.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "station/BaseUtils.h"
#include "station/BuildController.h"
#include "station/BuildItemView.h"
#include "station/BuildingsManager.h"
#include "station/StationPorts.h"
#include "station/UiBuildItem.h"

namespace dy {
namespace {

bool CanBeBought(BuildStatus status) { return status == BuildStatus::Upgrade || status == BuildStatus::Poor; }

const BuildInfo* FindRecord(const BuildData& data, const std::string& id) {
  for (const BuildInfo& info : data.levelBuildData) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

// The condition the building's next level waits for; null when it has none (fully built, or a
// condition list shorter than the levels).
const BuildUnlockCondition* NextCondition(const BuildInfo& info) {
  if (info.curLevel < 0 || static_cast<size_t>(info.curLevel) >= info.unlockCondition.size()) return nullptr;
  return &info.unlockCondition[static_cast<size_t>(info.curLevel)];
}

// The row's look for its building's status: background, buy button, lock group, done group.
void ShowStatus(Node& row, const BuildInfo& info, const std::vector<std::shared_ptr<const Sprite>>& backgrounds,
                const App* app) {
  const bool buyable = CanBeBought(info.status);
  const size_t background = buyable ? 0 : 1;
  if (background < backgrounds.size()) BuildItemView::SetSprite(row, "", backgrounds[background]);

  BuildItemView::SetShown(row, "BuildBtn", buyable);
  if (Node* button = row.Find("BuildBtn")) {
    if (auto* selectable = button->GetComponent<Button>())
      selectable->interactable = info.status == BuildStatus::Upgrade;
  }
  BuildItemView::SetShown(row, "UnlockCondition", info.status == BuildStatus::Lock);
  BuildItemView::SetShown(row, "Done", info.status == BuildStatus::Done);

  if (info.status != BuildStatus::Lock) return;
  const BuildUnlockCondition* condition = NextCondition(info);
  if (condition == nullptr) return;
  if (auto icon = BuildItemView::Icon(row, app, condition->buildType)) {
    BuildItemView::SetSprite(row, "UnlockCondition/Icon", std::move(icon));
  }
  BuildItemView::SetText(row, "UnlockCondition/Level", std::to_string(condition->unlockLevel));
}

}  // namespace

void BuildingsManager::CreateBuildItems() {
  Node* content = buildContent.Get();
  Scene* scene = GetNode().GetScene();
  if (content != nullptr && buildItemTemplate != nullptr && scene != nullptr) {
    const Ref<BuildingsManager> self(this);
    for (BuildInfo& info : buildData.levelBuildData) {
      Node& row = scene->Instantiate(*buildItemTemplate, content, false);
      auto* item = row.GetComponent<UiBuildItem>();
      if (item == nullptr) item = &row.AddComponent<UiBuildItem>();
      item->buildInfo = &info;
      buildItems.push_back(item);
      BuildItemView::Fill(row, "", info, GetApp());
      if (Node* button = row.Find("BuildBtn")) {
        if (auto* buy = button->GetComponent<Button>()) {
          BuildInfo* record = &info;
          buy->onClick.AddListener([self, record] {
            if (BuildingsManager* manager = self.Get()) manager->BuildBtnAddListener(*record);
          });
        }
      }
    }
  }
  // The level's size counts every building, whether or not the list could be shown.
  // Wide, then held to 32 bits: the data says how many levels there are, and no sum of them may wrap.
  std::int64_t maxBuild = curLevelMaxBuild;
  std::int64_t unlockBuild = curLevelUnlockBuild;
  for (const BuildInfo& info : buildData.levelBuildData) {
    maxBuild += info.maxLevel;
    unlockBuild += info.curLevel;
  }
  const auto held = [](std::int64_t n) {
    return static_cast<int>(
        std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  curLevelMaxBuild = held(maxBuild);
  curLevelUnlockBuild = held(unlockBuild);
  RefreshAllBuildItem();
  RefreshLevelProgress(true);
}

void BuildingsManager::RefreshAllBuildItem() {
  for (BuildInfo& info : buildData.levelBuildData) ApplyAffordability(info, LocalData::money);
  const App* app = GetApp();
  for (UiBuildItem* item : buildItems) {
    if (item->buildInfo != nullptr) ShowStatus(item->GetNode(), *item->buildInfo, itemBgImages, app);
  }
  if (Button* button = fastBuildBtn.Get()) {
    button->interactable = fastBuildInfo != nullptr && fastBuildInfo->status == BuildStatus::Upgrade;
  }
  RefreshAllBuildSort();
  RefreshBuildTipNum();
}

void BuildingsManager::RefreshAllBuildSort() {
  // Stable, so that rows of equal status keep the order they had: the list does not shuffle
  // under the player's finger when the balance changes.
  std::stable_sort(buildItems.begin(), buildItems.end(), [](const UiBuildItem* a, const UiBuildItem* b) {
    const auto status = [](const UiBuildItem* item) {
      return item->buildInfo != nullptr ? static_cast<int>(item->buildInfo->status) : std::numeric_limits<int>::max();
    };
    return status(a) < status(b);
  });
  for (size_t i = 0; i < buildItems.size(); ++i) buildItems[i]->GetNode().SetSiblingIndex(static_cast<int>(i));
}

void BuildingsManager::BuildBtnAddListener(BuildInfo& buildInfo) {
  // Only an enabled buy button leads here, and buttons are enabled for affordable buildings only.
  // A call that slips past that (a stale binding, a click on a level that is gone) must neither
  // read past the price list nor spend money the wallet does not hold.
  const int* price = NextPrice(buildInfo);
  if (buildInfo.status != BuildStatus::Upgrade || buildInfo.curLevel >= buildInfo.maxLevel || price == nullptr ||
      *price < 0 || LocalData::money < *price) {
    return;
  }
  const int cost = *price;
  // The money, the station record and the fleet record of a ship it brings out: one change.
  const SaveAction purchase(GetApp());

  PortOf<SoundPort>(GetNode()).GetCheckSound();
  curBuildNum += 1;
  LocalData::HandleMoney(-cost);
  PortOf<RewardPort>(GetNode()).SetMoneyText();
  buildInfo.curLevel += 1;

  if (buildInfo.curLevel >= buildInfo.maxLevel) {
    buildInfo.status = BuildStatus::Done;
  } else if (const BuildUnlockCondition* condition = NextCondition(buildInfo)) {
    if (const BuildInfo* other = FindRecord(buildData, condition->id)) {
      buildInfo.status =
          other->curLevel < condition->unlockLevel ? BuildStatus::Lock : Affordability(buildInfo, LocalData::money);
    }
  }

  if (BuildController* node = GetCurBuild(buildInfo.id)) {
    node->LevelBought();
    PortOf<FleetPort>(GetNode()).InsertGotoBuild(node->GetNode());
    node->RemoveCreateTip();
    // A converter level starts to work (and wreckage to come) when a ship has put it in place,
    // not now: until then it waits far out or rides the ship, where wreckage could not reach it.
    CreateBuildTip(*node);
    node->IsUnlockNewSpaceship();
  }

  RefreshBuildStatus(buildInfo);

  for (UiBuildItem* item : buildItems) {
    if (item->buildInfo == &buildInfo) BuildItemView::FillLevel(item->GetNode(), "", buildInfo);
  }
  RefreshOpenFastBuild();

  RefreshAllBuildItem();
  SaveBuildData();
  InitGameMultiplier();
  PortOf<MissionPort>(GetNode()).HandleMissionData(MissionType::Build, 1);
}

void BuildingsManager::RefreshBuildStatus(BuildInfo& buildInfo) {
  Node* model = buildList.Get();
  if (model == nullptr) return;
  for (const BuildUnlockCondition& condition : buildInfo.nextBuildUnlockCondition) {
    if (buildInfo.curLevel < condition.unlockLevel) continue;
    for (int i = 0; i < model->GetChildCount(); ++i) {
      auto* building = model->GetChild(i)->GetComponent<BuildController>();
      if (building == nullptr || building->Id() != condition.id) continue;
      const BuildInfo* record = building->GetBuildInfo() != nullptr
                                    ? building->GetBuildInfo()
                                    : BaseUtils::GetBuildDataInfo(&buildData, building->Id());
      if (record == nullptr || record->status != BuildStatus::Lock) continue;
      HandleBuildUpgradeStatus(*building);
      break;
    }
  }
}

void BuildingsManager::HandleBuildUpgradeStatus(BuildController& targetBuild) {
  BuildInfo* record = BaseUtils::GetBuildDataInfo(&buildData, targetBuild.Id());
  if (record == nullptr) return;
  record->status = Affordability(*record, LocalData::money);
  targetBuild.InitStatus(*record);
}

std::string BuildingsManager::BuildIncomeDescription(const BuildInfo& info) {
  // The list's own number: once the building stands it reads one upgradeIncome above what the
  // multiplier will count for the next level. Wide, as a damaged save may hold anything.
  std::int64_t number = info.defaultIncome;
  if (info.curLevel >= 1)
    number += static_cast<std::int64_t>(info.upgradeIncome) * (static_cast<std::int64_t>(info.curLevel) + 1);
  std::string text = "+" + std::to_string(number);
  if (info.incomeType == IncomeType::Percentage) text += "%";
  return text;
}

}  // namespace dy
