#include "drift/ConverterController.h"

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/ObjectPool.h"
#include "drift/DriftController.h"
#include "drift/MeteoriteStackController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Selectable.h"
#include "station/BuildingsManager.h"

namespace dy {

void ConverterController::Dump(nlohmann::json& out) const {
  out["queueNum"] = queueNum;
  out["isRun"] = isRun;
  out["hasBlock"] = resource.Get() != nullptr && resource->IsActiveSelf();
  out["collectShown"] = IsCollectShown();
  out["working"] = IsWorking();
}

void ConverterController::OnCloned(const CloneMap& map) {
  endPos = RemapHandle(endPos, map);
  outputPos = RemapHandle(outputPos, map);
  canvas = RemapHandle(canvas, map);
  collectBtn = RemapRef(collectBtn, map);
  resource = RemapHandle(resource, map);
  // The copy's button is a new button: it needs its own listener.
  listening_ = false;
}

void ConverterController::Awake() {
  Node& node = GetNode();
  if (Node* end = node.Find("End")) endPos = end->GetHandle();
  if (Node* output = node.Find("Output")) outputPos = output->GetHandle();
  if (Node* panel = node.Find("Canvas")) canvas = panel->GetHandle();
  if (Node* btn = node.Find("Canvas/Btn")) collectBtn = Ref<Button>(btn->GetComponent<Button>());
  if (resourceTemplate == nullptr && !resourceTemplateName.empty()) {
    const App* app = GetApp();
    if (app != nullptr && app->prefabs) resourceTemplate = app->prefabs->Get(resourceTemplateName);
  }
  if (collectBtn && !listening_) {
    listening_ = true;
    const Ref<ConverterController> self(this);
    collectBtn->onClick.AddListener([self]() {
      if (ConverterController* converter = self.Get()) converter->Collection();
    });
  }
}

bool ConverterController::IsCollectShown() const {
  const Node* panel = canvas.Get();
  return panel != nullptr && panel->IsActiveSelf();
}

void ConverterController::ShowCanvas(bool shown) const {
  if (Node* panel = canvas.Get()) panel->SetActive(shown);
}

ConverterController* ConverterController::Working() {
  const BuildingsManager* station = BuildingsManager::Instance();
  Node* node = station != nullptr ? station->Converter() : nullptr;
  if (node == nullptr || !node->IsActiveInHierarchy()) return nullptr;
  auto* converter = node->GetComponent<ConverterController>();
  return converter != nullptr && converter->IsActiveAndEnabled() ? converter : nullptr;
}

bool ConverterController::IsWorking() const {
  const BuildingsManager* station = BuildingsManager::Instance();
  return station == nullptr || station->Converter() == &GetNode();
}

void ConverterController::OnTriggerEnter(Collider& other) {
  Node& piece = other.GetNode();
  if (!piece.CompareTag("Wreckage")) return;
  if (auto* drift = piece.GetComponent<DriftController>()) TakeIn(*drift);
}

bool ConverterController::TakeIn(DriftController& piece) {
  // Only wreckage is fed to the converter: the resource block is made right beside the trigger
  // and must not be swallowed by it, nor a meteorite carried past it.
  if (piece.driftType != DriftType::Wreckage || !IsWorking() || !IsActiveAndEnabled()) return false;
  if (!piece.TakeIntoConverter()) return false;
  piece.EnterConverter();
  ++queueNum;
  HandleConverter();
  return true;
}

void ConverterController::HandOver(Node& from, Node& to) {
  auto* old = from.GetComponent<ConverterController>();
  auto* next = to.GetComponent<ConverterController>();
  if (old != nullptr && next != nullptr) old->HandOverTo(*next);
}

void ConverterController::HandOverTo(ConverterController& next) {
  if (&next == this) return;
  next.queueNum += queueNum;
  queueNum = 0;
  Node* block = isRun ? resource.Get() : nullptr;
  // A new level has never worked, so it has no block of its own; should it have one, this level
  // keeps its block (and button) until a ship picks it up.
  if (!next.isRun) {
    const bool shown = IsCollectShown();
    const bool slid = slid_;
    ShowCanvas(false);
    isRun = false;
    slid_ = false;
    resource = NodeHandle();
    if (block != nullptr && block->IsActiveInHierarchy()) next.AdoptBlock(*block, slid, shown);
  }
  next.HandleConverter();
}

void ConverterController::AdoptBlock(Node& block, bool slid, bool shown) {
  isRun = true;
  slid_ = slid;
  resource = block.GetHandle();
  if (auto* stack = block.GetComponent<MeteoriteStackController>()) stack->SetParentConverter(this);
  // A block still beside the converter moves under this level; one a ship holds stays with it.
  const Node* parent = block.GetParent();
  const auto* holder = parent != nullptr ? parent->GetComponentInParent<ConverterController>() : nullptr;
  if (holder == nullptr || holder == this) return;
  if (Node* output = outputPos.Get()) block.SetParent(output, true);
  // Still sliding: its slide ends where this level's "End" is (SlideDone). Out already: it waits
  // at this level's "End", the button shown again if it was.
  if (!slid) return;
  if (const Node* end = endPos.Get()) block.SetPosition(end->GetPosition());
  ShowCanvas(shown);
}

void ConverterController::HandleConverter() {
  if (queueNum <= 0 || isRun) return;
  // Pieces left with a level that no longer works are the working converter's to make.
  if (!IsWorking()) {
    if (ConverterController* working = Working()) {
      working->queueNum += queueNum;
      queueNum = 0;
      working->HandleConverter();
    }
    return;
  }
  // Without a template or a place to make it there is no block to make; the piece stays queued.
  if (resourceTemplate == nullptr || !outputPos) return;
  --queueNum;
  isRun = true;
  slid_ = false;
  Node& block = ObjectPool::Instance().Spawn(resourceTemplate->GetName(), *resourceTemplate, outputPos.Get());
  block.SetLocalPosition(glm::vec3(0.0f));
  resource = block.GetHandle();
  if (auto* stack = block.GetComponent<MeteoriteStackController>()) stack->SetParentConverter(this);
  StartSlide(block);
}

void ConverterController::StartSlide(Node& block) {
  // The block's converter when the slide ends: another level may have taken it over meanwhile.
  const NodeHandle slid = block.GetHandle();
  auto done = [slid]() {
    Node* node = slid.Get();
    const auto* stack = node != nullptr ? node->GetComponent<MeteoriteStackController>() : nullptr;
    if (ConverterController* owner = stack != nullptr ? stack->GetParentConverter() : nullptr) owner->SlideDone(*node);
  };
  App* app = GetApp();
  const Node* end = endPos.Get();
  if (end == nullptr || app == nullptr || !app->tweens) {
    SlideDone(block);
    return;
  }
  app->tweens->Move(block, end->GetPosition(), kSlideTime).SetDelay(kSlideDelay).OnComplete(done);
}

void ConverterController::SlideDone(Node& block) {
  if (resource.Get() != &block) return;
  slid_ = true;
  if (const Node* end = endPos.Get()) block.SetPosition(end->GetPosition());
  ShowCanvas(true);
}

void ConverterController::Collection() {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  ShowCanvas(false);
  Node* block = resource.Get();
  if (block == nullptr) return;
  if (SpaceshipManager* fleet = SpaceshipManager::Instance()) {
    fleet->InsertOperationCommand(SpaceshipStatus::GotoCollection, block);
  }
}

void ConverterController::Reset() {
  isRun = false;
  slid_ = false;
  HandleConverter();
}

}  // namespace dy
