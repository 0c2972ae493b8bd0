#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dy {

// A release and a test ad unit of one kind of ad.
struct AdUnitIds {
  std::string release;
  std::string test;
  const std::string& Pick(bool isRelease) const { return isRelease ? release : test; }
};

// The game's ad settings: the facade's two switches and the ad units. They come from the ad
// settings file (assets/config/ads.json, with the player's ads.json over it); a value the file
// lacks keeps the default below, and an ad unit the file lacks is empty, which no ad network
// fills.
struct AdsSettings {
  bool adIsRelease = true;
  bool isNotAd = true;
  AdUnitIds rewarded;
  AdUnitIds interstitial;
  std::string bannerTest;

  // From the file's whole object; ill-typed values are logged and left at their defaults.
  static AdsSettings FromJson(const nlohmann::json& json);
  // assets/config/ads.json
  static std::filesystem::path GameFile();
};

}  // namespace dy
