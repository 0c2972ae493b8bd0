/*
 * Steps the node's agent by the frame's delta time, and resyncs it from the node on enabling, so
 * the next step starts where the node now is.
 */
#include "platform/nav/NavMovement.h"

#include "platform/app/App.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Node.h"

namespace dy {

NavAgent* NavMovement::FindAgent() const {
  NavAgent* agent = GetNode().GetComponent<NavAgent>();
  // A disabled agent counts as absent.
  return agent != nullptr && agent->IsActiveAndEnabled() ? agent : nullptr;
}

void NavMovement::OnEnable() {
  if (NavAgent* agent = FindAgent()) agent->SyncFromNode();
}

void NavMovement::Update() {
  NavAgent* agent = FindAgent();
  App* app = GetApp();
  if (agent == nullptr || app == nullptr) return;
  agent->Step(app->time.GetDeltaTime(), true);
}

}  // namespace dy
