// Buying straight from the station: the quick-build panel a tapped building opens, the badge that
// counts what can be bought now, and the ghost copy that marks where a bought level will stand.

#include <memory>
#include <string>
#include <vector>

#include "core/GamePorts.h"
#include "platform/app/App.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "station/BaseUtils.h"
#include "station/BuildController.h"
#include "station/BuildItemView.h"
#include "station/BuildingsManager.h"
#include "station/GhostModel.h"

namespace dy {
namespace {

// How long after opening the panel ignores requests to close it, so that the tap that opened it
// cannot also close it.
constexpr float kOpenGuardSeconds = 0.2f;
constexpr const char* kOpenGuardId = "BuildingsManager.FastBuildGuard";
constexpr float kGhostScale = 0.99f;

// The building's record: the one its controller was given, or the station's lookup by its id for
// a controller not shown yet.
BuildInfo* RecordOf(BuildData& station, const BuildController& building) {
  return building.GetBuildInfo() != nullptr ? building.GetBuildInfo()
                                            : BaseUtils::GetBuildDataInfo(&station, building.Id());
}

}  // namespace

void BuildingsManager::OpenFastBuild(BuildController& targetBuild) {
  BuildInfo* record = RecordOf(buildData, targetBuild);
  Node* panel = fastBuild.Get();
  if (record == nullptr || panel == nullptr) return;

  PortOf<SoundPort>(GetNode()).GetCheck2Sound();
  if (!panel->IsActiveSelf()) panel->SetActive(true);

  // The guard's timer is a tween of this node toward the scale it already has. A reopening
  // restarts it, so an earlier opening's timer cannot end the new guard early.
  if (App* app = GetApp(); app != nullptr && app->tweens != nullptr) {
    app->tweens->Kill(kOpenGuardId);
    isOpenFast = true;
    const Ref<BuildingsManager> self(this);
    app->tweens->Scale(GetNode(), 1.0f, kOpenGuardSeconds).SetId(kOpenGuardId).OnComplete([self] {
      if (BuildingsManager* manager = self.Get()) manager->isOpenFast = false;
    });
  }

  fastBuildInfo = record;
  BuildItemView::Fill(*panel, "Item/", *record, GetApp());

  Button* button = fastBuildBtn.Get();
  if (button == nullptr) return;
  button->interactable = record->status == BuildStatus::Upgrade;
  button->onClick.RemoveAllListeners();
  const Ref<BuildingsManager> self(this);
  button->onClick.AddListener([self, record] {
    BuildingsManager* manager = self.Get();
    if (manager == nullptr) return;
    manager->isOpenFast = false;
    manager->CloseFastBuild();
    manager->BuildBtnAddListener(*record);
  });
}

void BuildingsManager::CloseFastBuild() {
  if (isOpenFast) return;
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  if (Node* panel = fastBuild.Get()) panel->SetActive(false);
}

void BuildingsManager::RefreshOpenFastBuild() {
  Node* panel = fastBuild.Get();
  if (panel == nullptr || !panel->IsActiveSelf() || fastBuildInfo == nullptr) return;
  const BuildStatus status = fastBuildInfo->status;
  if (status == BuildStatus::Upgrade || status == BuildStatus::Poor) {
    BuildItemView::FillLevel(*panel, "Item/", *fastBuildInfo);
    return;
  }
  HideFastBuild();
}

void BuildingsManager::HideFastBuild() {
  if (App* app = GetApp(); app != nullptr && app->tweens != nullptr) app->tweens->Kill(kOpenGuardId);
  isOpenFast = false;
  if (Node* panel = fastBuild.Get()) panel->SetActive(false);
}

void BuildingsManager::RefreshBuildTipNum() {
  int count = 0;
  for (const BuildInfo& info : buildData.levelBuildData) {
    if (info.status == BuildStatus::Upgrade) ++count;
  }
  Node* badge = buildTip.Get();
  if (badge == nullptr) return;
  BuildItemView::SetShown(*badge, "", count > 0);
  BuildItemView::SetText(*badge, "Text", std::to_string(count));
}

void BuildingsManager::CreateBuildTip(BuildController& target) {
  const BuildInfo* record = RecordOf(buildData, target);
  Node& building = target.GetNode();
  Scene* scene = building.GetScene();
  if (record == nullptr || scene == nullptr) return;
  const Node* model = building.FindChild("Level" + std::to_string(record->curLevel));
  if (model == nullptr) return;

  // A picture of the level, not a copy of it: a copied converter would take wreckage meant for
  // the working one and lose it when the ghost is hidden.
  Node& ghost = GhostModel::Copy(*model, building, createBuildTip);
  ghost.SetName("CreateTip");
  ghost.SetLocalScale(glm::vec3(kGhostScale));
  ghost.SetActive(true);
}

}  // namespace dy
