/*
 * Writes the body's one stored setting into its JSON dump.
 */
#include "platform/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

namespace dy {

void Rigidbody::Dump(nlohmann::json& out) const { out["isKinematic"] = isKinematic; }

}  // namespace dy
