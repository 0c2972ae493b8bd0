#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "core/GamePorts.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class AudioSource;
class Image;
class LineRenderer;

// What a ship shows and plays while it works: the status canvas with its icon and progress fill,
// the repair, collect and sail effects, the build beam and the ship's own sound. The ship's
// orders drive it; it finds its parts under the ship's node once, when the ship comes alive:
// "Canvas" (images "Progress/Icon", "Progress/Active"), "Effects/Fix", "Effects/Drift",
// "Effects/Smoke", "Effects/Build" (a two-point line) and the ship's AudioSource.
class ShipDisplay {
 public:
  // The status icon sprites, by index, when the fleet supplies none of its own.
  static constexpr std::array<std::string_view, 5> kStatusIconNames{"StatusCollect", "StatusRepair", "StatusBuild",
                                                                    "StatusSail", "StatusWreckage"};
  enum class Effect { Fix, Drift, Smoke };

  void Find(Node& ship);

  // The fleet's own icon of that index when it has them all; else the UI's sprite of that name.
  void ShowIcon(int index);
  void SetCanvasShown(bool shown);
  void SetEffect(Effect effect, bool on);
  void SetBeam(bool on);
  // The beam from the ship to `to`, while it is shown.
  void AimBeam(glm::vec3 from, glm::vec3 to);
  void SetProgress(float fill);
  float Progress() const;
  // Plays one of the ship sounds on the ship's source, unless the player's settings keep sounds
  // off.
  void SwitchSound(ShipSound sound, bool isLoop);
  void StopSound();

 private:
  NodeHandle ship_;
  NodeHandle canvas_;
  Ref<Image> operationIcon_;
  Ref<Image> operationProgress_;
  NodeHandle fixEffect_;
  NodeHandle driftEffect_;
  NodeHandle smokeEffect_;
  Ref<LineRenderer> buildEffect_;
  Ref<AudioSource> audioSource_;
};

}  // namespace dy
