#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Node.h"
#include "station/BuildData.h"

namespace dy {

class BuildController;
class Material;

// The station's hints of what to buy and where it goes: the badge that counts the buildings that
// can be bought now, and the ghost copy of a bought level that stands where the real model will,
// until a ship has brought it.
class BuildTips {
 public:
  NodeHandle buildTip;                       // authoring; the badge, with a child "Text"
  std::shared_ptr<Material> createBuildTip;  // authoring; the ghost copies' material

  // The badge shows the number of affordable buildings, and hides when there are none.
  void RefreshCount(const BuildData& station);
  // A ghost of the building's level `record.curLevel` (the level just bought), named "CreateTip".
  void CreateGhost(BuildController& target, const BuildInfo& record) const;
  void Dump(nlohmann::json& out) const;
};

}  // namespace dy
