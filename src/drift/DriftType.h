#pragma once

#include <cstdint>
#include <string_view>

namespace dy {

// What a drift object is; MeteoriteStack is the converter's resource block.
enum class DriftType : std::int32_t {
  Meteorite = 0,
  Wreckage = 1,
  MaterialTank = 2,
  MeteoriteStack = 3,
};

// The kind's name as the field names that count it begin: "meteorite", "wreckage",
// "materialTank", "meteoriteStack".
inline std::string_view DriftTypeFieldName(DriftType type) {
  switch (type) {
    case DriftType::Wreckage:
      return "wreckage";
    case DriftType::MaterialTank:
      return "materialTank";
    case DriftType::MeteoriteStack:
      return "meteoriteStack";
    case DriftType::Meteorite:
      break;
  }
  return "meteorite";
}

}  // namespace dy
