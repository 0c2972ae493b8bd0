// The fleet's record, its ship list and its ships. The orders and the sail are in
// SpaceshipManagerOrders.cpp.

#include "fleet/SpaceshipManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/GamePorts.h"
#include "core/SaveAction.h"
#include "core/SaveTable.h"
#include "fleet/FleetPorts.h"
#include "fleet/FleetRecordCheck.h"
#include "fleet/SpaceshipController.h"
#include "fleet/UiSpaceshipItem.h"
#include "platform/app/App.h"
#include "platform/nav/NavMovement.h"
#include "platform/scene/Scene.h"
#include "platform/store/RecordStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"
#include "station/BuildItemView.h"
#include "station/BuildingsManager.h"

namespace dy {
namespace {

// A presented ship's glide down to the flight plane.
constexpr float kUnlockGlideSeconds = 2.0f;

// Bounds-checked lookup shared by the sprite lists. The sign test comes before the cast, since a
// negative int turned into size_t would become a huge index. Out of range gives null, so callers
// test the result and leave the picture they have.
template <class T>
std::shared_ptr<const Sprite> At(const std::vector<std::shared_ptr<const Sprite>>& sprites, T index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
  return sprites[static_cast<std::size_t>(index)];
}

// Without a station the ships gather at the origin. The result is used as a local position under
// spaceshipParent.
glm::vec3 PatrolPoint() {
  BuildingsManager* station = BuildingsManager::Instance();
  return station != nullptr ? station->GetSpaceshipPatrolPosition() : glm::vec3(0.0f);
}

}  // namespace

// Loading must come first: CreateSpaceshipItems gives its rows pointers into spaceshipData.list,
// and replacing the list afterwards would leave them dangling. A manager that is not the
// registered instance stops before touching the record or the UI.
void SpaceshipManager::Awake() {
  Singleton::Awake();
  if (!IsInstance()) return;
  LoadSpaceshipData();
  CreateSpaceshipItems();
}

void SpaceshipManager::Start() {
  if (IsInstance()) CreateSpaceshipModels();
}

// Without a record store the authored catalogue stays in use as it is. Otherwise a copy goes in as
// the base for the load, and the result replaces the whole list, so call this before any row
// points into it.
void SpaceshipManager::LoadSpaceshipData() {
  App* app = GetApp();
  if (app == nullptr || !app->records) return;
  SpaceshipData catalogue = spaceshipData;
  spaceshipData = LoadRecord(*app->records, Data::Spaceship, std::move(catalogue), FleetRecordCheck::Mend);
}

void SpaceshipManager::SaveSpaceshipData() const {
  App* app = GetApp();
  if (app == nullptr || !app->records) return;
  SaveRecord(*app->records, Data::Spaceship, spaceshipData);
}

// Needs just the lock flag, so it serves both a new row and one whose ship has just been unlocked.
// With no background sprite for that state the row keeps the one it has.
void SpaceshipManager::ShowRow(Node& row, const SpaceshipInfo& info) const {
  const std::size_t background = info.isUnlock ? 0 : 1;
  if (auto sprite = At(itemBgImages, background)) BuildItemView::SetSprite(row, "", std::move(sprite));
  BuildItemView::SetShown(row, "Unlock", info.isUnlock);
  BuildItemView::SetShown(row, "Lock", !info.isUnlock);
}

// Each call appends one row per record. The rows keep the addresses of records inside
// spaceshipData.list, so that vector must not grow, shrink or be reassigned while they exist.
void SpaceshipManager::CreateSpaceshipItems() {
  Node* list = spaceshipList.Get();
  Scene* scene = GetNode().GetScene();
  if (list == nullptr || spaceshipItemTemplate == nullptr || scene == nullptr) return;
  for (std::size_t i = 0; i < spaceshipData.list.size(); ++i) {
    SpaceshipInfo& info = spaceshipData.list[i];
    Node& row = scene->Instantiate(*spaceshipItemTemplate, list, false);
    ShowRow(row, info);
    // The picture goes by position in the catalogue, so it has to be chosen here, before the sort
    // moves the rows.
    if (auto icon = At(listIcons, i)) BuildItemView::SetSprite(row, "Icon/Image", std::move(icon));
    BuildItemView::SetTerm(row, "Name", BaseUtils::GetSpaceshipName(info.spaceshipType));
    BuildItemView::SetTerm(row, "Description", BaseUtils::GetSpaceshipDescribe(info.spaceshipType));
    // A template that already carries the component keeps it; a second one would split the row's
    // state.
    auto* item = row.GetComponent<UiSpaceshipItem>();
    if (item == nullptr) item = &row.AddComponent<UiSpaceshipItem>();
    item->spaceshipInfo = &info;
    spaceshipItems.emplace_back(item);
  }
  RefreshAllSpaceshipSort();
}

// Puts unlocked ships first and otherwise keeps the present order. With A and C locked and B and D
// unlocked, A B C D becomes B D A C; unlocking C then gives B D C A.
void SpaceshipManager::RefreshAllSpaceshipSort() {
  // The comparison below dereferences both the row and its record, so dead rows and rows without a
  // record must go first.
  std::erase_if(spaceshipItems,
                [](const Ref<UiSpaceshipItem>& item) { return !item || item->spaceshipInfo == nullptr; });
  std::stable_sort(spaceshipItems.begin(), spaceshipItems.end(), [](const auto& a, const auto& b) {
    return a->spaceshipInfo->isUnlock && !b->spaceshipInfo->isUnlock;
  });
  // Sorting the vector moves nothing on screen; the sibling indices carry the new order over to
  // the nodes.
  for (std::size_t i = 0; i < spaceshipItems.size(); ++i)
    spaceshipItems[i]->GetNode().SetSiblingIndex(static_cast<int>(i));
}

// The caller sets isUnlock beforehand: the row reads it through its pointer to the same record,
// and the sort depends on it too.
void SpaceshipManager::UnlockUiItem(const std::string& unlockId) {
  for (const Ref<UiSpaceshipItem>& item : spaceshipItems) {
    if (item && item->spaceshipInfo != nullptr && item->spaceshipInfo->id == unlockId)
      ShowRow(item->GetNode(), *item->spaceshipInfo);
  }
  RefreshAllSpaceshipSort();
}

// Matches by node name, so renaming a template cuts it off from its type. The first match wins,
// and null entries are skipped.
const Node* SpaceshipManager::TemplateOf(SpaceshipType type) const {
  const std::string_view name = SpaceshipTypeName(type);
  for (const Node* model : spaceshipModels) {
    if (model != nullptr && model->GetName() == name) return model;
  }
  return nullptr;
}

Node* SpaceshipManager::MakeShip(const Node& model) {
  Node* parent = spaceshipParent.Get();
  Scene* scene = GetNode().GetScene();
  if (parent == nullptr || scene == nullptr) return nullptr;
  Node& ship = scene->Instantiate(model, parent, false);
  return &ship;
}

// All or nothing: with even one icon short of the full set, every index gives null, so ships never
// show a partly filled set.
std::shared_ptr<const Sprite> SpaceshipManager::StatusIcon(int index) const {
  if (spaceshipStatusIcons.size() < SpaceshipController::kStatusIconNames.size()) return nullptr;
  return At(spaceshipStatusIcons, index);
}

// Ships unlocked in the record are made again here on each start, with their movement left as the
// template has it. One whose type has no template stays unlocked in the record but gets no node.
void SpaceshipManager::CreateSpaceshipModels() {
  for (const SpaceshipInfo& info : spaceshipData.list) {
    if (!info.isUnlock) continue;
    const Node* model = TemplateOf(info.spaceshipType);
    if (model == nullptr) continue;
    if (Node* ship = MakeShip(*model)) ship->SetLocalPosition(PatrolPoint());
  }
}

Node* SpaceshipManager::CreateDesignatedSpaceship(const std::string& spaceshipId) {
  // Part of the purchase that brings the ship out: kept with it or not at all.
  const SaveAction unlock(GetApp());
  for (SpaceshipInfo& info : spaceshipData.list) {
    if (info.id != spaceshipId) continue;
    // The flag is set before the two calls below, because one writes it to the store and the other
    // redraws the row from it.
    info.isUnlock = true;
    SaveSpaceshipData();
    UnlockUiItem(info.id);
    const Node* model = TemplateOf(info.spaceshipType);
    if (model == nullptr) continue;
    Node* ship = MakeShip(*model);
    if (ship == nullptr) return nullptr;
    // The building places the ship, so its own movement must not carry it off meanwhile.
    // UnlockSpaceship switches it back on.
    if (auto* controller = ship->GetComponent<SpaceshipController>()) {
      if (NavMovement* movement = controller->Movement()) movement->SetEnabled(false);
    }
    Node* page = PortOf<UnlockDetailPort>(GetNode()).UnlockSpaceshipDetail();
    if (page != nullptr) {
      if (auto icon = At(spaceshipIcons, info.iconUiIndex))
        BuildItemView::SetSprite(*page, "Content/Icon/Image", std::move(icon));
    }
    return ship;
  }
  return nullptr;
}

// The page opens even when there is no ship to present; the rest needs both the ship and the
// fleet's parent node.
void SpaceshipManager::UnlockSpaceship(Node* spaceship) {
  PortOf<UnlockDetailPort>(GetNode()).OpenUnlockSpaceshipDetail();
  Node* parent = spaceshipParent.Get();
  if (spaceship == nullptr || parent == nullptr) return;
  spaceship->SetParent(parent, true);
  spaceship->SetAsLastSibling();
  auto* controller = spaceship->GetComponent<SpaceshipController>();
  // Held as a Ref and not a raw pointer, since the ship may be destroyed during the two-second
  // glide; the callback then finds it empty and does nothing.
  const Ref<NavMovement> movement(controller != nullptr ? controller->Movement() : nullptr);
  const auto release = [movement] {
    if (movement) movement->SetEnabled(true);
  };
  App* app = GetApp();
  // Without tweens the ship takes its final height at once: local (3, 5, -2) becomes (3, 0, -2).
  // Movement is released here too, or the ship would stay still.
  if (app == nullptr || !app->tweens) {
    spaceship->SetLocalPosition({spaceship->GetLocalPosition().x, 0.0f, spaceship->GetLocalPosition().z});
    release();
    return;
  }
  // Movement comes back on completion and not before, so that flying and the glide do not both
  // drive the position.
  app->tweens->LocalMoveY(*spaceship, 0.0f, kUnlockGlideSeconds).OnComplete(release);
}

// Rows are listed in their sorted order and ships in child order, which is also the order in which
// they are considered for orders.
void SpaceshipManager::Dump(nlohmann::json& out) const {
  out["spaceshipData"] = spaceshipData;
  out["curEnterNextLevelNum"] = curEnterNextLevelNum;
  auto rows = nlohmann::json::array();
  for (const Ref<UiSpaceshipItem>& item : spaceshipItems) {
    if (item && item->spaceshipInfo != nullptr)
      rows.push_back({{"id", item->spaceshipInfo->id}, {"isUnlock", item->spaceshipInfo->isUnlock}});
  }
  out["spaceshipItems"] = std::move(rows);
  const Node* parent = spaceshipParent.Get();
  auto ships = nlohmann::json::array();
  for (int i = 0; parent != nullptr && i < parent->GetChildCount(); ++i)
    ships.push_back(parent->GetChild(i)->GetName());
  out["ships"] = std::move(ships);
  auto held = nlohmann::json::array();
  for (const HeldOrder& order : heldOrders_) {
    // A target destroyed since the order was held is written as an empty path.
    const Node* target = order.destination.Get();
    held.push_back({{"status", std::string(SpaceshipStatusName(order.status))},
                    {"target", target != nullptr ? target->GetPath() : std::string()},
                    {"toEveryShip", order.toEveryShip}});
  }
  out["heldOrders"] = std::move(held);
}

}  // namespace dy
