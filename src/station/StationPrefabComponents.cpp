/*
 * Teaches the prefab library to build the station's two components from template fields.
 * Registration stores a reader for each type name, and the reader copies the fields into the
 * component, reporting bad values through Fail with the field's name.
 */
#include "station/StationPrefabComponents.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefab/PrefabLibrary.h"
#include "station/BuildController.h"
#include "station/BuildingTapArea.h"

namespace dy {
namespace {

Direction ReadDirection(const PrefabFields& fields) {
  if (!fields.Has("direction")) return Direction::Left;
  // The number form needs its own range check, since a cast to the enum would accept 7 as readily
  // as 2.
  if (fields.Raw("direction").is_number_integer()) {
    const int value = fields.Raw("direction").get<int>();
    if (value < 0 || value > 3) fields.Fail("direction", "expected 0 to 3, got " + std::to_string(value));
    return static_cast<Direction>(value);
  }
  return fields.Enum<Direction>(
      "direction",
      {{"Left", Direction::Left}, {"Right", Direction::Right}, {"Top", Direction::Top}, {"Down", Direction::Down}},
      Direction::Left);
}

void ReadBuildController(BuildController& controller, const PrefabFields& fields) {
  controller.id = fields.Require<std::string>("id");
  if (controller.id.empty()) fields.Fail("id", "a building needs its id");
  controller.direction = ReadDirection(fields);
}

void ReadBuildingTapArea(BuildingTapArea& area, const PrefabFields& fields) {
  // The component's present value serves as the fallback, so a field left out keeps its default.
  area.center = fields.Get("center", area.center);
  area.size = fields.Get("size", area.size);
  // One negative axis is enough to fail; 0 passes.
  if (glm::any(glm::lessThan(area.size, glm::vec3(0.0f)))) fields.Fail("size", "expected sizes of 0 or more");
}

}  // namespace

void RegisterStationPrefabComponents(PrefabLibrary& library) {
  library.RegisterComponent<BuildController>("BuildController", ReadBuildController);
  library.RegisterComponent<BuildingTapArea>("BuildingTapArea", ReadBuildingTapArea);
}

}  // namespace dy
