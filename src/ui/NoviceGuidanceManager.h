#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "ui/GameManager.h"

namespace dy {

class BuildController;

// The first-run tutorial: a pointing hand leads a new player through one purchase ("RoundBox_1"
// from the quick-build panel) and one collection (a meteorite fetched by a ship) while the rest of
// the interface is hidden and the camera locked. The delivery of that meteorite gives the game
// back. With the tutorial passed ("GameInit" stored) the node switches itself off at start.
class NoviceGuidanceManager : public Behaviour<NoviceGuidanceManager>, public INoviceGuidanceObserver {
 public:
  // The one building the tutorial buys.
  static constexpr const char* kGuidedBuildId = "RoundBox_1";

  // Authored.
  NodeHandle handleBtn;
  NodeHandle bottomBtn;
  NodeHandle assets;
  NodeHandle levelProgress;
  const Node* handTipTemplate = nullptr;
  NodeHandle handTip;
  // The hand's local positions: at the tutorial meteorite, at the first building.
  glm::vec3 driftTip{-2.5f, 16.0f, 6.0f};
  glm::vec3 buildTip{10.0f, 1.0f, -1.0f};
  bool isCreateBoard = false;

  std::string TypeName() const override { return "NoviceGuidanceManager"; }
  void Start() override;
  // Draws the hand's picture in front of the station (see the source).
  void LateUpdate() override;
  void OnCloned(const CloneMap& map) override;
  void Dump(nlohmann::json& out) const override;

  void NoviceGuidanceEnd() override;
  void NoviceGuidanceDrift() override;

  // The hand's tap at the first building: the quick-build panel for "RoundBox_1".
  void OnBuildTipClick();
  // The panel's build button, after the purchase it runs itself.
  void OnGuidedPurchase();
  // The hand's tap at the meteorite: a ship is sent for it.
  void OnDriftTipClick();

  Node* NoviceDrift() const { return noviceDrift_.Get(); }

 private:
  void CreateBoard();
  void ShowInterface(bool shown);
  // The hand shown at `position`, its button running `onClick` alone.
  void ShowHand(const glm::vec3& position, void (NoviceGuidanceManager::*onClick)());
  void HideHand();
  BuildController* GuidedBuilding() const;

  NodeHandle noviceDrift_;
  float nodTime_ = 0.0f;
};

}  // namespace dy
