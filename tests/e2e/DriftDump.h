#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "e2e/LevelRecord.h"
#include "e2e/StationDump.h"

namespace dy::e2e {

// The controller of the ship under the fleet's parent named `name`.
inline const nlohmann::json* Ship(const nlohmann::json& dump, const std::string& name) {
  const nlohmann::json* node = FindNode(dump, "SpaceshipParent/" + name);
  return node != nullptr ? FindComponent(*node, "SpaceshipController") : nullptr;
}

// The drift field's entry for the object at `path`, or null.
inline const nlohmann::json* DriftObject(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* field = Manager(dump, "DriftManager");
  if (field == nullptr) return nullptr;
  for (const auto& object : (*field)["objects"]) {
    if (object["path"] == path) return &object;
  }
  return nullptr;
}

// Live objects of the field with the tag.
inline int CountTagged(const nlohmann::json& field, const std::string& tag) {
  int n = 0;
  for (const auto& object : field["objects"]) n += object["tag"] == tag && object["active"].get<bool>() ? 1 : 0;
  return n;
}

// Level 1's record in the game's save, as the level's data with its converter at `level`.
inline void StoreConverterLevel(GameRun& game, int level) {
  StoreLevelRecord(game, 1, [level](BuildInfo& info) {
    if (info.buildName != BuildName::Converter) return;
    info.curLevel = level;
    if (level > 0) info.status = BuildStatus::Done;
  });
}

}  // namespace dy::e2e
