/*
 * Plays short clips through an App's audio facility on OpenAL and judges the result by what the
 * sources report, by the play history and, on the loopback backend, by the rendered samples. The
 * device tests open the facility themselves; the later ones share a fixture that gives each test a
 * fresh App and one node for its sources. In loopback, time passes only by rendering: a test
 * starts a source, renders some seconds, and then checks levels, finished plays and freed voices.
 * Short renders whose result is dropped let changes settle before a measurement.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

using test::Clip;
using test::Rms;

// OpenAL Soft reads its driver choice once, at the first call; without a sound card only the
// null driver opens. Set before main so that running this program by hand behaves as under ctest.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

constexpr int kRate = 44100;
// OpenAL dithers its 16-bit output, so silence reads as a fraction of one step, not zero.
constexpr double kSilent = 1e-4;

// Rounds, since a product with a fraction such as 0.1 may land just under the whole number and
// truncation would lose a frame; 0.05 s gives 2205.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// One channel (0 left, 1 right) of interleaved stereo.
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int which) {
  std::vector<int16_t> out;
  for (size_t i = static_cast<size_t>(which); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

TEST(OpenAlDevice, TheDefaultDeviceOpensAndPlays) {
  // setenv with overwrite 0 leaves a value already in the environment and still returns 0, so this
  // holds under ctest too.
  ASSERT_TRUE(kNullDriver);
  App app;
  app.audio = Audio::Open(test::GameClips());
  EXPECT_STREQ(app.audio->BackendName(), "openal");
  EXPECT_FALSE(app.audio->IsRecording());
  Node& node = app.scenes.GetActiveScene().CreateNode("Menu");
  auto& source = node.AddComponent<AudioSource>();
  source.SetClip(Clip(test::clips::kBuildMove));
  source.SetLoop(true);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  app.audio->Update(1.0f / 60.0f);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(app.audio->GetHistory().back().end, PlayRecord::End::Stopped);
}

TEST(OpenAlDevice, AMissingDeviceFallsBackToRecordingAndSaysSo) {
  Log::SetQuiet(true);
  // Lines are still remembered while the log is quiet; clearing them first makes the last one
  // belong to this open.
  Log::ClearRecent();
  auto audio = Audio::Open(test::GameClips(), "no such sound card");
  Log::SetQuiet(false);
  EXPECT_TRUE(audio->IsRecording());
  ASSERT_FALSE(Log::Recent().empty());
  EXPECT_NE(Log::Recent().back().find("no sound device"), std::string::npos) << Log::Recent().back();
  App app;
  app.audio = audio;
  Node& node = app.scenes.GetActiveScene().CreateNode("Menu");
  auto& source = node.AddComponent<AudioSource>();
  source.SetClip(Clip(test::clips::kCheck));
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(audio->CountPlays("check"), 1);
}

// Renders the mix into memory, so what the player would hear can be measured.
class Loopback : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests use app.audio and node
  // without checking them.
  void SetUp() override {
    app.audio = Audio::OpenLoopback(test::GameClips(), kRate);
    ASSERT_TRUE(app.audio) << "this OpenAL has no loopback";
    ASSERT_STREQ(app.audio->BackendName(), "loopback");
    node = &app.scenes.GetActiveScene().CreateNode("Canvas");
  }

  // Sources all go on the one node and share its position. The voice-limit test keeps pointers to
  // earlier sources while adding more, so components must stay at their addresses.
  AudioSource& Add(std::string_view clip, bool loop = false) {
    auto& source = node->AddComponent<AudioSource>();
    source.SetClip(Clip(clip));
    source.SetLoop(loop);
    return source;
  }

  // Renders and lets the facility see what finished, as a frame would.
  std::vector<int16_t> Render(double seconds) {
    // Rendering is what advances the mixer, so Update has to come after it to notice voices that
    // ended within this block. The result holds two samples per frame.
    auto out = app.audio->Render(Frames(seconds));
    app.audio->Update(static_cast<float>(seconds));
    return out;
  }

  App app;
  Node* node = nullptr;
};

TEST_F(Loopback, SilenceWhenNothingPlays) {
  const auto out = Render(0.1);
  ASSERT_EQ(out.size(), static_cast<size_t>(Frames(0.1)) * 2);
  EXPECT_LT(Rms(out), kSilent);
}

TEST_F(Loopback, APlayedClipIsHeardAsItselfAndThenEnds) {
  AudioSource& click = Add(test::clips::kDrift);
  const ClipPtr clip = Clip(test::clips::kDrift);
  click.Play();
  // The extra 0.1 s leaves room for the mixer's delay and still a silent last 0.05 s to measure
  // below.
  const auto out = Render(clip->Duration() + 0.1);
  const auto left = Channel(out, 0);
  const auto right = Channel(out, 1);
  EXPECT_GT(Rms(left), 0.01);
  EXPECT_NEAR(Rms(left), Rms(right), 1e-3) << "a flat sound is centred";
  // What came out is the clip: it lines up with the samples, after at most a short delay.
  double best = 0.0;
  // Normalized correlation at each shift: 1 means the same shape whatever the gain, and the best
  // shift counts. 256 frames are about 5.8 ms. Pairing sample i with frame i + lag only works
  // while the clip is mono and sampled at kRate.
  for (size_t lag = 0; lag < 256; ++lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = 0; i < clip->samples.size() && i + lag < left.size(); ++i) {
      xy += static_cast<double>(clip->samples[i]) * left[i + lag];
      xx += static_cast<double>(clip->samples[i]) * clip->samples[i];
      yy += static_cast<double>(left[i + lag]) * left[i + lag];
    }
    if (yy > 0.0) best = std::max(best, xy / std::sqrt(xx * yy));
  }
  EXPECT_GT(best, 0.95);
  const size_t tail = static_cast<size_t>(Frames(0.05));
  EXPECT_LT(Rms(std::span<const int16_t>(left).last(tail)), kSilent) << "the clip ended";
  EXPECT_FALSE(click.IsPlaying());
  EXPECT_EQ(app.audio->GetHistory().back().end, PlayRecord::End::Finished);
  EXPECT_EQ(app.audio->GetVoiceCount(), 0u);
}

TEST_F(Loopback, ALoopKeepsSoundingPastItsLength) {
  AudioSource& hum = Add(test::clips::kBuildMove, true);
  hum.Play();
  Render(Clip(test::clips::kBuildMove)->Duration() + 0.3);
  EXPECT_TRUE(hum.IsPlaying());
  EXPECT_GT(Rms(Render(0.2)), 0.01);
  hum.Stop();
  Render(0.05);  // the mixer fades a stopped voice over a few samples
  EXPECT_LT(Rms(Render(0.1)), kSilent);
}

struct LevelCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture; they reach the facility and the
  // source through the arguments.
  void (*set)(Audio& audio, AudioSource& source);
  double expectedRatio;  // of the level heard with everything on
};

class HeardLevel : public Loopback, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(HeardLevel, SwitchesAndVolumesChangeWhatIsHeardWhilePlaying) {
  AudioSource& music = Add(test::clips::kBackground, true);
  music.SetChannel(AudioChannel::Music);
  music.Play();
  Render(0.05);
  const double full = Rms(Render(0.5));
  ASSERT_GT(full, 0.01);
  GetParam().set(*app.audio, music);
  Render(0.05);  // gain changes glide in over a few milliseconds
  const double after = Rms(Render(0.5));
  EXPECT_TRUE(music.IsPlaying());
  // The music's own level drifts a little from one half second to the next.
  EXPECT_NEAR(after / full, GetParam().expectedRatio, 0.2);
  // The 0.2 tolerance would accept a faint remainder at ratio 0, so silence is tested on its own.
  if (GetParam().expectedRatio == 0.0) {
    EXPECT_LT(after, kSilent);
  }
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and valid for gtest.
INSTANTIATE_TEST_SUITE_P(
    Settings, HeardLevel,
    ::testing::Values(
        LevelCase{"MusicOff", [](Audio& a, AudioSource&) { a.SetChannelEnabled(AudioChannel::Music, false); }, 0.0},
        LevelCase{"SoundOffLeavesMusic",
                  [](Audio& a, AudioSource&) { a.SetChannelEnabled(AudioChannel::Sound, false); }, 1.0},
        LevelCase{"MusicHalf", [](Audio& a, AudioSource&) { a.SetChannelVolume(AudioChannel::Music, 0.5f); }, 0.5},
        LevelCase{"SourceQuarter", [](Audio&, AudioSource& s) { s.SetVolume(0.25f); }, 0.25},
        LevelCase{"Muted", [](Audio&, AudioSource& s) { s.SetMute(true); }, 0.0},
        LevelCase{"OffAndOnAgain",
                  [](Audio& a, AudioSource&) {
                    // Nothing is rendered between the two calls; the source must come back at full
                    // level and still count as playing.
                    a.SetChannelEnabled(AudioChannel::Music, false);
                    a.SetChannelEnabled(AudioChannel::Music, true);
                  },
                  1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loopback, ASpatialSourceToTheRightIsLouderOnTheRight) {
  AudioSource& ping = Add(test::clips::kBuildMove, true);
  ping.SetSpatial(true);
  node->SetPosition({5.0f, 0.0f, 0.0f});
  // Facing -z with +y up puts +x on the listener's right.
  app.audio->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  ping.Play();
  Render(0.05);
  const auto out = Render(0.3);
  EXPECT_GT(Rms(Channel(out, 1)), 2.0 * Rms(Channel(out, 0)));
  // The node moves to the left; the source follows it at the next late update.
  node->SetPosition({-5.0f, 0.0f, 0.0f});
  ping.LateUpdate();
  Render(0.05);
  const auto moved = Render(0.3);
  EXPECT_GT(Rms(Channel(moved, 0)), 2.0 * Rms(Channel(moved, 1)));
}

TEST_F(Loopback, BeyondTheVoiceLimitAPlayIsDroppedAndFinishedVoicesAreReused) {
  std::vector<AudioSource*> sources;
  // The <= makes one source more than there are voices, so the last Play finds none free.
  for (int i = 0; i <= OpenAlBackend::kMaxSources; ++i) sources.push_back(&Add(test::clips::kCheck));
  Log::SetQuiet(true);
  for (AudioSource* s : sources) s->Play();
  Log::SetQuiet(false);
  for (int i = 0; i < OpenAlBackend::kMaxSources; ++i) EXPECT_TRUE(sources[static_cast<size_t>(i)]->IsPlaying()) << i;
  EXPECT_FALSE(sources.back()->IsPlaying());
  EXPECT_EQ(app.audio->GetHistory().back().end, PlayRecord::End::Dropped);
  EXPECT_EQ(app.audio->GetVoiceCount(), static_cast<size_t>(OpenAlBackend::kMaxSources));
  // Needs a check clip shorter than 0.2 s: the voices have to finish and be freed before the
  // second round.
  Render(0.2);
  EXPECT_EQ(app.audio->GetVoiceCount(), 0u);
  for (AudioSource* s : sources) s->Play();
  EXPECT_TRUE(sources.front()->IsPlaying());
  EXPECT_EQ(app.audio->GetVoiceCount(), static_cast<size_t>(OpenAlBackend::kMaxSources));
}

TEST_F(Loopback, PauseHoldsTheSoundAndUnpauseGoesOn) {
  AudioSource& bell = Add(test::clips::kSignIn);
  bell.Play();
  Render(0.3);
  bell.Pause();
  Render(0.05);
  EXPECT_LT(Rms(Render(1.0)), kSilent);
  EXPECT_TRUE(bell.IsPaused());
  // Only the 0.3 s before the pause count; had the paused 1.05 s run on, this would read about
  // 1.35.
  EXPECT_NEAR(bell.GetTime(), 0.3f, 0.06f);
  bell.UnPause();
  EXPECT_GT(Rms(Render(0.3)), 0.005);
  EXPECT_TRUE(bell.IsPlaying());
}

}  // namespace
}  // namespace dy
