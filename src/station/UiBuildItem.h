#pragma once

#include "platform/scene/Component.h"
#include "station/BuildInfo.h"

namespace dy {

// Sits on each row of the build list. `buildInfo` is the building's own record in the station
// record (not a copy), so the row always shows what the station holds; the station record owns
// it and outlives the rows.
class UiBuildItem : public Behaviour<UiBuildItem> {
 public:
  BuildInfo* buildInfo = nullptr;

  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "UiBuildItem"; }
  void Dump(nlohmann::json& out) const override;
};

}  // namespace dy
