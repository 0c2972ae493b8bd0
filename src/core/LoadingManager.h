#pragma once

#include <memory>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class AsyncLoad;
class Image;

// The boot scene's one behaviour: sets up the publisher kit, reads the player's state, keeps the
// device awake, and loads "Main" in the background while four station pieces fly into the loading
// picture and the bar fills. The switch waits for both the load's hold point and the last piece.
class LoadingManager : public Behaviour<LoadingManager> {
 public:
  // Set when the scene is built.
  Ref<Image> progress;
  NodeHandle ring;
  NodeHandle satellite;
  NodeHandle redHeadConnector;
  NodeHandle solarSatellite;

  std::string TypeName() const override { return "LoadingManager"; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  Routine LoadLevel();
  void FlyIn(NodeHandle piece, glm::vec2 target, float delay, bool last);
  void BeginSwitch();

 public:
  // How many times the switch to "Main" has begun (it must be once).
  int GetSwitchCount() const { return switches_; }

 private:
  std::shared_ptr<AsyncLoad> operation_;
  bool isSwitchScene_ = false;
  bool isSetProgress_ = false;
  int switches_ = 0;
};

}  // namespace dy
