#include "station/BuildController.h"

#include <nlohmann/json.hpp>

namespace dy {

void BuildController::Dump(nlohmann::json& out) const {
  out["id"] = id;
  out["direction"] = static_cast<int>(direction);
}

}  // namespace dy
