/*
 * Writes a build row's state as JSON, with a null buildInfo alone when no building is bound.
 */
#include "station/UiBuildItem.h"

#include <nlohmann/json.hpp>

namespace dy {

void UiBuildItem::Dump(nlohmann::json& out) const {
  if (buildInfo == nullptr) {
    out["buildInfo"] = nullptr;
    return;
  }
  out["buildInfo"] = buildInfo->id;
  out["status"] = static_cast<int>(buildInfo->status);
  out["curLevel"] = buildInfo->curLevel;
}

}  // namespace dy
