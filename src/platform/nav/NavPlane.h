#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavObstacle.h"
#include "platform/scene/Component.h"

namespace dy {

class NavAgent;

// The ships' flight plane: put it on the node the ships fly under. Its agents plan around its
// obstacles and keep apart from one another. The plane is the node's local x/z plane at each
// agent's own planeHeight; obstacles are in the node's local x/z coordinates.
class NavPlane : public Behaviour<NavPlane> {
 public:
  NavPlane() = default;
  // A copy starts with no agents: they register again as they come alive.
  NavPlane(const NavPlane& other) : Behaviour(other), obstacles(other.obstacles) {}
  ~NavPlane() override;

  std::vector<NavObstacle> obstacles;

  // Every agent flying on this plane, in the order they came alive.
  const std::vector<NavAgent*>& GetAgents() const { return agents_; }

  std::string TypeName() const override { return "NavPlane"; }
  void Dump(nlohmann::json& out) const override;
  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

 private:
  friend class NavAgent;
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);
  void ReleaseAgents();
  std::vector<NavAgent*> agents_;
};

}  // namespace dy
