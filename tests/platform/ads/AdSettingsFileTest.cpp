/*
 * Checks how ad settings get from JSON files on disk to a typed struct. The first tests write a
 * game file and a player file into a temporary directory, have ReadAdSettings merge them, and look
 * at the resulting JSON. The last one hands JSON straight to LocalAdSettings::FromJson, without
 * files. Problems show up as entries in the process-wide log, so the fixture empties it before
 * each test and the tests count its lines.
 */
#include "platform/ads/AdSettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

class AdSettingsFileTest : public ::testing::Test {
 protected:
  AdSettingsFileTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("dy_ad_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Quiet must not stop recording: the tests below still count entries in Log::Recent() while it
    // is on.
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  ~AdSettingsFileTest() override {
    std::filesystem::remove_all(dir_);
    Log::SetQuiet(false);
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is flushed to disk
    // before the path is handed to a reader.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// The player's file overrides key by key, nested objects included; what it does not name stays.
TEST_F(AdSettingsFileTest, ThePlayersFileIsLaidOverTheGamesKeyByKey) {
  const auto game = Write("game.json", R"({"isNotAd": true, "adIsRelease": true,
      "adUnits": {"rewarded": {"release": "r", "test": "t"}}, "network": {"fill": true, "loadLatency": 1}})");
  const auto player = Write("player.json", R"({"isNotAd": false, "adUnits": {"rewarded": {"test": "mine"}},
      "network": {"loadLatency": null}})");
  const nlohmann::json s = ReadAdSettings(game, player);
  EXPECT_EQ(s["isNotAd"], false);
  EXPECT_EQ(s["adIsRelease"], true);
  // "release" survives although the player's "rewarded" object names only "test": objects are
  // merged, not replaced whole.
  EXPECT_EQ(s["adUnits"]["rewarded"]["release"], "r");
  EXPECT_EQ(s["adUnits"]["rewarded"]["test"], "mine");
  EXPECT_EQ(s["network"]["fill"], true);
  EXPECT_FALSE(s["network"].contains("loadLatency")) << "null takes a key out";
  EXPECT_TRUE(Log::Recent().empty());
}

// No player file is the usual case and quiet; a broken one is ignored with one line, as is a
// missing or broken game file (which leaves nothing but defaults).
TEST_F(AdSettingsFileTest, MissingAndBrokenFiles) {
  const auto game = Write("game.json", R"({"isNotAd": false})");
  EXPECT_EQ(ReadAdSettings(game, dir_ / "absent.json"), nlohmann::json({{"isNotAd", false}}));
  EXPECT_TRUE(Log::Recent().empty());

  const auto broken = Write("broken.json", "{ not json");
  EXPECT_EQ(ReadAdSettings(game, broken), nlohmann::json({{"isNotAd", false}}));
  EXPECT_EQ(Log::Recent().size(), 1u);

  // Well-formed JSON whose top level is an array counts as broken too, since settings must be an
  // object.
  const auto list = Write("list.json", "[1, 2]");
  EXPECT_EQ(ReadAdSettings(list, {}), nlohmann::json::object());
  EXPECT_EQ(ReadAdSettings(dir_ / "none.json", {}), nlohmann::json::object());
  // The log is not cleared in between: one line each for the broken player file, the list and the
  // absent game file makes 3. The empty player paths add none.
  EXPECT_EQ(Log::Recent().size(), 3u);
}

TEST_F(AdSettingsFileTest, TheNetworksSectionKeepsDefaultsForWhatIsMissingOrIllTyped) {
  const LocalAdSettings defaults;
  const LocalAdSettings none = LocalAdSettings::FromJson(nlohmann::json::object());
  EXPECT_EQ(none.rewardedSeconds, defaults.rewardedSeconds);
  EXPECT_EQ(none.fill, defaults.fill);

  const LocalAdSettings s =
      LocalAdSettings::FromJson(nlohmann::json::parse(R"({"rewardedSeconds": 4, "interstitialCloseSeconds": 2.5,
      "loadLatency": -1, "fill": "no", "testAdUnits": ["a", "b"]})"));
  EXPECT_FLOAT_EQ(s.rewardedSeconds, 4.0f);
  EXPECT_FLOAT_EQ(s.interstitialCloseSeconds, 2.5f);
  EXPECT_FLOAT_EQ(s.loadLatency, defaults.loadLatency) << "a negative latency is refused";
  // This also pins the default to true, as the refused "no" leaves the default in place.
  EXPECT_TRUE(s.fill) << "a text is no switch";
  EXPECT_EQ(s.testAdUnits, (std::vector<std::string>{"a", "b"}));
  // One line per refused value, the latency of -1 and the text for "fill"; keys that are merely
  // absent log nothing.
  EXPECT_EQ(Log::Recent().size(), 2u);
}

}  // namespace
}  // namespace dy
