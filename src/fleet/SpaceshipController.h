#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/GamePorts.h"
#include "fleet/BaseCommand.h"
#include "fleet/ShipDisplay.h"
#include "fleet/SpaceshipStatus.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class AudioSource;
class BuildController;
class Image;
class LineRenderer;
class NavAgent;
class NavMovement;
class Tweens;

// A ship of the fleet. It carries out its orders one at a time, first come first served (a sail
// order goes right behind the running one), and patrols around the station when it has none.
// A state learns that the ship's flight is over only from the arrival test, which runs every frame
// after the state's own per-frame work; timed steps are tweens on game time whose completions
// move the state on.
//
// The ship's node needs a NavAgent with its NavMovement and an AudioSource, and the children
// "Canvas" (with images "Progress/Icon" and "Progress/Active"), "Effects/Fix", "Effects/Drift",
// "Effects/Smoke" and "Effects/Build" (a two-point LineRenderer, the build beam). They are looked
// up once, when the ship comes alive.
class SpaceshipController : public Behaviour<SpaceshipController> {
 public:
  // The status icon sprites, by index, when no fleet supplies its own.
  static constexpr std::array<std::string_view, 5> kStatusIconNames{"StatusCollect", "StatusRepair", "StatusBuild",
                                                                    "StatusSail", "StatusWreckage"};
  static constexpr int kIconCollect = 0;
  static constexpr int kIconFix = 1;
  static constexpr int kIconBuild = 2;
  static constexpr int kIconSail = 3;
  static constexpr int kIconWreckage = 4;
  // From this many drift objects collected on, a drop-off may show an interstitial ad.
  static constexpr int kInterstitialDriftCount = 10;
  // Timed steps, in game seconds.
  static constexpr float kHandOverSeconds = 1.0f;
  static constexpr float kPullInDelay = 0.5f;
  static constexpr float kPullInSeconds = 1.0f;
  static constexpr float kRepairDelay = 2.0f;
  static constexpr float kRepairSeconds = 3.0f;
  static constexpr float kHoverAbove = 3.0f;
  static constexpr float kDescentPerSecond = 5.0f;
  static constexpr float kShrinkSeconds = 0.5f;

  SpaceshipController() = default;
  // A copy (of a template) starts with an empty queue; its links are looked up again when it
  // comes alive.
  SpaceshipController(const SpaceshipController& other) : Behaviour(other) {}

  SpaceshipStatus status = SpaceshipStatus::Patrol;

  // Queues an order; the fleet manager is the only caller.
  void InsertOperationCommand(std::unique_ptr<BaseCommand> command);
  // Starts `spaceshipStatus` toward `destination` (null for none); the orders call it.
  void SetSpaceshipStatus(Node* destination, SpaceshipStatus spaceshipStatus);

  const std::vector<std::unique_ptr<BaseCommand>>& CommandStack() const { return commandStack_; }
  // The agent's movement component, switched off while a new ship is presented; null without one.
  NavMovement* Movement() const;
  NavAgent* Agent() const;
  bool IsExecuteCommand() const { return isExecuteCommand_; }
  Node* MoveDestination() const { return moveDestination_.Get(); }
  Node* BuildModel() const { return buildModel_.Get(); }

  // The arrival test: the agent runs, has no plan pending, and is at the end of its route or has
  // none. A timed step that must not be disturbed stops the agent, which holds the test off.
  bool IsArrived() const;

  std::string TypeName() const override { return "SpaceshipController"; }
  void Dump(nlohmann::json& out) const override;
  void Awake() override;
  // The per-frame work of the state, then the arrival test and, when it passes, the state's step.
  void Update() override;

 private:
  // Order queue.
  void ExecuteCommand();
  void RemoveCurrentCommand();
  // The order's work is over: the display goes and the next order (or patrol) starts.
  void CloseCommand();

  // Per-frame and arrival steps.
  void FrameWork();
  void Arrive();
  void Patrol();

  // Build order.
  void ChooseBuildPosition();
  void StartHandOver();
  void HandOverDone();
  void FinishBuild();
  BuildController* TargetBuilding() const;

  // Collect order.
  void StartPullIn();
  void PulledIn();
  void DropOff();
  bool ShouldShowInterstitial() const;

  // Repair order.
  void StartRepair();
  void Hover();
  void Repaired();
  void RepairDone();

  // Sail order.
  void ShrinkAway();

  void Resume(bool requestPath);
  void MoveTo(glm::vec3 worldPosition, bool requestPath);
  Tweens* GetTweens() const;

  std::vector<std::unique_ptr<BaseCommand>> commandStack_;
  Ref<NavAgent> agent_;
  Ref<NavMovement> movement_;
  bool isExecuteCommand_ = false;
  NodeHandle moveDestination_;
  ShipDisplay display_;
  NodeHandle buildModel_;
  // The building's place, where the new model is brought back to.
  glm::vec3 buildPosition_{0.0f};
  // The repair's descent and climb time.
  float fixSeconds_ = 0.0f;
};

}  // namespace dy
