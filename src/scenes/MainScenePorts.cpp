/*
 * Small adapters, one per port interface, turn calls from the station, the fleet and the drift
 * field into calls on the menu, camera, fleet and drift managers. BindMainScenePorts creates them
 * and hands them to the scene's port registry, which owns them from then on. The adapters written
 * here hold no state, so a call made while its manager is absent is dropped, answers null or, for
 * coins, falls back to the port's own default.
 */
#include "scenes/MainScenePorts.h"

#include <algorithm>
#include <memory>

#include "core/GamePorts.h"
#include "drift/ConverterController.h"
#include "drift/DriftController.h"
#include "drift/DriftManager.h"
#include "fleet/FleetPorts.h"
#include "fleet/SpaceshipManager.h"
#include "platform/scene/Scene.h"
#include "station/StationPorts.h"
#include "ui/GameManager.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

class MenuRewards : public RewardPort {
 public:
  // One branch runs per call, so onPaid is moved just once. Without a menu the base class takes
  // over the payment and the callback together, so callers need not check for the menus first.
  void GetCoinAnim(int amount, MoneySource source, std::function<void()> onPaid) override {
    if (MenuManager* menu = MenuManager::Instance()) {
      // With the coins flying, the text's end callback comes in the payment's own action.
      menu->GetCoinAnim({0.0f, 0.0f}, AssetType::Money, amount, true, nullptr, std::move(onPaid), source);
    } else {
      RewardPort::GetCoinAnim(amount, source, std::move(onPaid));
    }
  }
  void SetMoneyText() override {
    if (MenuManager* menu = MenuManager::Instance()) menu->SetMoneyText();
  }
};

class MenuUnlockDetail : public UnlockDetailPort {
 public:
  void OpenUnlockSpaceshipDetail() override {
    if (MenuManager* menu = MenuManager::Instance()) menu->OpenUnlockSpaceshipDetail();
  }
  // Null stands for two cases, no menu manager or a handle that resolves to no node, so callers
  // must check the result.
  Node* UnlockSpaceshipDetail() override {
    MenuManager* menu = MenuManager::Instance();
    return menu != nullptr ? menu->unlockSpaceshipDetail.Get() : nullptr;
  }
};

class CameraRig : public CameraPort {
 public:
  Node* MainCameraParent() override {
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? game->MainCameraParent() : nullptr;
  }
  // The view takes in the lanes the drift objects come in on, beyond every side of the station
  // and down (or up) to the drift field's ground.
  void FrameStation(glm::vec3 center, glm::vec3 halfSize) override {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    const DriftManager* field = DriftManager::Instance();
    // Without a drift field the ground counts as height 0, which can still stretch the box if the
    // station lies wholly above or below it.
    const float ground = field != nullptr ? field->GetNode().GetPosition().y : 0.0f;
    const float lanes = DriftManager::kMaxSideDistance;
    // For a center at the origin, halfSize (10, 2, 10) and ground at -5, the box runs from -5 to 2
    // in y and from -(10 + lanes) to 10 + lanes in x and z.
    const glm::vec3 lo(center.x - halfSize.x - lanes, std::min(center.y - halfSize.y, ground),
                       center.z - halfSize.z - lanes);
    const glm::vec3 hi(center.x + halfSize.x + lanes, std::max(center.y + halfSize.y, ground),
                       center.z + halfSize.z + lanes);
    // The center goes along separately because the ground can make the box lopsided: in the
    // example above its middle lies at y = -1.5, while the station's is at 0.
    game->FrameStation(Bounds::FromMinMax(lo, hi), center);
  }
};

class CameraIcons : public IconPort {
 public:
  // Hands out the address of the manager's data, not a copy, so fetch it anew for each use instead
  // of keeping it.
  const IconData* Icons() override {
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? &game->IconData() : nullptr;
  }
};

class GuidanceObservers : public GuidancePort {
 public:
  void NotifyNoviceDrift() override {
    if (GameManager* game = GameManager::Instance()) game->NotifyNoviceDriftObservers();
  }
  void NotifyNoviceEnd() override {
    if (GameManager* game = GameManager::Instance()) game->NotifyNoviceEndObservers();
  }
};

class FleetOrders : public FleetPort {
 public:
  void InsertGotoBuild(Node& target) override { Order(SpaceshipStatus::GotoBuild, target); }
  void InsertGotoFix(Node& target) override { Order(SpaceshipStatus::GotoFix, target); }
  Node* CreateDesignatedSpaceship(const std::string& spaceshipId) override {
    SpaceshipManager* fleet = SpaceshipManager::Instance();
    return fleet != nullptr ? fleet->CreateDesignatedSpaceship(spaceshipId) : nullptr;
  }
  void UnlockSpaceship(Node* spaceship) override {
    if (SpaceshipManager* fleet = SpaceshipManager::Instance()) fleet->UnlockSpaceship(spaceship);
  }
  void SetAllSpaceshipSail(Node& nextLevel) override {
    if (SpaceshipManager* fleet = SpaceshipManager::Instance())
      fleet->SetAllSpaceshipCommand(SpaceshipStatus::Sail, &nextLevel);
  }

 private:
  // Shared by the build and fix orders, which differ just in the status. An order given while
  // there is no fleet manager is lost, not queued.
  static void Order(SpaceshipStatus status, Node& target) {
    if (SpaceshipManager* fleet = SpaceshipManager::Instance()) fleet->InsertOperationCommand(status, &target);
  }
};

class DriftField : public DriftFieldPort {
 public:
  void EnableWreckage() override {
    if (DriftManager* field = DriftManager::Instance()) field->SetIsWreckage(true);
  }
  // Goes to a static function, so unlike EnableWreckage it works without a drift manager.
  void HandOverConverter(Node& from, Node& to) override { ConverterController::HandOver(from, to); }
};

}  // namespace

void BindMainScenePorts(Scene& scene) {
  // The template argument must be the interface, not the adapter's class, since the callers know
  // just the interface.
  Ports& ports = scene.GetPorts();
  ports.Adopt<RewardPort>(std::make_unique<MenuRewards>());
  ports.Adopt<UnlockDetailPort>(std::make_unique<MenuUnlockDetail>());
  ports.Adopt<CameraPort>(std::make_unique<CameraRig>());
  ports.Adopt<IconPort>(std::make_unique<CameraIcons>());
  ports.Adopt<GuidancePort>(std::make_unique<GuidanceObservers>());
  ports.Adopt<FleetPort>(std::make_unique<FleetOrders>());
  ports.Adopt<DriftFieldPort>(std::make_unique<DriftField>());
  ports.Adopt<DriftObjectPort>(std::make_unique<DriftObjects>());
  ports.Adopt<DriftSpawnerPort>(std::make_unique<DriftManagerSpawner>());
}

}  // namespace dy
