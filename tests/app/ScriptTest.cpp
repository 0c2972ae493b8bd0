/*
 * Feeds script text to ParseScript and checks the commands or the error that come back. A command
 * carries its operation, its line number and its operands, which land in numbers, integer, text or
 * value depending on the operation. Parsing is all or nothing: one malformed line gives an error
 * naming that line and an empty command list, even when earlier lines were good. Durations are
 * also checked as frame counts, which depend on the frame length passed in.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace dy {
namespace {

using Op = ScriptCommand::Op;

TEST(ScriptTest, ReadsEveryCommand) {
  const ParsedScript s = ParseScript(
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "frames 10\n"
      "tap Canvas/Menu/Build[2]/Btn\n"
      "tap-at 100 200.5\n"
      "drag 10 20 30 40 0.5\n"
      "pinch -120 0.25\n"
      "key F12\n"
      "clock +3600\n"
      "clock -60\n"
      "clock 2026-12-23T00:00:00Z\n"
      "restart\n"
      "set-int Money 2147483647\n"
      "set-text LevelName  Level 2 \n"
      "del GameInit\n"
      "dump out/state.json\n");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 15u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].op, Op::Wait);
  EXPECT_DOUBLE_EQ(c[0].numbers[0], 1.5);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].integer, 10);
  EXPECT_EQ(c[2].text, "Canvas/Menu/Build[2]/Btn");
  EXPECT_DOUBLE_EQ(c[3].numbers[1], 200.5);
  EXPECT_DOUBLE_EQ(c[4].numbers[4], 0.5);
  EXPECT_DOUBLE_EQ(c[5].numbers[0], -120);
  EXPECT_EQ(c[6].text, "F12");
  // A leading sign decides between the two clock operations: +3600 and -60 are added as seconds,
  // while an unsigned argument is an instant, kept as text.
  EXPECT_EQ(c[7].op, Op::ClockAdd);
  EXPECT_DOUBLE_EQ(c[7].numbers[0], 3600);
  EXPECT_DOUBLE_EQ(c[8].numbers[0], -60);
  EXPECT_EQ(c[9].op, Op::ClockSet);
  EXPECT_EQ(c[9].text, "2026-12-23T00:00:00Z");
  EXPECT_EQ(c[10].op, Op::Restart);
  EXPECT_EQ(c[11].integer, 2147483647);
  EXPECT_EQ(c[12].text, "LevelName");
  // The key ends at the first blank and the rest of the line is the value. Blanks around it are
  // trimmed, but the one inside "Level 2" stays.
  EXPECT_EQ(c[12].value, "Level 2");
  EXPECT_EQ(c[13].op, Op::Del);
  EXPECT_EQ(c[14].text, "out/state.json");
  EXPECT_EQ(c[14].line, 17);
}

TEST(ScriptTest, MalformedLinesNameTheirLine) {
  // Errors are compared whole, so the wording is part of what is tested. Numbers must be finite:
  // nan, inf and 1e400, which is too large for a double, are all "not a number". A count past
  // 2147483647 is refused rather than cut down to fit.
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"wait\n", "line 1: wait takes 1 argument(s)"},
      {"frames 2\nwait soon\n", "line 2: not a number: soon"},
      {"wait -1\n", "line 1: wait needs seconds of at least 0"},
      {"frames -3\n", "line 1: frames needs a count from 0 to 2147483647"},
      {"frames 1.5\n", "line 1: frames needs a count from 0 to 2147483647"},
      {"frames 2147483648\n", "line 1: frames needs a count from 0 to 2147483647"},
      {"frames 99999999999999999999\n", "line 1: frames needs a count from 0 to 2147483647"},
      {"\n# x\nfly away\n", "line 3: unknown command fly"},
      {"key F1\n", "line 1: unknown key F1 (F5, F6, F7, F8 or F12)"},
      {"tap\n", "line 1: tap needs a node path"},
      {"tap-at 1\n", "line 1: tap-at takes 2 argument(s)"},
      {"drag 1 2 3 4\n", "line 1: drag takes 5 argument(s)"},
      {"clock +soon\n", "line 1: clock needs +SECONDS, -SECONDS or an instant"},
      {"set-int Money 99999999999\n", "line 1: set-int needs a 32-bit whole number"},
      {"set-int Money\n", "line 1: set-int takes 2 argument(s)"},
      {"restart now\n", "line 1: restart takes 0 argument(s)"},
      {"wait nan\n", "line 1: not a number: nan"},
      {"ads fill maybe\n", "line 1: ads fill needs on or off"},
      {"ads latency -1\n", "line 1: ads latency needs seconds from 0 to 3600"},
      {"ads length soon\n", "line 1: ads length needs seconds from 0 to 3600"},
      {"ads fill\n", "line 1: ads takes a setting and a value (fill on|off, latency S, length S)"},
      {"ads colour red\n", "line 1: unknown ads setting colour (fill, latency or length)"},
      {"network\n", "line 1: network takes 1 argument(s)"},
      {"network up\n", "line 1: network needs on or off"},
      {"wait inf\n", "line 1: not a number: inf"},
      {"wait 1e400\n", "line 1: not a number: 1e400"},
      {"drag 1 2 3 4 -0.5\n", "line 1: drag needs seconds of at least 0"},
      {"pinch 10 nan\n", "line 1: not a number: nan"},
  };
  for (const auto& c : cases) {
    const ParsedScript s = ParseScript(c.source);
    EXPECT_EQ(s.error, c.error) << c.source;
    // In the case "frames 2" then "wait soon", the first line is valid and is dropped all the
    // same, so half a script never runs.
    EXPECT_TRUE(s.commands.empty()) << c.source;
  }
}

TEST(ScriptTest, TheAdNetworksSettings) {
  const ParsedScript s =
      ParseScript("ads fill off\nads fill on\nads latency 0.25\nads length 3\nnetwork off\nnetwork on\n");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 6u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].op, Op::AdsFill);
  // On and off travel as 1 and 0 in integer, while latency and length are seconds in numbers[0].
  EXPECT_EQ(c[0].integer, 0);
  EXPECT_EQ(c[1].integer, 1);
  EXPECT_EQ(c[2].op, Op::AdsLatency);
  EXPECT_DOUBLE_EQ(c[2].numbers[0], 0.25);
  EXPECT_EQ(c[3].op, Op::AdsLength);
  EXPECT_DOUBLE_EQ(c[3].numbers[0], 3.0);
  EXPECT_EQ(c[4].op, Op::Network);
  EXPECT_EQ(c[4].integer, 0);
  EXPECT_EQ(c[5].integer, 1);
}

TEST(ScriptTest, EmptyValueAndWindowsLineEndings) {
  // The carriage return before each newline counts as a blank. Without that, the empty value would
  // be "\r" and the count on the second line would not be a number.
  const ParsedScript s = ParseScript("set-text Key\r\nframes 1\r\n");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].value, "");
  EXPECT_EQ(s.commands[1].integer, 1);
}

// Every blank a line may hold separates words and is trimmed alike, so no key or value is cut
// where the words were not.
TEST(ScriptTest, BlanksAreTheSameEverywhere) {
  // A carriage return ends a line only together with the newline; on its own it separates words
  // like a tab. So "set-text Key\rvalue" is one command with the value "value", and tabs inside a
  // value are kept.
  const struct {
    std::string source;
    const char* key;
    const char* value;
  } cases[] = {
      {"set-text \r\rK\n", "K", ""},
      {"set-text\rK\n", "K", ""},
      {"set-text \v\fKey\t \r value with\tinner blanks \f\r\n", "Key", "value with\tinner blanks"},
      {"\r\tset-text Key\rvalue\r\n", "Key", "value"},
      {"set-text Key Key Key\n", "Key", "Key Key"},
  };
  for (const auto& c : cases) {
    const ParsedScript s = ParseScript(c.source);
    ASSERT_EQ(s.error, "") << c.source;
    ASSERT_EQ(s.commands.size(), 1u) << c.source;
    EXPECT_EQ(s.commands[0].op, Op::SetText) << c.source;
    EXPECT_EQ(s.commands[0].text, c.key) << c.source;
    EXPECT_EQ(s.commands[0].value, c.value) << c.source;
  }
  const ParsedScript frames = ParseScript("frames\v3\f\n\r\n\v\n");
  ASSERT_EQ(frames.error, "");
  ASSERT_EQ(frames.commands.size(), 1u) << "lines of blanks alone are skipped";
  EXPECT_EQ(frames.commands[0].integer, 3);
}

// A wait, drag or pinch becomes frames when the script is read; a count no command could run is
// a malformed line, never a conversion that overflows into no frames at all.
TEST(ScriptTest, DurationsBecomeFramesOrAreRefused) {
  // Frames are seconds divided by the frame length: 1.5 s at 1/60 is 90, and 0.01 s, which is 0.6
  // of a frame, becomes 1. A wait of 0 takes no frames, but a drag of 0 still takes one. At 1/60,
  // 35791394 s is 2147483640 frames, just inside the 32-bit limit; one second more is 2147483700
  // and is refused. Tiny frame lengths reach the same limit from the other side, as 1 s at 1e-30
  // is about 1e30 frames.
  const struct {
    const char* source;
    double frameSeconds;
    long long frames;  // -1: refused
  } cases[] = {
      {"wait 1.5", 1.0 / 60, 90},         {"wait 0", 1.0 / 60, 0},
      {"wait 0.01", 1.0 / 60, 1},         {"wait 1", 0.05, 20},
      {"drag 0 0 1 1 0.5", 1.0 / 60, 30}, {"drag 0 0 1 1 0", 1.0 / 60, 1},
      {"pinch -50 0.25", 0.05, 5},        {"wait 35791394", 1.0 / 60, 2147483640},
      {"wait 35791395", 1.0 / 60, -1},    {"wait 1e18", 1.0 / 60, -1},
      {"wait 1e300", 1.0 / 60, -1},       {"drag 0 0 1 1 1e300", 1.0 / 60, -1},
      {"pinch 10 1e19", 1.0 / 60, -1},    {"wait 1", 1e-300, -1},
      {"drag 0 0 1 1 1", 1e-30, -1},
  };
  for (const auto& c : cases) {
    const ParsedScript s = ParseScript(std::string("frames 1\n") + c.source + "\n", c.frameSeconds);
    if (c.frames < 0) {
      EXPECT_TRUE(s.commands.empty()) << c.source;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(s.error.rfind("line 2: ", 0), 0u) << c.source << ": " << s.error;
      EXPECT_NE(s.error.find("more than 2147483647 frames"), std::string::npos) << s.error;
    } else {
      ASSERT_EQ(s.error, "") << c.source;
      ASSERT_EQ(s.commands.size(), 2u) << c.source;
      EXPECT_EQ(s.commands[1].integer, c.frames) << c.source;
    }
  }
}

}  // namespace
}  // namespace dy
