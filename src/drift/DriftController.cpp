#include "drift/DriftController.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "drift/ConverterController.h"
#include "drift/DriftFlash.h"
#include "drift/MeteoriteStackController.h"
#include "platform/app/App.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "station/BaseUtils.h"
#include "util/Utils.h"

namespace dy {

int DriftController::RecyclePayout(DriftType type, float multiplier) {
  switch (type) {
    case DriftType::MeteoriteStack:
      return Utils::MultipliedIncome(BaseUtils::WreckageIncome, multiplier);
    case DriftType::Meteorite:
      return Utils::MultipliedIncome(BaseUtils::MeteoriteIncome, multiplier);
    default:
      return 0;
  }
}

void DriftController::Dump(nlohmann::json& out) const {
  out["createDirection"] = static_cast<int>(createDirection);
  out["driftType"] = static_cast<int>(driftType);
  out["isCollection"] = isCollection;
  out["isMove"] = isMove;
  out["tempTime"] = tempTime;
  out["moveTime"] = moveTime;
  out["moveDirection"] = moveDirection;
  out["modelLayer"] = modelLayer;
}

void DriftController::EnsureStarted() {
  if (started_) return;
  started_ = true;
  modelLayer = GetNode().GetLayer();
}

void DriftController::Start() { EnsureStarted(); }

Rigidbody* DriftController::Body() const { return GetNode().GetComponent<Rigidbody>(); }

void DriftController::StartMove(Direction direction, DriftType type) {
  EnsureStarted();
  isMove = true;
  createDirection = direction;
  driftType = type;
  App* app = GetApp();
  moveTime = app != nullptr ? app->random.Range(kMinSpeed, kMaxSpeed) : kMinSpeed;
  moveDirection = (app == nullptr || app->random.Range(0, 2) == 1) ? 1 : -1;
}

void DriftController::Update() {
  if (!isMove) return;
  App* app = GetApp();
  if (app == nullptr) return;
  const float dt = app->time.GetDeltaTime();
  if (!isCollection) {
    tempTime += dt;
    if (tempTime >= DestroyTime) {
      ObjectPool::Instance().UnSpawn(&GetNode());
      return;
    }
  }
  // Along the side it was placed on: the left and right sides run along z, top and bottom along x.
  const bool alongZ = createDirection == Direction::Left || createDirection == Direction::Right;
  const glm::vec3 axis = alongZ ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  GetNode().Translate(axis * (moveTime * dt * static_cast<float>(moveDirection)));
}

void DriftController::BeCollected() {
  EnsureStarted();
  GetNode().SetLayer(0);
  isCollection = true;
}

void DriftController::Recycle() {
  Node* spawner = PortOf<DriftSpawnerPort>(GetNode()).SpawnerNode();
  GetNode().SetParent(spawner, true);
  if (Rigidbody* body = Body()) body->isKinematic = false;
  // Normally a trigger has taken the piece by now (it is back in the pool, or shrinking into the
  // converter). One that slipped past every trigger is delivered where it was bound.
  if (!GetNode().IsActiveInHierarchy() || shrinking_) return;
  ConverterController* converter = driftType == DriftType::Wreckage ? ConverterController::Working() : nullptr;
  if (converter != nullptr && converter->TakeIn(*this)) return;
  OnRecyclePoint();
}

void DriftController::OnDisable() {
  EnsureStarted();
  GetNode().SetLayer(modelLayer);
  if (Rigidbody* body = Body()) body->isKinematic = true;
  isCollection = false;
  isMove = false;
  tempTime = 0.0f;
  shrinking_ = false;
  takenIn_ = false;
  if (driftType == DriftType::MeteoriteStack) return;
  PortOf<DriftSpawnerPort>(GetNode()).LowerLiveCount(driftType);
}

// The converter's trigger ("Converter") is the converter's to handle: it takes in only the
// wreckage it counts, so that no piece is swallowed by a converter that does not work (a level
// no longer current, a ghost) and lost.
void DriftController::OnTriggerEnter(Collider& other) {
  if (other.GetNode().CompareTag("Recycle")) OnRecyclePoint();
}

void DriftController::Award(int amount, MoneySource source, bool countsForDrift) const {
  // A meteorite counts for its mission when its coins pay, a second after the drop-off, in the
  // same save action: a kill in between keeps neither the money nor the count.
  std::function<void()> onPaid;
  if (countsForDrift) {
    const NodeHandle self = GetNode().GetHandle();
    onPaid = [self] {
      if (const Node* node = self.Get()) PortOf<MissionPort>(*node).HandleMissionData(MissionType::Drift, 1);
    };
  }
  if (amount <= 0) {
    if (onPaid) onPaid();
    return;
  }
  PortOf<RewardPort>(GetNode()).GetCoinAnim(amount, source, std::move(onPaid));
}

void DriftController::OnRecyclePoint() {
  // Read before the switch-off below resets the object.
  const DriftType type = driftType;
  if (type == DriftType::Wreckage && ConverterController::Working() != nullptr) return;
  Award(RecyclePayout(type, LocalData::multiplier),
        type == DriftType::MeteoriteStack ? MoneySource::ResourceBlock : MoneySource::Meteorite,
        type == DriftType::Meteorite);
  ObjectPool::Instance().UnSpawn(&GetNode());
  if (!LocalData::gameInit) PortOf<GuidancePort>(GetNode()).NotifyNoviceEnd();
}

void DriftController::EnterConverter() {
  if (shrinking_) return;
  shrinking_ = true;
  const NodeHandle self = GetNode().GetHandle();
  auto finish = [self]() {
    Node* node = self.Get();
    if (node == nullptr) return;
    ObjectPool::Instance().UnSpawn(node);
    node->SetLocalScale(glm::vec3(1.0f));
    PortOf<MissionPort>(*node).HandleMissionData(MissionType::Drift, 1);
  };
  App* app = GetApp();
  if (app == nullptr || !app->tweens) {
    finish();
    return;
  }
  app->tweens->Scale(GetNode(), 0.0f, kConverterShrinkTime).OnComplete(finish);
}

void DriftObjects::StopMove(Node& object) {
  if (auto* drift = object.GetComponent<DriftController>()) drift->StopMove();
}

void DriftObjects::StopObjectFlash(Node& object) {
  if (auto* flash = object.GetComponent<DriftFlash>()) flash->StopObjectFlash();
}

void DriftObjects::Recycle(Node& object) {
  if (auto* drift = object.GetComponent<DriftController>()) drift->Recycle();
}

void DriftObjects::ResetParentConverter(Node& block) { MeteoriteStackController::ResetParentConverter(block); }

}  // namespace dy
