#include "drift/ConverterController.h"

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "drift/DriftController.h"
#include "drift/MeteoriteStackController.h"
#include "core/ObjectPool.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Selectable.h"

namespace dy {

void ConverterController::Dump(nlohmann::json& out) const {
  out["queueNum"] = queueNum;
  out["isRun"] = isRun;
  out["hasBlock"] = resource.Get() != nullptr && resource->IsActiveSelf();
  out["collectShown"] = IsCollectShown();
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

void ConverterController::OnTriggerEnter(Collider& other) {
  Node& piece = other.GetNode();
  if (!piece.CompareTag("Wreckage")) return;
  if (auto* drift = piece.GetComponent<DriftController>(); drift != nullptr && !drift->TakeIntoConverter()) return;
  ++queueNum;
  HandleConverter();
}

void ConverterController::HandleConverter() {
  if (queueNum <= 0 || isRun) return;
  // Without a template or a place to make it there is no block to make; the piece stays queued.
  if (resourceTemplate == nullptr || !outputPos) return;
  --queueNum;
  isRun = true;
  Node& block = ObjectPool::Instance().Spawn(resourceTemplate->GetName(), *resourceTemplate, outputPos.Get());
  block.SetLocalPosition(glm::vec3(0.0f));
  resource = block.GetHandle();
  if (auto* stack = block.GetComponent<MeteoriteStackController>()) stack->SetParentConverter(this);
  StartSlide(block);
}

void ConverterController::StartSlide(Node& block) {
  const Ref<ConverterController> self(this);
  auto shown = [self]() {
    if (ConverterController* converter = self.Get()) converter->ShowCanvas(true);
  };
  App* app = GetApp();
  const Node* end = endPos.Get();
  if (end == nullptr) {
    shown();
    return;
  }
  if (app == nullptr || !app->tweens) {
    block.SetPosition(end->GetPosition());
    shown();
    return;
  }
  app->tweens->Move(block, end->GetPosition(), kSlideTime).SetDelay(kSlideDelay).OnComplete(shown);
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
  HandleConverter();
}

}  // namespace dy
