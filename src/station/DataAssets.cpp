/*
 * Turns an asset's name into parsed JSON, opening its file on the first request only. Find keeps
 * the outcome in files_, failures included, so the same object never notices a file that is added
 * or changed later. Has and LevelNames go to the disk each time.
 */
#include "station/DataAssets.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"

namespace dy {

std::filesystem::path DataAssets::DefaultDir() { return AssetLocator::Root() / "data"; }

std::string DataAssets::LevelName(int level) { return "Level" + std::to_string(level); }

DataAssets::DataAssets(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path DataAssets::FileOf(std::string_view name) const { return dir_ / (std::string(name) + ".json"); }

bool DataAssets::Has(std::string_view name) const {
  // With the error_code overload a failed query counts as absent instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(FileOf(name), error);
}

std::vector<std::string> DataAssets::LevelNames() const {
  std::vector<std::string> names;
  for (int level = 1; Has(LevelName(level)); ++level) names.push_back(LevelName(level));
  return names;
}

const nlohmann::json* DataAssets::Find(std::string_view name) const {
  auto found = files_.find(name);
  if (found == files_.end()) {
    nlohmann::json parsed(nlohmann::json::value_t::discarded);
    std::ifstream in(FileOf(name), std::ios::binary);
    if (!in) {
      Refuse(name, "the file cannot be opened");
    } else {
      std::stringstream text;
      text << in.rdbuf();
      // The false turns exceptions off, so bad text comes back as a discarded value, the same mark
      // an unopened file leaves.
      parsed = nlohmann::json::parse(text.str(), nullptr, false);
      if (parsed.is_discarded()) Refuse(name, "the file is not valid JSON");
    }
    // Map elements keep their address, so pointers given out earlier survive later insertions.
    found = files_.emplace(std::string(name), std::move(parsed)).first;
  }
  return found->second.is_discarded() ? nullptr : &found->second;
}

void DataAssets::Refuse(std::string_view name, const std::string& reason) const {
  if (refused_.count(name) != 0) return;
  refused_.emplace(std::string(name), reason);
  Log::Line(fmt::format("data asset {}: {}", FileOf(name).string(), reason));
}

}  // namespace dy
