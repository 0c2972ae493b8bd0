#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dy {

// Marks a node (and the colliders on it and below it) as a moving body. Trigger overlaps are only
// reported for pairs in which at least one collider moves with a body. There is no simulated
// motion: bodies are moved by their transforms in both modes, and the kinematic flag is kept for
// the game to set and read.
class Rigidbody : public Behaviour<Rigidbody> {
 public:
  std::string TypeName() const override { return "Rigidbody"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  bool isKinematic = false;
};

}  // namespace dy
