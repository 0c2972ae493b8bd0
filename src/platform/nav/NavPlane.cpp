/*
 * Keeps the list of agents on a plane; each agent's back pointer is cleared before the list is
 * dropped, so none is left pointing at a dead plane.
 */
#include "platform/nav/NavPlane.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/nav/NavAgent.h"

namespace dy {

NavPlane::~NavPlane() { ReleaseAgents(); }

void NavPlane::OnDestroy() { ReleaseAgents(); }

void NavPlane::ReleaseAgents() {
  for (NavAgent* agent : agents_) agent->plane_ = nullptr;
  agents_.clear();
}

void NavPlane::Register(NavAgent& agent) {
  // Registering twice leaves one entry.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavPlane::Unregister(NavAgent& agent) { std::erase(agents_, &agent); }

void NavPlane::Dump(nlohmann::json& out) const {
  out["obstacles"] = obstacles.size();
  out["agents"] = agents_.size();
}

}  // namespace dy
