#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "station/Direction.h"

namespace dy {

// The behaviour on each building node of a level model. For now it carries what the level
// model is authored with: the building's id (the same as its record's) and the side from which
// a ship fetches a new level.
class BuildController : public Behaviour<BuildController> {
 public:
  std::string id;
  Direction direction = Direction::Left;

  const std::string& Id() const { return id; }

  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "BuildController"; }
  void Dump(nlohmann::json& out) const override;
};

}  // namespace dy
