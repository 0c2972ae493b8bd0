#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "fleet/SpaceshipData.h"
#include "fleet/SpaceshipStatus.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class SpaceshipController;
class UiSpaceshipItem;
struct Sprite;

// The fleet: which ships are unlocked (the record under "Spaceship", read over the catalogue),
// the ship list of the UI, the ships themselves under `spaceshipParent`, and the only way orders
// reach them. An order goes to the least busy ship; the sail goes to every ship, and the level
// changes once the last of them has left.
//
// An order that finds no ship able to take it (the fleet is empty, or every ship is switched off)
// is held, not dropped: a lost build order would leave its building under construction for good.
// Held orders are handed out in the order they came, as soon as a ship can take them.
class SpaceshipManager : public Behaviour<SpaceshipManager, Singleton<SpaceshipManager>> {
 public:
  // ---- Authored --------------------------------------------------------------------------------
  // The catalogue; replaced on creation by the saved record read over a copy of it.
  SpaceshipData spaceshipData;
  // One template per ship type, named after the type.
  std::vector<const Node*> spaceshipModels;
  // Every ship of the fleet flies under it; its children, in order, are the candidates for orders.
  NodeHandle spaceshipParent;
  std::vector<Ref<UiSpaceshipItem>> spaceshipItems;
  int curEnterNextLevelNum = 0;
  // The UI list that holds the rows, and the row template.
  NodeHandle spaceshipList;
  const Node* spaceshipItemTemplate = nullptr;
  // Over the ships, by the index of SpaceshipController::kStatusIconNames.
  std::vector<std::shared_ptr<const Sprite>> spaceshipStatusIcons;
  // Row backgrounds: [0] unlocked, [1] locked.
  std::vector<std::shared_ptr<const Sprite>> itemBgImages;
  // The unlock page's pictures, by SpaceshipInfo::iconUiIndex.
  std::vector<std::shared_ptr<const Sprite>> spaceshipIcons;
  // The list's picture of the i-th record of the catalogue.
  std::vector<std::shared_ptr<const Sprite>> listIcons;

  const std::vector<std::shared_ptr<const Sprite>>& SpaceshipStatusIcons() const { return spaceshipStatusIcons; }
  // The status icon of that index when the fleet has its whole set; else null.
  std::shared_ptr<const Sprite> StatusIcon(int index) const;

  // ---- Lifecycle -------------------------------------------------------------------------------
  // Registers, then LoadSpaceshipData and CreateSpaceshipItems.
  void Awake() override;
  // CreateSpaceshipModels, once the station stands (its patrol ring).
  void Start() override;
  // Hands out held orders as soon as a ship can take them.
  void Update() override;
  std::string TypeName() const override { return "SpaceshipManager"; }
  void Dump(nlohmann::json& out) const override;

  // ---- Ships -----------------------------------------------------------------------------------
  // Unlocks and saves the ship `spaceshipId` and makes it under spaceshipParent with its movement
  // off, for its building to park; null (nothing changed) for an id no record carries.
  Node* CreateDesignatedSpaceship(const std::string& spaceshipId);
  // Presents a ship made by CreateDesignatedSpaceship: the unlock page opens, the ship joins the
  // fleet as its last child and glides down to the flight plane, then flies and takes orders.
  void UnlockSpaceship(Node* spaceship);
  // One order for the least busy ship (held while no ship can take it).
  void InsertOperationCommand(SpaceshipStatus status, Node* destination);
  // One order for every ship; each one counts toward the level change.
  void SetAllSpaceshipCommand(SpaceshipStatus status, Node* destination);
  // A sailing ship has left; the last one advances the level and returns to "Loading".
  void IsEnterNextLevel();

  // The first active ship with an empty queue, else the active ship with the fewest orders
  // (ties to the earlier child); null when no active child carries a ship controller.
  SpaceshipController* FindTheSpaceshipWithTheLeastProgress() const;
  // The number of orders waiting for a ship.
  int HeldOrderCount() const { return static_cast<int>(heldOrders_.size()); }

  void LoadSpaceshipData();
  void SaveSpaceshipData() const;
  void CreateSpaceshipItems();
  void CreateSpaceshipModels();
  void RefreshAllSpaceshipSort();

 private:
  struct HeldOrder {
    SpaceshipStatus status;
    NodeHandle destination;
    bool toEveryShip;
  };

  void UnlockUiItem(const std::string& unlockId);
  void ShowRow(Node& row, const SpaceshipInfo& info) const;
  const Node* TemplateOf(SpaceshipType type) const;
  // A copy of `model` under spaceshipParent, tied to this fleet.
  Node* MakeShip(const Node& model);
  void Hand(SpaceshipController& ship, SpaceshipStatus status, Node* destination);
  int SendToEveryShip(SpaceshipStatus status, Node* destination);
  void HandOutHeldOrders();

  std::vector<HeldOrder> heldOrders_;
  bool levelChanged_ = false;
};

}  // namespace dy
