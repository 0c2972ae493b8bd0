// The ship's frame: the state's own per-frame work, then the arrival test and the state's step.

#include "fleet/SpaceshipController.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/LineRenderer.h"
#include "station/BuildingsManager.h"

namespace dy {

void SpaceshipController::Update() {
  // Without an agent the ship cannot tell whether it has arrived anywhere.
  if (agent_.Get() == nullptr) return;
  // Runs before the arrival test and may itself change the status or start another order, so
  // Arrive acts on the status it leaves behind.
  FrameWork();
  if (IsArrived()) Arrive();
}

bool SpaceshipController::IsArrived() const {
  const NavAgent* agent = agent_.Get();
  if (agent == nullptr) return false;
  // A pending plan must fail the test, or a ship still waiting for its route could pass as having
  // none. Having no route counts as arrived, so an unreachable target does not hold up the queue.
  return !agent->IsStopped() && !agent->PathPending() && (agent->HasReachedEnd() || !agent->HasPath());
}

void SpaceshipController::FrameWork() {
  switch (status) {
    case SpaceshipStatus::GotoBuild:
      ChooseBuildPosition();
      break;
    case SpaceshipStatus::BuildDone:
      if (const Node* model = buildModel_.Get()) {
        display_.AimBeam(GetNode().GetPosition(), model->GetPosition());
      } else {
        // Without a model both ends meet at the ship, which leaves the beam no length.
        display_.AimBeam(GetNode().GetPosition(), GetNode().GetPosition());
      }
      break;
    case SpaceshipStatus::GotoCollection:
      // Drift objects drift: the chase follows them.
      if (const Node* target = moveDestination_.Get()) MoveTo(target->GetPosition(), false);
      break;
    default:
      break;
  }
}

void SpaceshipController::Arrive() {
  switch (status) {
    case SpaceshipStatus::Patrol:
      Patrol();
      break;
    // FrameWork normally moves GotoBuild on first. One way here is that it closed an order whose
    // building was gone and the next order is also a build.
    case SpaceshipStatus::GotoBuild:
      ChooseBuildPosition();
      break;
    case SpaceshipStatus::Build:
      StartHandOver();
      break;
    case SpaceshipStatus::BuildDone:
      FinishBuild();
      break;
    case SpaceshipStatus::GotoCollection:
      // The agent is not stopped, so a later arrival test starts the pull-in, and FrameWork no
      // longer chases the object.
      status = SpaceshipStatus::Collecting;
      break;
    case SpaceshipStatus::Collecting:
      StartPullIn();
      break;
    case SpaceshipStatus::Back:
      DropOff();
      break;
    // Collect and repair orders finish through this state, which frees the queue for the next
    // order.
    case SpaceshipStatus::Standby:
      CloseCommand();
      break;
    case SpaceshipStatus::GotoFix:
      status = SpaceshipStatus::Fix;
      break;
    case SpaceshipStatus::Fix:
      StartRepair();
      break;
    case SpaceshipStatus::Sail:
      ShrinkAway();
      break;
  }
}

void SpaceshipController::Patrol() {
  BuildingsManager* station = BuildingsManager::Instance();
  if (station == nullptr) return;
  MoveTo(station->GetSpaceshipPatrolPosition(), false);
}

}  // namespace dy
