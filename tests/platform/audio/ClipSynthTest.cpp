#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/AudioTestClips.h"
#include "platform/audio/ClipSynth.h"

namespace dy {
namespace {

using test::GameClips;
using test::Rms;

struct Expected {
  std::string_view name;
  float minSeconds;
  float maxSeconds;
  bool loops;
};

// Every sound the game plays, how long it should be and whether it repeats.
const Expected kExpected[] = {
    {ClipNames::kBackground, 8.0f, 40.0f, true},  {ClipNames::kCheck, 0.03f, 0.15f, false},
    {ClipNames::kCheck2, 0.05f, 0.3f, false},     {ClipNames::kLotReward, 0.5f, 2.0f, false},
    {ClipNames::kSignIn, 0.5f, 2.5f, false},      {ClipNames::kMoney, 0.15f, 0.8f, false},
    {ClipNames::kDrift, 0.1f, 0.6f, false},       {ClipNames::kBuildMove, 0.5f, 4.0f, true},
    {ClipNames::kBuildDone, 0.2f, 1.0f, false},   {ClipNames::kBuildFix, 0.5f, 4.0f, true},
    {ClipNames::kInhale, 0.4f, 1.5f, false},
};

int Peak(std::span<const int16_t> s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

int LargestStep(std::span<const int16_t> s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

ClipPtr Find(std::string_view name) {
  for (const ClipPtr& c : GameClips()) {
    if (c->name == name) return c;
  }
  return nullptr;
}

TEST(ClipSynth, MakesEverySoundTheGamePlaysAndNothingElse) {
  std::set<std::string> names;
  for (const ClipPtr& c : GameClips()) names.insert(c->name);
  EXPECT_EQ(names.size(), GameClips().size()) << "clip names repeat";
  EXPECT_EQ(GameClips().size(), std::size(kExpected));
  for (const Expected& e : kExpected) {
    EXPECT_EQ(names.count(std::string(e.name)), 1u) << e.name;
  }
  for (const ClipSynth::Design& d : ClipSynth::Designs()) {
    auto it = std::find_if(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) { return e.name == d.name; });
    ASSERT_NE(it, std::end(kExpected)) << d.name;
    EXPECT_EQ(d.loops, it->loops) << d.name;
  }
}

class EveryClip : public ::testing::TestWithParam<Expected> {};

TEST_P(EveryClip, HasItsLengthIsAudibleAndStaysInsideTheSampleRange) {
  const Expected& e = GetParam();
  ClipPtr clip = Find(e.name);
  ASSERT_TRUE(clip) << e.name;
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_GE(clip->Duration(), e.minSeconds);
  EXPECT_LE(clip->Duration(), e.maxSeconds);
  EXPECT_GT(Rms(clip->samples), 0.02) << "too quiet to hear";
  // Loud enough to matter, but headroom left: nothing was clamped to full scale.
  EXPECT_GT(Peak(clip->samples), 32767 / 4);
  EXPECT_LT(Peak(clip->samples), 32767 * 95 / 100);
  double mean = 0.0;
  for (int16_t s : clip->samples) mean += s;
  mean /= static_cast<double>(clip->samples.size());
  EXPECT_LT(std::abs(mean), 100.0) << "the clip carries an offset";
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
  const Expected& e = GetParam();
  ClipPtr clip = Find(e.name);
  ASSERT_TRUE(clip);
  const std::span<const int16_t> s = clip->samples;
  if (e.loops) {
    // Where the end runs into the start, the wave moves no more than it does anywhere inside.
    EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(s)) << e.name;
  } else {
    const size_t edge = static_cast<size_t>(clip->sampleRate) / 1000;  // 1 ms
    EXPECT_LT(Peak(s.first(edge / 4)), 32767 / 8) << e.name << " starts with a jump";
    EXPECT_LT(Peak(s.last(edge)), 32767 / 100) << e.name << " is cut off";
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, EveryClip, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipSynth, EveryTwoClipsSoundDifferent) {
  const auto& clips = GameClips();
  for (size_t a = 0; a < clips.size(); ++a) {
    for (size_t b = a + 1; b < clips.size(); ++b) {
      const auto& x = clips[a]->samples;
      const auto& y = clips[b]->samples;
      const size_t n = std::min(x.size(), y.size());
      double xy = 0.0, xx = 0.0, yy = 0.0;
      for (size_t i = 0; i < n; ++i) {
        xy += static_cast<double>(x[i]) * y[i];
        xx += static_cast<double>(x[i]) * x[i];
        yy += static_cast<double>(y[i]) * y[i];
      }
      const double correlation = xy / std::sqrt(xx * yy);
      EXPECT_LT(std::abs(correlation), 0.5) << clips[a]->name << " and " << clips[b]->name << " are alike";
    }
  }
}

TEST(ClipSynth, GivesTheSameSamplesEveryTimeAndScalesWithTheRate) {
  for (const ClipSynth::Design& d : ClipSynth::Designs()) {
    const AudioClip again = ClipSynth::Make(d.name);
    ClipPtr first = Find(d.name);
    ASSERT_TRUE(first);
    EXPECT_EQ(again.samples, first->samples) << d.name;
    const AudioClip half = ClipSynth::Make(d.name, 22050);
    EXPECT_EQ(half.sampleRate, 22050);
    EXPECT_NEAR(half.Duration(), first->Duration(), 0.001f) << d.name;
    EXPECT_GT(Rms(half.samples), 0.02) << d.name;
  }
}

TEST(ClipSynth, AnUnknownNameGivesAnEmptyClip) {
  const AudioClip clip = ClipSynth::Make("fanfare-that-does-not-exist");
  EXPECT_EQ(clip.name, "fanfare-that-does-not-exist");
  EXPECT_TRUE(clip.samples.empty());
  EXPECT_EQ(clip.Duration(), 0.0f);
}

// The music is the one sound heard for minutes: it should stay calm, never a sudden jump in level.
TEST(ClipSynth, TheMusicKeepsAnEvenLevel) {
  ClipPtr music = Find(ClipNames::kBackground);
  ASSERT_TRUE(music);
  const size_t window = static_cast<size_t>(music->sampleRate) / 4;
  double quietest = 1.0, loudest = 0.0;
  for (size_t at = 0; at + window <= music->samples.size(); at += window) {
    const double rms = Rms(std::span<const int16_t>(music->samples).subspan(at, window));
    quietest = std::min(quietest, rms);
    loudest = std::max(loudest, rms);
  }
  EXPECT_GT(quietest, 0.02) << "the music drops out";
  EXPECT_LT(loudest / quietest, 4.0) << "the music swells too much";
}

}  // namespace
}  // namespace dy
