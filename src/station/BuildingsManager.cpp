#include "station/BuildingsManager.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/MoneyLedger.h"
#include "core/SaveAction.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/render/Material.h"
#include "platform/render/Skybox.h"
#include "platform/scene/Scene.h"
#include "platform/store/RecordStore.h"
#include "platform/tween/Tweens.h"
#include "station/BaseUtils.h"
#include "station/BuildController.h"
#include "station/DataAssets.h"
#include "station/StationPorts.h"
#include "station/StationRecordCheck.h"
#include "util/Utils.h"

namespace dy {
namespace {

// How long the camera rig takes to glide onto a new centre of the station.
constexpr float kCameraGlideSeconds = 0.4f;
// The patrol ring lies this far (at least, and below at most) beyond the station's half-size.
constexpr int kPatrolMinMargin = 15;
constexpr int kPatrolMaxMarginExclusive = 30;

bool NamedLike(const Node* model, const std::string& name) { return model != nullptr && model->GetName() == name; }

const BuildInfo* FindRecord(const BuildData& data, const std::string& id) {
  for (const BuildInfo& info : data.levelBuildData) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

}  // namespace

void BuildingsManager::Awake() {
  Singleton::Awake();
  if (!IsInstance()) return;
  if (App* app = GetApp()) wear_.Start(*app, [this] { SaveBuildData(); });
  LoadBuildData();
  InitBuildInfo();
  CreateBuildItems();
  InitGameMultiplier();
}

void BuildingsManager::Start() {
  if (IsInstance()) SetSpaceStationCenter();
}

void BuildingsManager::OnDestroy() {
  // Wear still pending is dropped with the scene: the level may already be another one.
  wear_.Stop();
  Singleton::OnDestroy();
}

int BuildingsManager::ResolvedLevel() const {
  const std::size_t levels = !levelModels.empty() ? levelModels.size() : levelData.size();
  const int last = std::max(1, static_cast<int>(levels));
  return std::clamp(LocalData::levelName, 1, last);
}

void BuildingsManager::LoadBuildData() {
  // A stored level past the last one (or below the first) would leave the scene without a
  // station; the nearest level there is stands in, and the station saves under that level too.
  LocalData::levelName = ResolvedLevel();
  const std::string name = DataAssets::LevelName(LocalData::levelName);
  App* app = GetApp();

  for (const LevelDataAsset& asset : levelData) {
    if (asset.name != name || asset.data == nullptr) continue;
    dy::BuildData fresh = *asset.data;
    buildData = (app != nullptr && app->records)
                    ? LoadRecord(*app->records, name, std::move(fresh), StationRecordCheck::Mend)
                    : std::move(fresh);
    break;
  }

  Node* parent = levelParent.Get();
  gameMaxLevel = static_cast<int>(levelModels.size());
  int visited = 0;
  for (const Node* model : levelModels) {
    ++visited;
    if (!NamedLike(model, name)) continue;
    if (parent != nullptr) buildList = parent->GetScene()->Instantiate(*model, parent, false).GetHandle();
    break;
  }
  isLastLevel = visited >= gameMaxLevel;

  if (parent != nullptr) {
    for (const Node* planet : planetModels) {
      if (NamedLike(planet, name)) parent->GetScene()->Instantiate(*planet, parent, false);
    }
  }

  std::shared_ptr<Material> sky;
  for (const auto& material : skyBox) {
    if (material && material->name == name) sky = material;
  }
  if (sky && GetNode().GetScene() != nullptr) Skybox::ForScene(*GetNode().GetScene()).material = sky;

  GetSpaceStationIsSail();
}

void BuildingsManager::InitBuildInfo() {
  Node* list = buildList.Get();
  if (list == nullptr) return;
  for (int i = 0; i < list->GetChildCount(); ++i) {
    auto* controller = list->GetChild(i)->GetComponent<BuildController>();
    if (controller == nullptr) continue;
    if (BuildInfo* info = BaseUtils::GetBuildDataInfo(&buildData, controller->Id())) controller->InitStatus(*info);
  }
}

void BuildingsManager::SetSpaceStationCenter() {
  Node* list = buildList.Get();
  if (list == nullptr) return;
  // Models on their way in (waiting 60 units out, riding with a ship) are not where the station
  // stands yet; counting them would pull the camera, the patrol ring and the drift lanes after them.
  std::vector<const Node*> away;
  for (int i = 0; i < list->GetChildCount(); ++i) {
    if (const auto* building = list->GetChild(i)->GetComponent<BuildController>()) {
      for (const Node* model : building->AwayModels()) away.push_back(model);
    }
  }
  spaceStationCenter = Utils::GetCenter(*list, away);
  spaceStationLength = Utils::GetLength(*list, away);
  CameraPort& camera = PortOf<CameraPort>(GetNode());
  camera.FrameStation(spaceStationCenter, spaceStationLength);
  Node* rig = camera.MainCameraParent();
  App* app = GetApp();
  if (rig == nullptr || app == nullptr || !app->tweens) return;
  app->tweens->Move(*rig, spaceStationCenter, kCameraGlideSeconds);
}

void BuildingsManager::SaveBuildData() {
  App* app = GetApp();
  if (app == nullptr || !app->records) return;
  SaveRecord(*app->records, DataAssets::LevelName(LocalData::levelName), buildData);
  wear_.Saved(*app);
}

glm::vec3 BuildingsManager::GetSpaceshipPatrolPosition() {
  App* app = GetApp();
  if (app == nullptr) return {spaceStationCenter.x, 0.0f, spaceStationCenter.z};
  Random& random = app->random;
  const float r = static_cast<float>(random.Range(kPatrolMinMargin, kPatrolMaxMarginExclusive));
  const glm::vec3 c = spaceStationCenter;
  const glm::vec3 l = spaceStationLength;
  const float x = random.Range(c.x - l.x - r, c.x + l.x + r);
  const float z = random.Range(c.z - l.z - r, c.z + l.z + r);
  return {x, 0.0f, z};
}

BuildController* BuildingsManager::GetCurBuild(std::string_view buildId) const {
  const Node* list = buildList.Get();
  if (list == nullptr) return nullptr;
  for (int i = 0; i < list->GetChildCount(); ++i) {
    auto* controller = list->GetChild(i)->GetComponent<BuildController>();
    if (controller != nullptr && controller->Id() == buildId) return controller;
  }
  return nullptr;
}

BuildInfo* BuildingsManager::RecordOf(const BuildController& building) {
  return building.GetBuildInfo() != nullptr ? building.GetBuildInfo()
                                            : BaseUtils::GetBuildDataInfo(&buildData, building.Id());
}

// ---- Build list and purchase ---------------------------------------------------------------------

void BuildingsManager::CreateBuildItems() {
  const Ref<BuildingsManager> self(this);
  items_.Create(GetNode().GetScene(), buildData.levelBuildData, GetApp(), [self](BuildInfo& record) {
    if (BuildingsManager* manager = self.Get()) manager->BuildBtnAddListener(record);
  });
  // The level's size counts every building, whether or not the list could be shown.
  progress_.Count(buildData);
  RefreshAllBuildItem();
  RefreshLevelProgress(true);
}

void BuildingsManager::RefreshAllBuildItem() {
  bool anyLeft = false;
  bool anyAffordable = false;
  for (BuildInfo& info : buildData.levelBuildData) {
    ApplyAffordability(info, LocalData::money);
    anyLeft = anyLeft || info.status != BuildStatus::Done;
    anyAffordable = anyAffordable || info.status == BuildStatus::Upgrade;
  }
  MoneyLedger::NoteBuildList(anyLeft, anyAffordable);
  items_.Refresh(GetApp());
  panel_.RefreshButton();
  RefreshBuildTipNum();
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
  progress_.BuildStarted();
  LocalData::HandleMoney(-cost, MoneySource::Purchase);
  PortOf<RewardPort>(GetNode()).SetMoneyText();
  buildInfo.curLevel += 1;
  MoneyLedger::NotePurchase(buildInfo.id, buildInfo.curLevel);

  if (buildInfo.curLevel >= buildInfo.maxLevel) {
    buildInfo.status = BuildStatus::Done;
  } else if (const BuildUnlockCondition* condition = NextUnlockCondition(buildInfo)) {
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

  items_.ShowLevel(buildInfo);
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
      const BuildInfo* record = RecordOf(*building);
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

// ---- Quick-build panel and ghost copies ----------------------------------------------------------

void BuildingsManager::OpenFastBuild(BuildController& targetBuild) {
  BuildInfo* record = RecordOf(targetBuild);
  if (record == nullptr) return;
  const Ref<BuildingsManager> self(this);
  panel_.Open(*this, *record, [self, record] {
    if (BuildingsManager* manager = self.Get()) manager->BuildBtnAddListener(*record);
  });
}

void BuildingsManager::CreateBuildTip(BuildController& target) {
  if (const BuildInfo* record = RecordOf(target)) tips_.CreateGhost(target, *record);
}

// ---- Multiplier, progress and sailing ------------------------------------------------------------

void BuildingsManager::InitGameMultiplier() {
  float multiplier = 1.0f;
  for (const BuildInfo& info : buildData.levelBuildData) {
    multiplier += static_cast<float>(IncomePoints(info, info.curLevel)) / 100.0f;
  }
  LocalData::multiplier = multiplier;
  MoneyLedger::NoteMultiplier(multiplier);
}

void BuildingsManager::BuildDone() {
  if (progress_.BuildFinished()) GetSpaceStationIsSail();
  SetSpaceStationCenter();
  RefreshLevelProgress(false);
}

void BuildingsManager::GetSpaceStationIsSail() {
  progress_.OfferSail(buildData, GetApp(), [this] { SpaceStationSail(); });
}

void BuildingsManager::SpaceStationSail() {
  if (Node* marker = nextLevel.Get()) {
    PortOf<FleetPort>(GetNode()).SetAllSpaceshipSail(*marker);
  }
  progress_.HideSailButton();
  // Nothing is left to buy on a level that is sailing away.
  HideFastBuild();
}

void BuildingsManager::Dump(nlohmann::json& out) const {
  out["level"] = LocalData::levelName;
  out["multiplier"] = LocalData::multiplier;
  progress_.Dump(out);
  tips_.Dump(out);
  panel_.Dump(out);
  out["converter"] = converter ? converter->GetPath() : std::string();
  out["spaceStationCenter"] = {spaceStationCenter.x, spaceStationCenter.y, spaceStationCenter.z};
  out["spaceStationLength"] = {spaceStationLength.x, spaceStationLength.y, spaceStationLength.z};
  out["buildItems"] = items_.Dump();
}

}  // namespace dy
