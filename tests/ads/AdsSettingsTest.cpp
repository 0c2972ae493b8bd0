/*
 * Parses ad settings from a small literal holding values of the wrong type, then from the game's
 * own file. The first test pins the fallbacks; the second checks that the shipped ad units agree
 * with the network's list of test units.
 */
#include "ads/AdsSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ads/AdSettingsFile.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

TEST(AdsSettingsTest, ReadsTheSwitchesAndTheAdUnits) {
  Log::SetQuiet(true);
  Log::ClearRecent();
  const AdsSettings s = AdsSettings::FromJson(nlohmann::json::parse(R"({"adIsRelease": false, "isNotAd": 0,
      "adUnits": {"rewarded": {"release": "r1", "test": "r0"}, "interstitial": {"release": 7, "test": "i0"},
                  "banner": {"test": "b0"}}})"));
  EXPECT_FALSE(s.adIsRelease);
  // True is also what an empty object gives further down, so the 0 was refused and the default
  // kept, not read as false.
  EXPECT_TRUE(s.isNotAd) << "0 is no switch";
  EXPECT_EQ(s.rewarded.Pick(true), "r1");
  EXPECT_EQ(s.rewarded.Pick(false), "r0");
  EXPECT_EQ(s.interstitial.release, "") << "a number is no ad unit";
  EXPECT_EQ(s.interstitial.test, "i0");
  EXPECT_EQ(s.bannerTest, "b0");
  // The log was cleared before the parse, so two lines match the two wrong types: 0 for a switch
  // and 7 for an ad unit.
  EXPECT_EQ(Log::Recent().size(), 2u);
  Log::SetQuiet(false);

  const AdsSettings none = AdsSettings::FromJson(nlohmann::json::object());
  EXPECT_TRUE(none.adIsRelease);
  EXPECT_TRUE(none.isNotAd);
  EXPECT_TRUE(none.rewarded.release.empty());
}

// The game's own file names an ad unit of each kind in both variants, and the network's section
// marks the test ones.
TEST(AdsSettingsTest, TheGamesFileIsComplete) {
  const nlohmann::json file = ReadAdSettings(AdsSettings::GameFile(), {});
  const AdsSettings s = AdsSettings::FromJson(file);
  for (const AdUnitIds* ids : {&s.rewarded, &s.interstitial}) {
    EXPECT_FALSE(ids->release.empty());
    EXPECT_FALSE(ids->test.empty());
    // With equal ids the two searches below would contradict each other, one wanting the id in
    // testAdUnits and the other wanting it absent.
    EXPECT_NE(ids->release, ids->test);
  }
  EXPECT_FALSE(s.bannerTest.empty());
  const LocalAdSettings network = LocalAdSettings::FromJson(file["network"]);
  for (const std::string& unit : {s.rewarded.test, s.interstitial.test, s.bannerTest}) {
    EXPECT_NE(std::find(network.testAdUnits.begin(), network.testAdUnits.end(), unit), network.testAdUnits.end())
        << unit;
  }
  for (const std::string& unit : {s.rewarded.release, s.interstitial.release}) {
    EXPECT_EQ(std::find(network.testAdUnits.begin(), network.testAdUnits.end(), unit), network.testAdUnits.end())
        << unit;
  }
}

}  // namespace
}  // namespace dy
