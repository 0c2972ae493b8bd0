/*
 * Feeds argument lists to ParseOptions and checks what comes back: the options, and an error text
 * that is empty on success. The tests that read options therefore look at the error first. Refused
 * input is covered by a table of argument lists, and the frame time has a test of its own for its
 * lower and upper limits.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

namespace dy {
namespace {

TEST(OptionsTest, ReadsAllOptions) {
  const ParsedOptions p = ParseOptions({"--headless",
                                        "--assets",
                                        "/opt/a",
                                        "--data-dir",
                                        "/tmp/x",
                                        "--seed",
                                        "42",
                                        "--utc",
                                        "2026-12-22T10:00:00Z",
                                        "--dt",
                                        "0.05",
                                        "--lang",
                                        "ChineseTraditional",
                                        "--script",
                                        "s.txt",
                                        "--dump",
                                        "d.json",
                                        "--window",
                                        "720x1280",
                                        "--screenshot",
                                        "a.png",
                                        "--frames",
                                        "30",
                                        "--audio-out",
                                        "heard.wav"});
  // This stops the test before the optionals below are dereferenced, which is undefined behaviour
  // when they are empty.
  ASSERT_EQ(p.error, "");
  const Options& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.assets, "/opt/a");
  EXPECT_EQ(*o.dataDir, "/tmp/x");
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(*o.utc, "2026-12-22T10:00:00Z");
  EXPECT_DOUBLE_EQ(o.dt, 0.05);
  EXPECT_EQ(*o.lang, "ChineseTraditional");
  EXPECT_EQ(*o.script, "s.txt");
  EXPECT_EQ(*o.dump, "d.json");
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_EQ(*o.screenshot, "a.png");
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(*o.audioOut, "heard.wav");
}

TEST(OptionsTest, DefaultsWithoutArguments) {
  const ParsedOptions p = ParseOptions({});
  ASSERT_EQ(p.error, "");
  EXPECT_FALSE(p.options.headless);
  EXPECT_DOUBLE_EQ(p.options.dt, 1.0 / 60.0);
  EXPECT_EQ(p.options.windowWidth, 540);
  EXPECT_EQ(p.options.windowHeight, 960);
  // Options without a default stay empty, so a caller can tell an absent option from any value
  // that was given.
  EXPECT_FALSE(p.options.seed.has_value());
  EXPECT_FALSE(p.options.assets.has_value());
  EXPECT_FALSE(p.options.audioOut.has_value());
}

// Several numbers here parse well enough but break a limit. NaN fails every ordered comparison, so
// a check written only as "too small or too large" would let it pass; -0 compares equal to 0;
// 1e-300 fits a double but becomes 0 as a float; 1e-39 is below the smallest normal float; and
// 99999999999 is too big for a 32-bit int.
TEST(OptionsTest, RefusesBadValues) {
  // The last two rows hold values that would be fine after --autoplay; they are refused because
  // that switch is missing.
  const std::vector<std::vector<std::string>> cases = {
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "x"},
      {"--dt", "0"},
      {"--dt", "2"},
      {"--dt", "inf"},
      {"--window", "540"},
      {"--window", "0x10"},
      {"--frames", "0"},
      {"--bogus", "1"},
      {"stray"},
      {"--data-dir", ""},
      {"--assets", ""},
      {"--assets"},
      {"--audio-out", ""},
      {"--audio-out"},
      {"--dt", "nan"},
      {"--dt", "-0.05"},
      {"--dt", "-0"},
      {"--dt", "1e-300"},
      {"--dt", "1e-39"},
      {"--dt", "1e-400"},
      {"--dt", "-inf"},
      {"--frames", "99999999999"},
      {"--autoplay", "--autoplay-style", "lazy"},
      {"--autoplay", "--autoplay-style"},
      {"--autoplay", "--autoplay-limit", "0"},
      {"--autoplay", "--autoplay-limit", "-5"},
      {"--autoplay", "--autoplay-limit", "inf"},
      {"--autoplay", "--autoplay-limit", "1h"},
      {"--autoplay-limit", "60"},
      {"--autoplay-style", "idle"},
  };
  for (const auto& args : cases) {
    // Only the first argument is printed, so rows that begin alike look the same in a failure
    // message.
    EXPECT_NE(ParseOptions(args).error, "") << args[0];
  }
}

TEST(OptionsTest, ReadsTheAutoplay) {
  const ParsedOptions p =
      ParseOptions({"--autoplay", "--autoplay-style", "idle", "--autoplay-limit", "90.5", "--autoplay-speed", "0"});
  ASSERT_EQ(p.error, "");
  // A speed of 0 is accepted, unlike a limit of 0, which the table above refuses.
  EXPECT_DOUBLE_EQ(p.options.autoplaySpeed, 0.0);
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_EQ(p.options.autoplayStyle, "idle");
  EXPECT_DOUBLE_EQ(*p.options.autoplayLimit, 90.5);
  const ParsedOptions plain = ParseOptions({"--autoplay"});
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.options.autoplayStyle, "attentive");
  EXPECT_FALSE(plain.options.autoplayLimit.has_value());
  EXPECT_DOUBLE_EQ(plain.options.autoplaySpeed, 1.0);
  EXPECT_FALSE(ParseOptions({}).options.autoplay);
}

// The smallest frame time that a frame's float seconds still hold is taken; below it, every frame
// would last no time at all.
TEST(OptionsTest, FrameTimeMustBeRepresentable) {
  // 1e-30 is still a normal float, and 1 is taken because the upper end of the range is inclusive.
  EXPECT_EQ(ParseOptions({"--dt", "1e-30"}).error, "");
  EXPECT_EQ(ParseOptions({"--dt", "1"}).error, "");
  const ParsedOptions tiny = ParseOptions({"--dt", "1e-300"});
  // The message repeats the value as it was typed, not as the number it was parsed to.
  EXPECT_EQ(tiny.error, "--dt needs seconds in (0, 1] that a frame's time can hold, not 1e-300");
}

}  // namespace
}  // namespace dy
