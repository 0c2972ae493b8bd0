#pragma once

namespace dy {

class Node;

// What the ships and the fleet ask of the areas above them (the drift field, the menus); bound by
// the main scene's composition (see core/GamePorts.h for the ports every area shares). Each
// method's body is what happens when nothing is bound.

// The drift object a ship is collecting.
class DriftObjectPort {
 public:
  virtual ~DriftObjectPort() = default;
  // It stops drifting and flashing when the pull-in starts.
  virtual void StopMove(Node& /*object*/) {}
  virtual void StopObjectFlash(Node& /*object*/) {}
  // It goes back to its pool at the drop point (nothing for a node that is no drift object).
  virtual void Recycle(Node& /*object*/) {}
  // A converter's resource block has been picked up: its converter starts the next one.
  virtual void ResetParentConverter(Node& /*block*/) {}
};

// The page that presents a newly unlocked ship.
class UnlockDetailPort {
 public:
  virtual ~UnlockDetailPort() = default;
  virtual void OpenUnlockSpaceshipDetail() {}
  // That page, whose "Content/Icon/Image" shows the new ship; null when there is none.
  virtual Node* UnlockSpaceshipDetail() { return nullptr; }
};

}  // namespace dy
