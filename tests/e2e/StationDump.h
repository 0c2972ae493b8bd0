#pragma once

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/GameRun.h"

namespace dy::e2e {

// Long enough for the boot scene to hand over to "Main" at the default frame time.
inline constexpr const char* kIntoMain = "wait 2.5\n";
// The tutorial counts as done, so the field spawns and taps are looked at; the day's sign-in is
// claimed, so that no calendar covers the screen at the start.
inline const std::string kSkipTutorial =
    std::string("set-int GameInit 1\nset-text SignInTime {\"signInTime\":\"") + kRunDay + "\",\"cumulativeNum\":1}\n";

inline nlohmann::json ReadDumpFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The state of the manager that sits on the root node of the same name ("GameManager",
// "BuildingsManager", "MenuManager"); null when the dump has none.
inline const nlohmann::json* Manager(const nlohmann::json& dump, const std::string& type) {
  const nlohmann::json* node = FindNode(dump, type);
  return node != nullptr ? FindComponent(*node, type) : nullptr;
}

// The building controller of the current level's building `id`.
inline const nlohmann::json* Building(const nlohmann::json& dump, const std::string& level, const std::string& id) {
  const nlohmann::json* node = FindNode(dump, "LevelParent/" + level + "/" + id);
  return node != nullptr ? FindComponent(*node, "BuildController") : nullptr;
}

// The text a node shows, or "" when it has no Text.
inline std::string TextOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  const nlohmann::json* text = node != nullptr ? FindComponent(*node, "Text") : nullptr;
  return text != nullptr ? text->value("text", std::string()) : std::string();
}

inline bool ShownSelf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* node = FindNode(dump, path);
  return node != nullptr && (*node)["activeSelf"].get<bool>();
}

// The path of the k-th row of the build list as the page shows it.
inline std::string RowPath(int k) {
  const std::string list = "Canvas/BuildingPage/Content/ScrollView/List/BuildItem";
  return k == 0 ? list : list + "[" + std::to_string(k) + "]";
}

}  // namespace dy::e2e
