#pragma once

#include <functional>
#include <memory>

namespace dy {

class Node;
struct Sprite;

// What a ship asks of the managers around it (fleet, sound settings, missions, ads, the drift
// field). Whoever makes a ship fills these in; an unset hook falls back as noted, so a ship also
// works on its own (in tests, or before a manager exists).
struct SpaceshipHooks {
  // The fleet's status icons by index (0 collect, 1 repair, 2 build, 3 sail, 4 wreckage).
  // Unset: the UI's sprite of that index in SpaceshipController::kStatusIconNames.
  std::function<std::shared_ptr<const Sprite>(int index)> statusIcon;
  // A sailing ship has shrunk away.
  std::function<void()> isEnterNextLevel;
  // Whether sounds may play. Unset: they may.
  std::function<bool()> getSoundAudio;
  // A repair counts toward the repair mission.
  std::function<void(int doneNum)> handleFixBuildMission;
  // The interstitial ad after a drop-off: allowed now, loaded, show it. Unset: no ad.
  std::function<bool()> checkInterstitialAd;
  std::function<bool()> interstitialAdIsLoad;
  std::function<void()> showInterstitialAd;
  // The drift object being collected: it stops drifting and flashing when the pull-in starts,
  // and goes back to its pool at the drop point (nothing for a node that is no drift object).
  std::function<void(Node& object)> stopMove;
  std::function<void(Node& object)> stopObjectFlash;
  std::function<void(Node& object)> recycle;
  // A converter's resource block has been picked up: its converter starts the next one.
  std::function<void(Node& block)> resetParentConverter;
};

}  // namespace dy
