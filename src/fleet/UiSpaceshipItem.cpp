/*
 * Adds the row's ship id and lock state to the dump, or nothing while unbound.
 */
#include "fleet/UiSpaceshipItem.h"

#include <nlohmann/json.hpp>

namespace dy {

void UiSpaceshipItem::Dump(nlohmann::json& out) const {
  if (spaceshipInfo == nullptr) return;
  out["id"] = spaceshipInfo->id;
  out["isUnlock"] = spaceshipInfo->isUnlock;
}

}  // namespace dy
