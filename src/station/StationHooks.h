#pragma once

#include <functional>
#include <string>

namespace dy {

class Node;

// What the station asks of managers that live above it (camera, menus, sound, fleet, drift field,
// missions, guidance). Whoever builds the main scene sets these, looking the manager up through its
// singleton at call time, so a hook never outlives what it calls. An unset hook is skipped: the
// station works on its own, and a manager that arrives later only has to fill its hook in.
struct StationHooks {
  // The camera rig's root, which follows the station's centre (the camera manager's pivot).
  std::function<Node*()> mainCameraParent;
  // The click sounds: the check sound, and the second one the quick-build panel plays on opening.
  std::function<void()> getCheckSound;
  std::function<void()> getCheck2Sound;
  // Refreshes the wallet label after a purchase.
  std::function<void()> setMoneyText;
  // The fleet: the least busy ship is sent to build the building at `target`, or to the repair
  // request `target`.
  std::function<void(Node& target)> insertGotoBuild;
  std::function<void(Node& target)> insertGotoFix;
  // The fleet: a ship brought out by a purchase (null when the fleet cannot make it), the unlock
  // of that ship once its building is complete, and the sail of every ship to `nextLevel`.
  std::function<Node*(const std::string& spaceshipId)> createDesignatedSpaceship;
  std::function<void(Node* spaceship)> unlockSpaceship;
  std::function<void(Node& nextLevel)> setAllSpaceshipSail;
  // The drift field starts to bring wreckage once the converter stands.
  std::function<void()> enableWreckage;
  // The daily missions count `doneNum` more levels built.
  std::function<void(int doneNum)> handleBuildMission;
  // The guidance moves on to its drift step after its first construction.
  std::function<void()> notifyNoviceDriftObservers;
};

}  // namespace dy
