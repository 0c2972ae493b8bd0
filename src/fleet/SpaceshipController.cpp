#include "fleet/SpaceshipController.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/render/LineRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

NodeHandle ChildHandle(const Node& node, std::string_view path) {
  const Node* child = node.Find(path);
  return child != nullptr ? child->GetHandle() : NodeHandle();
}

template <class T>
Ref<T> ChildComponent(const Node& node, std::string_view path) {
  const Node* child = node.Find(path);
  return Ref<T>(child != nullptr ? child->GetComponent<T>() : nullptr);
}

// The states whose target the player should see the ship working on.
bool ShowsCanvas(SpaceshipStatus s) {
  switch (s) {
    case SpaceshipStatus::GotoBuild:
    case SpaceshipStatus::Build:
    case SpaceshipStatus::GotoCollection:
    case SpaceshipStatus::Collecting:
    case SpaceshipStatus::GotoFix:
    case SpaceshipStatus::Fix:
    case SpaceshipStatus::Sail:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SpaceshipController::Awake() {
  Node& node = GetNode();
  agent_ = node.GetComponent<NavAgent>();
  movement_ = node.GetComponent<NavMovement>();
  audioSource_ = node.GetComponent<AudioSource>();
  canvas_ = ChildHandle(node, "Canvas");
  operationIcon_ = ChildComponent<Image>(node, "Canvas/Progress/Icon");
  operationProgress_ = ChildComponent<Image>(node, "Canvas/Progress/Active");
  fixEffect_ = ChildHandle(node, "Effects/Fix");
  driftEffect_ = ChildHandle(node, "Effects/Drift");
  smokeEffect_ = ChildHandle(node, "Effects/Smoke");
  buildEffect_ = ChildComponent<LineRenderer>(node, "Effects/Build");
  // The beam shows only while a new model is being brought in.
  SetBeam(false);
}

NavAgent* SpaceshipController::Agent() const { return agent_.Get(); }
NavMovement* SpaceshipController::Movement() const { return movement_.Get(); }

Tweens* SpaceshipController::GetTweens() const {
  const App* app = GetApp();
  return app != nullptr ? app->tweens.get() : nullptr;
}

// ---- Order queue ----

void SpaceshipController::InsertOperationCommand(std::unique_ptr<BaseCommand> command) {
  if (!command) return;
  if (command->operationStatus == SpaceshipStatus::Sail) {
    // A running order is never interrupted: the sail order only overtakes those waiting.
    const size_t at = isExecuteCommand_ ? std::min<size_t>(1, commandStack_.size()) : 0;
    commandStack_.insert(commandStack_.begin() + static_cast<std::ptrdiff_t>(at), std::move(command));
  } else {
    commandStack_.push_back(std::move(command));
  }
  if (!isExecuteCommand_) ExecuteCommand();
}

void SpaceshipController::ExecuteCommand() {
  if (commandStack_.empty()) {
    isExecuteCommand_ = false;
    status = SpaceshipStatus::Patrol;
    return;
  }
  isExecuteCommand_ = true;
  commandStack_.front()->ExecuteCommand();
}

void SpaceshipController::RemoveCurrentCommand() {
  if (!commandStack_.empty()) commandStack_.erase(commandStack_.begin());
  ExecuteCommand();
}

void SpaceshipController::CloseCommand() {
  SetCanvasShown(false);
  SetProgress(0.0f);
  RemoveCurrentCommand();
}

// ---- Starting a state ----

void SpaceshipController::SetSpaceshipStatus(Node* destination, SpaceshipStatus spaceshipStatus) {
  moveDestination_ = destination != nullptr ? destination->GetHandle() : NodeHandle();
  status = spaceshipStatus;
  if (destination != nullptr) MoveTo(destination->GetPosition(), false);
  if (!ShowsCanvas(spaceshipStatus)) return;
  SetCanvasShown(true);
  switch (spaceshipStatus) {
    case SpaceshipStatus::GotoBuild:
    case SpaceshipStatus::Build:
      ShowIcon(kIconBuild);
      break;
    case SpaceshipStatus::GotoCollection:
      ShowIcon(destination != nullptr && destination->CompareTag("Wreckage") ? kIconWreckage : kIconCollect);
      break;
    case SpaceshipStatus::GotoFix:
      ShowIcon(kIconFix);
      break;
    case SpaceshipStatus::Sail:
      ShowIcon(kIconSail);
      SetEffect(smokeEffect_, true);
      break;
    default:
      break;
  }
}

void SpaceshipController::MoveTo(glm::vec3 worldPosition, bool requestPath) {
  NavAgent* agent = agent_.Get();
  if (agent == nullptr) return;
  agent->SetDestination(worldPosition);
  if (requestPath) agent->RequestPath();
}

void SpaceshipController::Resume(bool requestPath) {
  NavAgent* agent = agent_.Get();
  if (agent == nullptr) return;
  agent->SetStopped(false);
  if (requestPath) agent->RequestPath();
}

// ---- Display, effects, sound ----

void SpaceshipController::ShowIcon(int index) {
  Image* icon = operationIcon_.Get();
  if (icon == nullptr) return;
  // The fleet's own icons when it has them all; else the UI's sprite of that name.
  std::shared_ptr<const Sprite> sprite;
  if (const SpaceshipManager* fleet = SpaceshipManager::Instance()) sprite = fleet->StatusIcon(index);
  const App* app = GetApp();
  if (!sprite && app != nullptr && app->ui && index >= 0 && index < static_cast<int>(kStatusIconNames.size())) {
    sprite = app->ui->GetSprite(std::string(kStatusIconNames[static_cast<size_t>(index)]));
  }
  if (sprite) icon->SetSprite(std::move(sprite));
}

void SpaceshipController::SetCanvasShown(bool shown) {
  if (Node* canvas = canvas_.Get()) canvas->SetActive(shown);
}

void SpaceshipController::SetEffect(const NodeHandle& effect, bool on) {
  if (Node* node = effect.Get()) node->SetActive(on);
}

void SpaceshipController::SetBeam(bool on) {
  if (LineRenderer* beam = buildEffect_.Get()) beam->SetEnabled(on);
}

void SpaceshipController::SetProgress(float fill) {
  if (Image* progress = operationProgress_.Get()) progress->SetFillAmount(fill);
}

float SpaceshipController::Progress() const {
  const Image* progress = operationProgress_.Get();
  return progress != nullptr ? progress->GetFillAmount() : 0.0f;
}

void SpaceshipController::SwitchSound(ShipSound sound, bool isLoop) {
  SoundPort& sounds = PortOf<SoundPort>(GetNode());
  if (!sounds.GetSoundAudio()) return;
  AudioSource* source = audioSource_.Get();
  ClipPtr clip = sounds.GetShipClip(sound);
  if (source == nullptr || !clip) return;
  source->Stop();
  source->SetLoop(isLoop);
  source->SetClip(std::move(clip));
  source->Play();
}

void SpaceshipController::StopSound() {
  if (AudioSource* source = audioSource_.Get()) source->Stop();
}

// ---- State dump ----

void SpaceshipController::Dump(nlohmann::json& out) const {
  out["spaceshipType"] = GetNode().GetName();
  out["status"] = std::string(SpaceshipStatusName(status));
  out["isExecuteCommand"] = isExecuteCommand_;
  out["queueLength"] = commandStack_.size();
  auto queue = nlohmann::json::array();
  for (const auto& command : commandStack_) {
    const Node* target = command->moveTarget.Get();
    queue.push_back({{"status", std::string(SpaceshipStatusName(command->operationStatus))},
                     {"target", target != nullptr ? target->GetPath() : std::string()}});
  }
  out["queue"] = std::move(queue);
  const NavMovement* movement = movement_.Get();
  out["movement"] = movement != nullptr && movement->IsEnabled();
  out["scale"] = GetNode().GetLocalScale().x;
}

}  // namespace dy
