#pragma once

#include "fleet/SpaceshipInfo.h"
#include "platform/scene/Component.h"

namespace dy {

// Sits on each row of the ship list. `spaceshipInfo` is the ship's own record in the fleet
// record (not a copy), so an unlock shows on the row at once; the fleet manager owns the record
// and outlives its rows.
class UiSpaceshipItem : public Behaviour<UiSpaceshipItem> {
 public:
  SpaceshipInfo* spaceshipInfo = nullptr;

  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "UiSpaceshipItem"; }
  void Dump(nlohmann::json& out) const override;
};

}  // namespace dy
