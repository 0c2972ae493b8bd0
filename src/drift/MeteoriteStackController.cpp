/*
 * Reports which converter a resource block belongs to and passes the block's pickup on to that
 * converter.
 */
#include "drift/MeteoriteStackController.h"

#include <nlohmann/json.hpp>

namespace dy {

void MeteoriteStackController::Dump(nlohmann::json& out) const {
  const ConverterController* converter = GetParentConverter();
  out["parentConverter"] = converter != nullptr ? converter->GetNode().GetPath() : "";
}

void MeteoriteStackController::ResetParentConverter(Node& block) {
  const auto* stack = block.GetComponent<MeteoriteStackController>();
  // Nodes without this component are ignored, so callers may pass any node.
  if (stack == nullptr) return;
  if (ConverterController* converter = stack->GetParentConverter()) converter->Reset();
}

}  // namespace dy
