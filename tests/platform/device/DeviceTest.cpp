/*
 * Checks how a locale string becomes a language name, which environment variable decides when
 * several are set, and what the vibration dump contains. The locale test passes strings directly,
 * while the environment test changes the variables of the whole process before asking.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace dy {
namespace {

TEST(DeviceTest, LanguageFromLocale) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh-Hant-TW", "ChineseTraditional"},
      {"zh", "ChineseSimplified"},
      {"en_US.UTF-8", "English"},
      {"fr_FR@euro", "French"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
  };
  // For Chinese the region or script picks the variant, and bare "zh" counts as simplified.
  // Encoding and "@" suffixes do not matter.
  for (const auto& c : cases) {
    EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
  }
}

TEST(DeviceTest, EnvironmentPrefersLcAllOverLang) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(Device::LanguageFromEnvironment(), "ChineseTraditional");
  unsetenv("LC_ALL");
  // LC_MESSAGES may be set on the machine running the test, so it is cleared too, leaving LANG to
  // decide.
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(Device::LanguageFromEnvironment(), "English");
}

// Every vibration is counted; the dump keeps the times of the latest ones, oldest first, so that
// a long run's dump stays small.
TEST(DeviceTest, VibrationsAreCountedAndTheLatestTimesKept) {
  Device device;
  nlohmann::json none;
  device.DumpVibrations(none);
  EXPECT_EQ(none["count"], 0);
  EXPECT_TRUE(none["at"].empty());
  // Four more than are kept, so calls 0 to 3 drop out and the oldest remaining time is 1.5 * 4 =
  // 6.0.
  const int asked = static_cast<int>(Device::kKeptVibrations) + 4;
  for (int i = 0; i < asked; ++i) device.Vibrate(1.5 * i);
  nlohmann::json out;
  device.DumpVibrations(out);
  EXPECT_EQ(out["count"], asked);
  EXPECT_EQ(out["milliseconds"], Device::kVibrationMilliseconds);
  ASSERT_EQ(out["at"].size(), Device::kKeptVibrations);
  EXPECT_EQ(out["at"].front(), 1.5 * 4);
  EXPECT_EQ(out["at"].back(), 1.5 * (asked - 1));
}

}  // namespace
}  // namespace dy
