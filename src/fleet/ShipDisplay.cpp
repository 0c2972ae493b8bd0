/*
 * Looks up a ship's visible and audible parts once, then switches them on request. Find must run
 * first, because the other calls act through the handles it stores. Those handles are resolved
 * again on each call, so a part that was not found, or has gone since, makes a setter do nothing.
 * The ship's controller drives all this from its order steps and its tweens.
 */
#include "fleet/ShipDisplay.h"

#include <memory>
#include <string>
#include <utility>

#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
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

}  // namespace

void ShipDisplay::Find(Node& ship) {
  ship_ = ship.GetHandle();
  audioSource_ = ship.GetComponent<AudioSource>();
  canvas_ = ChildHandle(ship, "Canvas");
  operationIcon_ = ChildComponent<Image>(ship, "Canvas/Progress/Icon");
  operationProgress_ = ChildComponent<Image>(ship, "Canvas/Progress/Active");
  fixEffect_ = ChildHandle(ship, "Effects/Fix");
  driftEffect_ = ChildHandle(ship, "Effects/Drift");
  smokeEffect_ = ChildHandle(ship, "Effects/Smoke");
  buildEffect_ = ChildComponent<LineRenderer>(ship, "Effects/Build");
}

// The range test guards only the name table; the fleet gets the index as it is. Without a fleet
// sprite, index 3 gives "StatusSail", while 5 fails the size test and the icon keeps its present
// picture.
void ShipDisplay::ShowIcon(int index) {
  Image* icon = operationIcon_.Get();
  if (icon == nullptr) return;
  std::shared_ptr<const Sprite> sprite;
  if (const SpaceshipManager* fleet = SpaceshipManager::Instance()) sprite = fleet->StatusIcon(index);
  const Node* ship = ship_.Get();
  const Scene* scene = ship != nullptr ? ship->GetScene() : nullptr;
  const App* app = scene != nullptr ? scene->GetApp() : nullptr;
  if (!sprite && app != nullptr && app->ui && index >= 0 && index < static_cast<int>(kStatusIconNames.size())) {
    sprite = app->ui->GetSprite(std::string(kStatusIconNames[static_cast<size_t>(index)]));
  }
  if (sprite) icon->SetSprite(std::move(sprite));
}

void ShipDisplay::SetCanvasShown(bool shown) {
  if (Node* canvas = canvas_.Get()) canvas->SetActive(shown);
}

void ShipDisplay::SetEffect(Effect effect, bool on) {
  // Smoke is whatever remains after the two tests, so a new Effect value needs its own branch here
  // or it would switch the smoke.
  const NodeHandle& handle = effect == Effect::Fix ? fixEffect_ : effect == Effect::Drift ? driftEffect_ : smokeEffect_;
  if (Node* node = handle.Get()) node->SetActive(on);
}

void ShipDisplay::SetBeam(bool on) {
  if (LineRenderer* beam = buildEffect_.Get()) beam->SetEnabled(on);
}

void ShipDisplay::AimBeam(glm::vec3 from, glm::vec3 to) {
  if (LineRenderer* beam = buildEffect_.Get()) {
    beam->SetPosition(0, from);
    beam->SetPosition(1, to);
  }
}

void ShipDisplay::SetProgress(float fill) {
  if (Image* progress = operationProgress_.Get()) progress->SetFillAmount(fill);
}

float ShipDisplay::Progress() const {
  const Image* progress = operationProgress_.Get();
  // The controller's fill tweens read this as their starting value, so a missing image counts as
  // an empty bar.
  return progress != nullptr ? progress->GetFillAmount() : 0.0f;
}

void ShipDisplay::SwitchSound(ShipSound sound, bool isLoop) {
  const Node* ship = ship_.Get();
  if (ship == nullptr) return;
  SoundPort& sounds = PortOf<SoundPort>(*ship);
  if (!sounds.GetSoundAudio()) return;
  AudioSource* source = audioSource_.Get();
  ClipPtr clip = sounds.GetShipClip(sound);
  if (source == nullptr || !clip) return;
  // All checks come before this stop, so a call that is turned away leaves the source as it was.
  source->Stop();
  source->SetLoop(isLoop);
  source->SetClip(std::move(clip));
  source->Play();
}

void ShipDisplay::StopSound() {
  if (AudioSource* source = audioSource_.Get()) source->Stop();
}

}  // namespace dy
