/*
 * Tests ClipSynth in its two stages: reading recipes from JSON, and making samples from a recipe.
 * Read and MakeFrom take a document with one sound through these stages, and the sound is then
 * judged by measures such as peak, pitch, loudness and sample-to-sample change. Faulty recipes are
 * expected to come back as problem texts that begin with the path of the field, next to the
 * recipes that could be read. The last test does the same for whole files.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioTestClips.h"
#include "platform/audio/ClipSynth.h"

namespace dy {
namespace {

using test::Rms;

constexpr int kRate = 44100;

// Expects a document with exactly one sound and no faults. A failure is noted but does not end the
// test, since a function that returns a value cannot use ASSERT; an empty recipe then stands in.
ClipRecipe Read(const std::string& json) {
  const ClipSynth::Recipes read = ClipSynth::ReadRecipes(nlohmann::json::parse(json));
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.recipes.size(), 1u);
  return read.recipes.empty() ? ClipRecipe{} : read.recipes.front();
}

AudioClip MakeFrom(const std::string& json, int rate = kRate) { return ClipSynth::Make(Read(json), rate); }

// Samples are widened to int first, because the size of -32768 does not fit in 16 bits. No samples
// give 0.
int Peak(std::span<const int16_t> s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// Upward zero crossings per second over the middle of the samples: the pitch of a pure tone.
double Pitch(const AudioClip& clip) {
  const auto& s = clip.samples;
  // Keeps to the middle half, away from the fade at either end. For 0.5 s at 44100 Hz that is
  // samples 5512 to 16537, exactly 0.25 s.
  const size_t from = s.size() / 4, to = s.size() * 3 / 4;
  int crossings = 0;
  // One upward crossing per cycle: 440 Hz gives about 110 in 0.25 s. One crossing more or less
  // shifts the result by 4 Hz, hence the tolerances of 5 and 8 Hz in the test below.
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  return crossings / (static_cast<double>(to - from) / clip.sampleRate);
}

TEST(ClipSynth, ANoteSoundsAtItsPitchAndTheMixReachesItsPeak) {
  const AudioClip hz = MakeFrom(R"({"tone": {"length": 0.5, "peak": 0.6, "parts": [{"note": {"freq": 440}}]}})");
  EXPECT_EQ(hz.name, "tone");
  EXPECT_EQ(hz.sampleRate, kRate);
  EXPECT_EQ(hz.samples.size(), static_cast<size_t>(kRate / 2));
  EXPECT_NEAR(Pitch(hz), 440.0, 5.0);
  EXPECT_NEAR(Peak(hz.samples), 0.6 * 32767, 2.0);
  // A note number names the same pitch: 69 is A 440 Hz, 81 an octave above.
  const AudioClip midi = MakeFrom(R"({"tone": {"length": 0.5, "peak": 0.6, "parts": [{"note": {"midi": 69}}]}})");
  // Exact equality, so note 69 must turn into 440 Hz without any rounding error. Twelve notes up
  // doubles the frequency, which makes 81 sound at 880 Hz.
  EXPECT_EQ(midi.samples, hz.samples);
  const AudioClip octave = MakeFrom(R"({"tone": {"length": 0.5, "parts": [{"note": {"midi": 81}}]}})");
  EXPECT_NEAR(Pitch(octave), 880.0, 8.0);
}

TEST(ClipSynth, TheSameRecipeGivesTheSameSamplesAndScalesWithTheRate) {
  const std::string recipe =
      R"({"bell": {"length": 0.8, "parts": [{"note": {"midi": 79, "env": [0.003, 0.3, 0.1], "fm": [3.5, 2.2, 0.25]}},
                                             {"noise": {"length": 0.05, "band": [3000, 2000], "seed": 9}}]}})";
  const AudioClip a = MakeFrom(recipe);
  const AudioClip b = MakeFrom(recipe);
  EXPECT_EQ(a.samples, b.samples);
  // At half the rate the clip has half as many samples, so the two cannot be compared one by one;
  // length and loudness must still agree.
  const AudioClip half = MakeFrom(recipe, 22050);
  EXPECT_EQ(half.sampleRate, 22050);
  EXPECT_NEAR(half.Duration(), a.Duration(), 1e-3f);
  EXPECT_NEAR(Rms(half.samples), Rms(a.samples), 0.02);
}

TEST(ClipSynth, NoiseFollowsItsSeedAndItsFilter) {
  auto noise = [](const std::string& fields) {
    return MakeFrom(R"({"n": {"length": 0.2, "parts": [{"noise": {)" + fields + "}}]}}");
  };
  const AudioClip seven = noise(R"("band": [2000, 2000], "seed": 7)");
  EXPECT_EQ(noise(R"("band": [2000, 2000], "seed": 7)").samples, seven.samples);
  EXPECT_NE(noise(R"("band": [2000, 2000], "seed": 8)").samples, seven.samples);
  // Low-passed at 200 Hz it moves far less from sample to sample than a 2 kHz band does.
  auto roughness = [](const AudioClip& c) {
    // The average change between neighbouring samples, which grows with the pitch content of the
    // noise.
    double sum = 0.0;
    for (size_t i = 1; i < c.samples.size(); ++i) sum += std::abs(c.samples[i] - c.samples[i - 1]);
    return sum / static_cast<double>(c.samples.size());
  };
  const AudioClip low = noise(R"("band": [200, 200], "lowPass": true, "seed": 7)");
  // A factor of four rather than a plain less-than, so that the filter must make a clear
  // difference.
  EXPECT_LT(roughness(low) * 4.0, roughness(seven));
}

TEST(ClipSynth, ALoopFoldsWhatRunsPastItsEndOntoItsStart) {
  // The note runs from 0.6 to 1.4 s in a clip of 1.0 s. Played once, the last 0.4 s are cut off;
  // looped, they land on 0 to 0.4 s, so the first tenth of a second is silent in one and loud in
  // the other.
  const char* parts = R"("parts": [{"note": {"start": 0.6, "length": 0.8, "freq": 250, "env": [0, 0, 0]}}])";
  const AudioClip once = MakeFrom(std::string(R"({"x": {"length": 1.0, )") + parts + "}}");
  const AudioClip loop = MakeFrom(std::string(R"({"x": {"length": 1.0, "loops": true, )") + parts + "}}");
  const std::span<const int16_t> head(once.samples.data(), static_cast<size_t>(kRate / 10));
  EXPECT_EQ(Peak(head), 0) << "played once, the note starts at 0.6 s";
  EXPECT_GT(Peak(std::span<const int16_t>(loop.samples.data(), static_cast<size_t>(kRate / 10))), 10000)
      << "looped, its last 0.4 s sound at the start";
  // A part starting before 0 wraps the same way.
  const AudioClip early = MakeFrom(
      R"({"x": {"length": 1.0, "loops": true, "parts": [{"note": {"start": -0.4, "length": 0.8, "freq": 250, "env": [0, 0, 0]}}]}})");
  // The note covers -0.4 to 0.4 s, and its part before 0 wraps to 0.6 to 1.0 s. The window from
  // 0.8 to 0.9 s lies within that part and would be silent without wrapping.
  EXPECT_GT(Peak(std::span<const int16_t>(early.samples).subspan(static_cast<size_t>(kRate * 0.8), kRate / 10)), 10000);
}

TEST(ClipSynth, APartWithoutALengthRunsToTheEndAndNoPartsMeansSilence) {
  const AudioClip tail =
      MakeFrom(R"({"x": {"length": 0.5, "parts": [{"note": {"start": 0.25, "freq": 500, "env": [0, 0, 0]}}]}})");
  // Listens from 0.45 to 0.47 s, close to the end at 0.5 s, where a note cut short would already
  // be silent.
  EXPECT_GT(Peak(std::span<const int16_t>(tail.samples).subspan(static_cast<size_t>(kRate * 0.45), kRate / 50)), 10000);
  const AudioClip quiet = MakeFrom(R"({"x": {"length": 0.3, "parts": []}})");
  EXPECT_EQ(quiet.samples.size(), static_cast<size_t>(kRate * 3 / 10));
  // A clip without parts keeps its full length of 13230 samples, and bringing the mix to its peak
  // must leave silence as it is.
  EXPECT_EQ(Peak(quiet.samples), 0);
}

TEST(ClipSynth, EveryFieldIsRead) {
  const ClipRecipe r = Read(R"({"all": {"length": 2, "loops": true, "peak": 0.4, "parts": [
      {"note": {"start": -0.5, "length": 1.5, "freq": 300, "amp": 0.7, "env": [0.1, 0.2, 0.3],
                "partials": [[1, 1, 0], [2.5, 0.3, 0.05]], "glide": [150, 0.2], "fm": [2, 1.5, 0.1], "vibrato": [5, 0.01]}},
      {"note": {"midi": 57, "glideMidi": [45, 0.1]}},
      {"noise": {"start": 0.2, "length": 0.4, "amp": 1.2, "env": [0, 0.05, 0.02], "band": [400, 200], "damping": 0.3,
                 "lowPass": true, "seed": 23}}]}})");
  EXPECT_EQ(r.name, "all");
  EXPECT_DOUBLE_EQ(r.length, 2.0);
  EXPECT_TRUE(r.loops);
  EXPECT_DOUBLE_EQ(r.peak, 0.4);
  ASSERT_EQ(r.parts.size(), 3u);
  // std::get throws when the part is of the other kind, so these lines also check that the parts
  // keep their order and type.
  const auto& n = std::get<ClipRecipe::Note>(r.parts[0]);
  EXPECT_DOUBLE_EQ(n.start, -0.5);
  EXPECT_DOUBLE_EQ(n.length, 1.5);
  EXPECT_DOUBLE_EQ(n.freq, 300.0);
  EXPECT_DOUBLE_EQ(n.amp, 0.7);
  EXPECT_DOUBLE_EQ(n.env.release, 0.3);
  ASSERT_EQ(n.partials.size(), 2u);
  EXPECT_DOUBLE_EQ(n.partials[1].ratio, 2.5);
  EXPECT_DOUBLE_EQ(n.partials[1].decay, 0.05);
  EXPECT_DOUBLE_EQ(n.glideTo, 150.0);
  EXPECT_DOUBLE_EQ(n.fmIndex, 1.5);
  EXPECT_DOUBLE_EQ(n.vibratoDepth, 0.01);
  const auto& m = std::get<ClipRecipe::Note>(r.parts[1]);
  // Notes 57 and 45 lie one and two octaves below 69, so 440 Hz becomes 220 and 110 Hz.
  EXPECT_NEAR(m.freq, 220.0, 1e-9);
  EXPECT_NEAR(m.glideTo, 110.0, 1e-9);
  // A negative length marks a part that gave none, so readers of a recipe must test for it before
  // using the value.
  EXPECT_LT(m.length, 0.0) << "to the end of the clip";
  const auto& z = std::get<ClipRecipe::Noise>(r.parts[2]);
  EXPECT_DOUBLE_EQ(z.fromHz, 400.0);
  EXPECT_DOUBLE_EQ(z.toHz, 200.0);
  EXPECT_DOUBLE_EQ(z.damping, 0.3);
  EXPECT_TRUE(z.lowPass);
  EXPECT_EQ(z.seed, 23u);
}

struct BadRecipe {
  const char* name;
  const char* recipe;   // the value of "bad"
  const char* problem;  // the start of the one problem
};

class ClipSynthBadRecipe : public ::testing::TestWithParam<BadRecipe> {};

// A fault leaves its sound out with the field named; the other sounds are kept.
TEST_P(ClipSynthBadRecipe, IsLeftOutWithTheFieldNamed) {
  // nlohmann::json keeps object keys sorted, so "bad" comes before "good" whatever the order in
  // the text; the fault must not stop the reading of what follows.
  const std::string doc =
      std::string(R"({"good": {"length": 0.1, "parts": [{"note": {"freq": 500}}]}, "bad": )") + GetParam().recipe + "}";
  const ClipSynth::Recipes read = ClipSynth::ReadRecipes(nlohmann::json::parse(doc));
  ASSERT_EQ(read.recipes.size(), 1u);
  EXPECT_EQ(read.recipes[0].name, "good");
  ASSERT_EQ(read.problems.size(), 1u);
  // rfind from position 0 matches only at the very start, so the rest of the message may be worded
  // freely.
  EXPECT_EQ(read.problems[0].rfind(GetParam().problem, 0), 0u) << read.problems[0];
}

// Each recipe has a single fault, since the test expects exactly one problem. List positions count
// from 0 and are part of the path: in BadPartial the first partial is valid, so the fault is
// reported at partials[1][0].
INSTANTIATE_TEST_SUITE_P(
    Faults, ClipSynthBadRecipe,
    ::testing::Values(
        BadRecipe{"NoLength", R"({"parts": []})", "bad.length: missing"},
        BadRecipe{"NoParts", R"({"length": 1})", "bad.parts: missing"},
        BadRecipe{"NotAnObject", R"([1, 2])", "bad: expected an object"},
        BadRecipe{"UnknownField", R"({"length": 1, "volume": 2, "parts": []})", "bad.volume: unknown field"},
        BadRecipe{"MisspeltNoteField", R"({"length": 1, "parts": [{"note": {"frq": 300}}]})",
                  "bad.parts[0].note.frq: unknown field"},
        BadRecipe{"WrongType", R"({"length": "long", "parts": []})", "bad.length: expected a number"},
        BadRecipe{"ZeroFrequency", R"({"length": 1, "parts": [{"note": {"freq": 0}}]})",
                  "bad.parts[0].note.freq: expected a number above 0"},
        BadRecipe{"PeakAboveFullScale", R"({"length": 1, "peak": 1.5, "parts": []})",
                  "bad.peak: expected a number above 0, at most 1"},
        BadRecipe{"FreqAndMidi", R"({"length": 1, "parts": [{"note": {"freq": 300, "midi": 60}}]})",
                  "bad.parts[0].note.midi: give"},
        BadRecipe{"NoteAndNoise", R"({"length": 1, "parts": [{"note": {}, "noise": {}}]})",
                  "bad.parts[0]: expected one of"},
        BadRecipe{"ShortEnvelope", R"({"length": 1, "parts": [{"noise": {"env": [0.1, 0.2]}}]})",
                  "bad.parts[0].noise.env: expected 3 numbers"},
        BadRecipe{"BadPartial", R"({"length": 1, "parts": [{"note": {"partials": [[1, 1, 0], [0, 1, 0]]}}]})",
                  "bad.parts[0].note.partials[1][0]: expected a number above 0"},
        BadRecipe{"FractionalSeed", R"({"length": 1, "parts": [{"noise": {"seed": 1.5}}]})",
                  "bad.parts[0].noise.seed: expected a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipSynth, AFileThatCannotBeReadIsOneProblemAndNoSounds) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto missing = ClipSynth::LoadRecipes(dir / "no-such-sounds.json");
  EXPECT_TRUE(missing.recipes.empty());
  ASSERT_EQ(missing.problems.size(), 1u);
  EXPECT_NE(missing.problems[0].find("cannot be read"), std::string::npos);

  // The process number in the name keeps test programs that run at the same time from sharing the
  // file.
  const auto broken = dir / ("dy-broken-sounds-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before LoadRecipes opens the file. The JSON breaks off inside an object.
  std::ofstream(broken) << "{\"check\": {\"length\": 0.1,";
  const auto read = ClipSynth::LoadRecipes(broken);
  EXPECT_TRUE(read.recipes.empty());
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("not JSON"), std::string::npos);
  // Comments are allowed, as in the templates.
  std::ofstream(broken, std::ios::trunc) << "// the click\n{\"check\": {\"length\": 0.1, \"parts\": []}}";
  EXPECT_EQ(ClipSynth::LoadRecipes(broken).recipes.size(), 1u);
  std::filesystem::remove(broken);
}

}  // namespace
}  // namespace dy
