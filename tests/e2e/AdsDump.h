#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriftDump.h"

namespace dy::e2e {

inline constexpr const char* kTankPage = "Canvas/MaterialTankPage";
inline constexpr const char* kRewardBtn = "Canvas/MaterialTankPage/Content/RewardBtn";
// Past the tutorial, in "Main", a tank's period later: the tank is tapped and its page is open.
inline const std::string kTankPageOpen =
    std::string(kSkipTutorial) + kIntoMain + "pinch -600 0.5\nwait 20.5\ntap DriftManager/MaterialTank\nwait 3\n";

inline const nlohmann::json* Facade(const nlohmann::json& dump) { return Manager(dump, "AdsManager"); }

inline const nlohmann::json* Adapter(const nlohmann::json& dump) {
  const nlohmann::json* node = FindNode(dump, "AdsManager/AdMob");
  return node != nullptr ? FindComponent(*node, "AdMobManager") : nullptr;
}

// The ad card on screen, or null when there is none.
inline const nlohmann::json* Card(const nlohmann::json& dump) {
  const nlohmann::json* node = FindNode(dump, "AdCard");
  if (node == nullptr || !(*node)["activeInHierarchy"].get<bool>()) return nullptr;
  return FindComponent(*node, "AdCard");
}

inline bool Usable(const nlohmann::json& dump, const std::string& button) {
  const nlohmann::json* node = FindNode(dump, button);
  const nlohmann::json* b = node != nullptr ? FindComponent(*node, "Button") : nullptr;
  return b != nullptr && (*b)["effectiveInteractable"].get<bool>();
}

inline std::string TankPage(const nlohmann::json& dump) {
  const nlohmann::json* field = Manager(dump, "DriftManager");
  return field != nullptr ? (*field)["materialTankPage"].get<std::string>() : "";
}

// The player's own ad settings, laid over the game's.
inline void WritePlayerAdSettings(const GameRun& game, const nlohmann::json& settings) {
  std::filesystem::create_directories(game.DataDir());
  std::ofstream(game.DataDir() / "ads.json") << settings.dump();
}

}  // namespace dy::e2e
