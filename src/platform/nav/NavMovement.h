#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dy {

class NavAgent;

// The part of a path agent that moves its node. Switch it off (SetEnabled(false)) while tweens
// move the node: the agent keeps its destination and its flags but leaves the node alone, and
// when switched on again it carries on from wherever the node was left, gliding back to the
// flight plane if the node was lifted off it.
class NavMovement : public Behaviour<NavMovement> {
 public:
  std::string TypeName() const override { return "NavMovement"; }
  void OnEnable() override;
  void Update() override;

 private:
  NavAgent* FindAgent() const;
};

}  // namespace dy
