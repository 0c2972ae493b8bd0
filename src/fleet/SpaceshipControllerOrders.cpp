// The orders' own steps: build, collect, repair and sail. Every timed step is a tween on game time
// bound to the ship, so it dies with the ship; a change of time scale speeds them with the agent.

#include <algorithm>
#include <string>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "fleet/FleetPorts.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "station/BuildController.h"
#include "station/BuildingsManager.h"

namespace dy {
namespace {

// The recycle point of meteorites and resource blocks.
constexpr glm::vec3 kRecyclePoint{0.0f};

// The drift field's handling of the object being collected, when there is one.
template <class Step>
void WithObject(Node* object, Step step) {
  if (object != nullptr) step(PortOf<DriftObjectPort>(*object), *object);
}

}  // namespace

// ---- Build ----

BuildController* SpaceshipController::TargetBuilding() const {
  const Node* target = moveDestination_.Get();
  return target != nullptr ? target->GetComponent<BuildController>() : nullptr;
}

void SpaceshipController::ChooseBuildPosition() {
  BuildController* building = TargetBuilding();
  if (building == nullptr) {
    // The building is gone: there is nothing left to bring, and holding the order would block
    // every order behind it.
    CloseCommand();
    return;
  }
  MoveTo(building->GetCreateModelPosition(GetNode()), true);
  status = SpaceshipStatus::Build;
}

void SpaceshipController::StartHandOver() {
  BuildController* building = TargetBuilding();
  Tweens* tweens = GetTweens();
  if (building == nullptr || tweens == nullptr) {
    CloseCommand();
    return;
  }
  if (NavAgent* agent = agent_.Get()) agent->SetStopped(true);
  buildPosition_ = building->GetNode().GetPosition();
  // The building's own tween starts first, so the model is known before the beam is drawn.
  Ref<SpaceshipController> self(this);
  Ref<BuildController> site(building);
  building->GotoSpaceshipPosition(GetNode(), [self, site] {
    SpaceshipController* ship = self.Get();
    BuildController* b = site.Get();
    if (ship == nullptr || b == nullptr) return;
    // The model this ship fetches, not the building's latest level: a level bought meanwhile is
    // another ship's load (or this ship's next one).
    const Node* model = b->CarriedModel(ship->GetNode());
    ship->buildModel_ = model != nullptr ? model->GetHandle() : NodeHandle();
  });
  tweens->Scale(GetNode(), 1.0f, kHandOverSeconds).OnComplete([this] { HandOverDone(); });
}

void SpaceshipController::HandOverDone() {
  display_.SetBeam(true);
  Resume(false);
  MoveTo(buildPosition_, true);
  status = SpaceshipStatus::BuildDone;
  display_.SwitchSound(ShipSound::BuildMove, true);
}

void SpaceshipController::FinishBuild() {
  display_.SwitchSound(ShipSound::BuildDone, false);
  if (BuildController* building = TargetBuilding()) building->Upgrading(GetNode());
  display_.SetBeam(false);
  buildModel_ = NodeHandle();
  CloseCommand();
}

// ---- Collect ----

void SpaceshipController::StartPullIn() {
  Tweens* tweens = GetTweens();
  if (tweens == nullptr) return;
  Node* object = moveDestination_.Get();
  if (NavAgent* agent = agent_.Get()) agent->SetStopped(true);
  WithObject(object, [](DriftObjectPort& p, Node& o) { p.StopMove(o); });
  display_.SwitchSound(ShipSound::Inhale, false);
  tweens
      ->To<float>(
          GetNode(), [this] { return display_.Progress(); }, [this](float f) { display_.SetProgress(f); }, 1.0f,
          kPullInSeconds)
      .SetDelay(kPullInDelay)
      .OnComplete([this] { display_.SetCanvasShown(false); });
  display_.SetEffect(ShipDisplay::Effect::Drift, true);
  WithObject(object, [](DriftObjectPort& p, Node& o) { p.StopObjectFlash(o); });
  // Bound to the ship, not the object: an object that goes away mid-pull must not leave the ship
  // stopped for good.
  const glm::vec3 shipAt = GetNode().GetPosition();
  const NodeHandle pulled = moveDestination_;
  tweens
      ->To<glm::vec3>(
          GetNode(),
          [pulled, shipAt] {
            const Node* o = pulled.Get();
            return o != nullptr ? o->GetPosition() : shipAt;
          },
          [pulled](glm::vec3 p) {
            if (Node* o = pulled.Get()) o->SetPosition(p);
          },
          shipAt, kPullInSeconds)
      .SetDelay(kPullInDelay)
      .OnComplete([this] { PulledIn(); });
}

void SpaceshipController::PulledIn() {
  Resume(false);
  display_.SetEffect(ShipDisplay::Effect::Drift, false);
  status = SpaceshipStatus::Back;
  Node* object = moveDestination_.Get();
  if (object == nullptr) return;
  const std::string tag = object->GetTag();
  object->SetParent(&GetNode(), true);
  if (tag == "Meteorite") {
    MoveTo(kRecyclePoint, true);
  } else if (tag == "Wreckage") {
    glm::vec3 entrance = kRecyclePoint;
    const BuildingsManager* station = BuildingsManager::Instance();
    const Node* converter = station != nullptr ? station->Converter() : nullptr;
    const Node* door = converter != nullptr ? converter->FindChild("Entrance") : nullptr;
    // Wreckage is only ever tapped once a converter stands; without one it goes to the recycle
    // point rather than nowhere.
    if (door != nullptr) entrance = door->GetPosition();
    MoveTo(entrance, true);
  } else if (tag == "MeteoriteStack") {
    MoveTo(kRecyclePoint, true);
    WithObject(object, [](DriftObjectPort& p, Node& o) { p.ResetParentConverter(o); });
  }
}

void SpaceshipController::DropOff() {
  WithObject(moveDestination_.Get(), [](DriftObjectPort& p, Node& o) { p.Recycle(o); });
  status = SpaceshipStatus::Standby;
  if (ShouldShowInterstitial()) PortOf<AdPort>(GetNode()).ShowInterstitialAd();
}

bool SpaceshipController::ShouldShowInterstitial() const {
  if (LocalData::driftCount < kInterstitialDriftCount) return false;
  AdPort& ads = PortOf<AdPort>(GetNode());
  return ads.CheckInterstitialAd() && ads.InterstitialAdIsLoad();
}

// ---- Repair ----

void SpaceshipController::StartRepair() {
  Tweens* tweens = GetTweens();
  const Node* target = moveDestination_.Get();
  if (tweens == nullptr || target == nullptr) {
    status = SpaceshipStatus::Standby;
    return;
  }
  if (NavAgent* agent = agent_.Get()) agent->SetStopped(true);
  if (NavMovement* movement = movement_.Get()) movement->SetEnabled(false);
  const float shipY = GetNode().GetPosition().y;
  const float targetY = target->GetPosition().y;
  fixSeconds_ = std::max(0.0f, (shipY - targetY) / kDescentPerSecond);
  tweens->MoveY(GetNode(), targetY + kHoverAbove, fixSeconds_).OnComplete([this] { Hover(); });
}

void SpaceshipController::Hover() {
  display_.SwitchSound(ShipSound::BuildFix, true);
  display_.SetEffect(ShipDisplay::Effect::Fix, true);
  Tweens* tweens = GetTweens();
  if (tweens == nullptr) return;
  tweens
      ->To<float>(
          GetNode(), [this] { return display_.Progress(); }, [this](float f) { display_.SetProgress(f); }, 1.0f,
          kRepairSeconds)
      .SetDelay(kRepairDelay)
      .OnComplete([this] { Repaired(); });
}

void SpaceshipController::Repaired() {
  display_.StopSound();
  display_.SetEffect(ShipDisplay::Effect::Fix, false);
  display_.SetCanvasShown(false);
  Tweens* tweens = GetTweens();
  if (tweens != nullptr) tweens->LocalMoveY(GetNode(), 0.0f, fixSeconds_).OnComplete([this] { RepairDone(); });
  PortOf<MissionPort>(GetNode()).HandleMissionData(MissionType::FixBuild, 1);
}

void SpaceshipController::RepairDone() {
  Resume(false);
  if (NavMovement* movement = movement_.Get()) movement->SetEnabled(true);
  status = SpaceshipStatus::Standby;
  const Node* target = moveDestination_.Get();
  const Node* building = target != nullptr ? target->GetParent() : nullptr;
  if (BuildController* b = building != nullptr ? building->GetComponent<BuildController>() : nullptr) b->FixDone();
}

// ---- Sail ----

void SpaceshipController::ShrinkAway() {
  status = SpaceshipStatus::Patrol;
  Tweens* tweens = GetTweens();
  if (tweens == nullptr) return;
  tweens->Scale(GetNode(), 0.0f, kShrinkSeconds).OnComplete([] {
    if (SpaceshipManager* fleet = SpaceshipManager::Instance()) fleet->IsEnterNextLevel();
  });
}

}  // namespace dy
