/*
 * Clips are synthesised once and then measured as raw 16-bit samples against a table of expected
 * names, lengths and loop flags. The first test ties the recipes to that table one to one, so the
 * parameterised tests can walk the table and look each clip up by name. Small helpers turn samples
 * into loudness, peak and steepest step, and the limits are set on those numbers. The last two
 * tests compare clips with each other and follow the music's level over time.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/ClipSynth.h"
#include "platform/log/Log.h"
#include "ui/GameSounds.h"

namespace dy {
namespace {

struct Expected {
  std::string_view name;
  float minSeconds;
  float maxSeconds;
  bool loops;
};

// Every sound the game plays, how long it should be and whether it repeats.
const Expected kExpected[] = {
    {"background", 8.0f, 40.0f, true}, {"check", 0.03f, 0.15f, false},  {"check2", 0.05f, 0.3f, false},
    {"lotReward", 0.5f, 2.0f, false},  {"signIn", 0.5f, 2.5f, false},   {"money", 0.15f, 0.8f, false},
    {"drift", 0.1f, 0.6f, false},      {"buildMove", 0.5f, 4.0f, true}, {"buildDone", 0.2f, 1.0f, false},
    {"buildFix", 0.5f, 4.0f, true},    {"inhale", 0.4f, 1.5f, false},
};

// Built on first use and kept for the whole run, so the parameterised cases share one synthesis.
// Callers must not depend on which test triggers it.
const std::vector<ClipPtr>& Clips() {
  static const std::vector<ClipPtr> clips = GameSounds::MakeClips();
  return clips;
}

// Gives null for an unknown name, which is why callers assert on the result before reading
// samples.
ClipPtr Find(std::string_view name) {
  for (const ClipPtr& c : Clips()) {
    if (c->name == name) return c;
  }
  return nullptr;
}

// Root mean square scaled to 0..1, where 1 is full scale. A limit of 0.02 is therefore about 655
// in sample units.
double Rms(std::span<const int16_t> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

int Peak(std::span<const int16_t> s) {
  int peak = 0;
  // Widened to int first because -32768 has no positive counterpart in 16 bits.
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

int LargestStep(std::span<const int16_t> s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(GameSounds, EveryRecipeReadsAndMakesEverySoundTheGamePlaysAndNothingElse) {
  Log::ClearRecent();
  const std::vector<ClipRecipe> recipes = GameSounds::Recipes();
  // The streamed front() runs only when the expectation fails, so it is never called on an empty
  // log.
  EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
  EXPECT_EQ(recipes.size(), std::size(kExpected));
  std::set<std::string> names;
  for (const ClipRecipe& r : recipes) {
    names.insert(r.name);
    auto it =
        std::find_if(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) { return e.name == r.name; });
    ASSERT_NE(it, std::end(kExpected)) << r.name;
    EXPECT_EQ(r.loops, it->loops) << r.name;
  }
  // Catches duplicates: eleven recipes with "check" twice would pass the size and lookup checks
  // but leave ten names here.
  EXPECT_EQ(names.size(), std::size(kExpected));
}

class EveryGameSound : public ::testing::TestWithParam<Expected> {};

TEST_P(EveryGameSound, HasItsLengthIsAudibleAndStaysInsideTheSampleRange) {
  const Expected& e = GetParam();
  ClipPtr clip = Find(e.name);
  ASSERT_TRUE(clip) << e.name;
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_GE(clip->Duration(), e.minSeconds);
  EXPECT_LE(clip->Duration(), e.maxSeconds);
  EXPECT_GT(Rms(clip->samples), 0.02) << "too quiet to hear";
  // Loud enough to matter, but headroom left: nothing was clamped to full scale.
  EXPECT_GT(Peak(clip->samples), 32767 / 4);
  // 95% of full scale is 31128, so a clip clamped at 32767 fails.
  EXPECT_LT(Peak(clip->samples), 32767 * 95 / 100);
  double mean = 0.0;
  for (int16_t s : clip->samples) mean += s;
  mean /= static_cast<double>(clip->samples.size());
  EXPECT_LT(std::abs(mean), 100.0) << "the clip carries an offset";
}

TEST_P(EveryGameSound, StartsAndEndsWithoutAClick) {
  const Expected& e = GetParam();
  ClipPtr clip = Find(e.name);
  ASSERT_TRUE(clip);
  const std::span<const int16_t> s = clip->samples;
  if (e.loops) {
    // Where the end runs into the start, the wave moves no more than it does anywhere inside.
    EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(s)) << e.name;
  } else {
    // At 44100 Hz this is 44 samples. The start is checked over 11 of them with a limit of 4095,
    // the end over all 44 with a limit of 327, so a sound may rise fast but must have faded out.
    const size_t edge = static_cast<size_t>(clip->sampleRate) / 1000;  // 1 ms
    EXPECT_LT(Peak(s.first(edge / 4)), 32767 / 8) << e.name << " starts with a jump";
    EXPECT_LT(Peak(s.last(edge)), 32767 / 100) << e.name << " is cut off";
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, EveryGameSound, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSounds, EveryTwoSoundsDiffer) {
  const auto& clips = Clips();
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
      // Normalised to -1..1 over the shorter length, so volume does not matter: a copy at half
      // volume still gives 1. The absolute value below also catches an inverted copy.
      const double correlation = xy / std::sqrt(xx * yy);
      EXPECT_LT(std::abs(correlation), 0.5) << clips[a]->name << " and " << clips[b]->name << " are alike";
    }
  }
}

// The music is the one sound heard for minutes: it should stay calm, never a sudden jump in level.
TEST(GameSounds, TheMusicKeepsAnEvenLevel) {
  ClipPtr music = Find("background");
  ASSERT_TRUE(music);
  const size_t window = static_cast<size_t>(music->sampleRate) / 4;
  // Both start at the far end of the RMS range, so the first window replaces them. Windows are a
  // quarter second, 11025 samples at 44100 Hz, and a shorter remainder is left out.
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
