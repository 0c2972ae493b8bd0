#include "platform/device/Device.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases) {
    EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
  }
}

TEST(DeviceTest, EnvironmentPrefersLcAllOverLang) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(Device::LanguageFromEnvironment(), "ChineseTraditional");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(Device::LanguageFromEnvironment(), "English");
}

}  // namespace
}  // namespace dy
