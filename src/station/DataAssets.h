#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "station/BuildData.h"

namespace dy {

// The balance data under assets/data, one JSON file per asset, named by the file without
// ".json": "Level1" ... (BuildData), "SpaceshipData", "IconData", "Missions", "SevenDayRewards".
// Each file is read once; every Load hands out a fresh copy, so play never changes an asset.
//
// An asset that is missing, is not JSON, or lacks a field its record needs is a data error:
// Load gives nothing and logs one line naming the file and the fault (once per asset).
class DataAssets {
 public:
  static std::filesystem::path DefaultDir();
  // "Level" followed by the number in decimal: the name of level n's data, model and record.
  static std::string LevelName(int level);

  explicit DataAssets(std::filesystem::path dir = DefaultDir());

  template <class T>
  std::optional<T> Load(std::string_view name) const {
    const nlohmann::json* json = Find(name);
    if (json == nullptr) return std::nullopt;
    try {
      return json->get<T>();
    } catch (const nlohmann::json::exception& e) {
      Refuse(name, e.what());
      return std::nullopt;
    }
  }
  std::optional<BuildData> LoadLevel(int level) const { return Load<BuildData>(LevelName(level)); }

  // "Level1", "Level2", ... for as long as the files follow on without a gap.
  std::vector<std::string> LevelNames() const;
  bool Has(std::string_view name) const;
  const std::filesystem::path& GetDir() const { return dir_; }

 private:
  std::filesystem::path FileOf(std::string_view name) const;
  // The parsed file; nullptr (logged) when it cannot be read.
  const nlohmann::json* Find(std::string_view name) const;
  void Refuse(std::string_view name, const std::string& reason) const;

  std::filesystem::path dir_;
  // Parsed files by name; a file that could not be read is kept as a discarded value.
  mutable std::map<std::string, nlohmann::json, std::less<>> files_;
  mutable std::map<std::string, std::string, std::less<>> refused_;
};

}  // namespace dy
