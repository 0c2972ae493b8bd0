#include "station/BuildingsManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/render/Material.h"
#include "platform/render/Skybox.h"
#include "platform/scene/Scene.h"
#include "platform/store/RecordStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "station/BaseUtils.h"
#include "station/BuildController.h"
#include "station/DataAssets.h"
#include "station/StationPorts.h"
#include "station/StationRecordCheck.h"
#include "station/UiBuildItem.h"
#include "util/Utils.h"

namespace dy {
namespace {

// How long the camera rig takes to glide onto a new centre of the station.
constexpr float kCameraGlideSeconds = 0.4f;
// The patrol ring lies this far (at least, and below at most) beyond the station's half-size.
constexpr int kPatrolMinMargin = 15;
constexpr int kPatrolMaxMarginExclusive = 30;

bool NamedLike(const Node* model, const std::string& name) { return model != nullptr && model->GetName() == name; }

std::string TextAt(const Node& root, const char* path) {
  const Node* node = root.Find(path);
  if (node == nullptr) return {};
  if (const auto* text = node->GetComponent<Text>()) return text->GetText();
  if (const auto* localized = node->GetComponent<LocalizedText>()) return localized->GetTerm();
  return {};
}

bool ShownAt(const Node& root, const char* path) {
  const Node* node = root.Find(path);
  return node != nullptr && node->IsActiveSelf();
}

}  // namespace

BuildingsManager::~BuildingsManager() { DropWearSaveStep(); }

void BuildingsManager::Awake() {
  Singleton::Awake();
  if (!IsInstance()) return;
  if (App* app = GetApp(); app != nullptr && wearSaveStep.app == nullptr) {
    wearSaveStep.app = app;
    wearSaveStep.id = app->AddFrameEndStep([this] { FlushWear(); });
  }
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
  DropWearSaveStep();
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
  // The whole record went out: any wear noted so far with it.
  wearPending = false;
  lastSavedAt = app->time.GetUnscaledTime();
  lastSavedFrame = app->time.GetFrameCount();
}

void BuildingsManager::NoteWear() { wearPending = true; }

void BuildingsManager::FlushWear() {
  if (!wearPending) return;
  App* app = GetApp();
  if (app == nullptr) return;
  // A hair under the second: the wear clock and the app's clock add the same frames in another
  // order, and a save due on the second must not slip a frame.
  constexpr double kWearSavePeriod = 1.0 - 1e-6;
  if (app->time.GetFrameCount() == lastSavedFrame || app->time.GetUnscaledTime() - lastSavedAt < kWearSavePeriod)
    return;
  SaveBuildData();
}

void BuildingsManager::DropWearSaveStep() {
  if (wearSaveStep.app != nullptr) wearSaveStep.app->RemoveFrameEndStep(wearSaveStep.id);
  wearSaveStep.app = nullptr;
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

void BuildingsManager::Dump(nlohmann::json& out) const {
  out["level"] = LocalData::levelName;
  out["isLastLevel"] = isLastLevel;
  out["multiplier"] = LocalData::multiplier;
  out["curBuildNum"] = curBuildNum;
  out["curLevelUnlockBuild"] = curLevelUnlockBuild;
  out["curLevelMaxBuild"] = curLevelMaxBuild;
  out["levelProgress"] = levelProgressText ? levelProgressText->GetText() : std::string();
  out["levelProgressFill"] = levelProgress ? levelProgress->GetFillAmount() : 0.0f;
  const Node* badge = buildTip.Get();
  out["badgeShown"] = badge != nullptr && badge->IsActiveSelf();
  out["badge"] = badge != nullptr ? TextAt(*badge, "Text") : std::string();
  const Node* panel = fastBuild.Get();
  out["fastBuildOpen"] = panel != nullptr && panel->IsActiveSelf();
  out["fastBuildFor"] = fastBuildInfo != nullptr ? fastBuildInfo->id : std::string();
  out["fastBuildPressable"] = fastBuildBtn ? fastBuildBtn->interactable : false;
  out["sailShown"] = sailBtn && sailBtn->GetNode().IsActiveSelf();
  const Node* marker = nextLevel.Get();
  out["nextLevelShown"] = marker != nullptr && marker->IsActiveSelf();
  out["converter"] = converter ? converter->GetPath() : std::string();
  out["spaceStationCenter"] = {spaceStationCenter.x, spaceStationCenter.y, spaceStationCenter.z};
  out["spaceStationLength"] = {spaceStationLength.x, spaceStationLength.y, spaceStationLength.z};

  nlohmann::json rows = nlohmann::json::array();
  for (const UiBuildItem* item : buildItems) {
    if (item == nullptr || item->buildInfo == nullptr) continue;
    const Node& row = item->GetNode();
    const Node* buy = row.Find("BuildBtn");
    const auto* button = buy != nullptr ? buy->GetComponent<Button>() : nullptr;
    rows.push_back({{"id", item->buildInfo->id},
                    {"status", static_cast<int>(item->buildInfo->status)},
                    {"curLevel", item->buildInfo->curLevel},
                    {"name", TextAt(row, "Name")},
                    {"income", TextAt(row, "Income/Text")},
                    {"price", TextAt(row, "BuildBtn/Price")},
                    {"buyShown", ShownAt(row, "BuildBtn")},
                    {"buyPressable", button != nullptr && button->interactable},
                    {"lockShown", ShownAt(row, "UnlockCondition")},
                    {"unlockLevel", TextAt(row, "UnlockCondition/Level")},
                    {"doneShown", ShownAt(row, "Done")},
                    {"integrity", TextAt(row, "Done/Progress/Num")}});
  }
  out["buildItems"] = std::move(rows);
}

}  // namespace dy
