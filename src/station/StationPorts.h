#pragma once

#include <string>

#include <glm/glm.hpp>

namespace dy {

class Node;
struct IconData;

// What the station asks of the areas above it (the fleet, the drift field, the camera); bound by
// the main scene's composition (see core/GamePorts.h for the ports every area shares). Each
// method's body is what happens when nothing is bound.

// The fleet's orders.
class FleetPort {
 public:
  virtual ~FleetPort() = default;
  // The least busy ship is sent to build the building at `target`, or to the repair request
  // `target`.
  virtual void InsertGotoBuild(Node& /*target*/) {}
  virtual void InsertGotoFix(Node& /*target*/) {}
  // A ship brought out by a purchase; null when the fleet cannot make it.
  virtual Node* CreateDesignatedSpaceship(const std::string& /*spaceshipId*/) { return nullptr; }
  // That ship is unlocked once its building is complete.
  virtual void UnlockSpaceship(Node* /*spaceship*/) {}
  // Every ship sails to `nextLevel`.
  virtual void SetAllSpaceshipSail(Node& /*nextLevel*/) {}
};

// The drift field.
class DriftFieldPort {
 public:
  virtual ~DriftFieldPort() = default;
  // Wreckage starts to come once a converter stands.
  virtual void EnableWreckage() {}
  // The converter building's working level model changes from `from` to `to` (a new level has
  // settled in place): what `from` holds (waiting wreckage, a block and its button) goes to `to`.
  virtual void HandOverConverter(Node& /*from*/, Node& /*to*/) {}
};

// The camera rig.
class CameraPort {
 public:
  virtual ~CameraPort() = default;
  // The rig's root, which follows the station's centre; null when there is none.
  virtual Node* MainCameraParent() { return nullptr; }
  // The station now stands around `center` with half-size `halfSize`: the opening view is to show
  // it with what goes on around it. Unbound, the camera stays where it is.
  virtual void FrameStation(glm::vec3 /*center*/, glm::vec3 /*halfSize*/) {}
};

// The icon table the camera manager loads.
class IconPort {
 public:
  virtual ~IconPort() = default;
  virtual const IconData* Icons() { return nullptr; }
};

}  // namespace dy
