#include "station/BuildTips.h"

#include <string>

#include <nlohmann/json.hpp>

#include "station/BuildController.h"
#include "station/BuildItemView.h"
#include "station/GhostModel.h"

namespace dy {
namespace {

// A hair smaller, so the ghost lies inside the real model once that has settled.
constexpr float kGhostScale = 0.99f;

}  // namespace

void BuildTips::RefreshCount(const BuildData& station) {
  int count = 0;
  for (const BuildInfo& info : station.levelBuildData) {
    if (info.status == BuildStatus::Upgrade) ++count;
  }
  Node* badge = buildTip.Get();
  if (badge == nullptr) return;
  BuildItemView::SetShown(*badge, "", count > 0);
  BuildItemView::SetText(*badge, "Text", std::to_string(count));
}

void BuildTips::CreateGhost(BuildController& target, const BuildInfo& record) const {
  Node& building = target.GetNode();
  if (building.GetScene() == nullptr) return;
  const Node* model = building.FindChild("Level" + std::to_string(record.curLevel));
  if (model == nullptr) return;

  // A picture of the level, not a copy of it: a copied converter would take wreckage meant for
  // the working one and lose it when the ghost is hidden.
  Node& ghost = GhostModel::Copy(*model, building, createBuildTip);
  ghost.SetName("CreateTip");
  ghost.SetLocalScale(glm::vec3(kGhostScale));
  ghost.SetActive(true);
}

void BuildTips::Dump(nlohmann::json& out) const {
  const Node* badge = buildTip.Get();
  out["badgeShown"] = badge != nullptr && badge->IsActiveSelf();
  out["badge"] = badge != nullptr ? BuildItemView::TextAt(*badge, "Text") : std::string();
}

}  // namespace dy
