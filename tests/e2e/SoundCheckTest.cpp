#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/DriftDump.h"
#include "e2e/StationDump.h"
#include "platform/audio/WavFile.h"

namespace dy::e2e {
namespace {

// What the player hears, for real: the windowed game with its sound mixed by OpenAL (through the
// loopback device, as no sound card is needed) into a file, then measured.
//
// The script's timeline at the default 1/60 s frames: "Main" starts playing at about 1.9 s, the
// settings button is pressed at 3.5 s and the settings page's vibration switch at 4.5 s.
constexpr double kPressAt = 3.5;
const std::string kScript = std::string(kSkipTutorial) + "wait 3.5\ntap Canvas/BottomBtn/SettingsBtn\nwait 1\n" +
                            "tap Canvas/SettingsPage/Content/Vibrate/Toggle\nwait 0.5\n";

// OpenAL dithers its 16-bit output: silence reads as a fraction of one step, not zero.
constexpr double kSilent = 1e-4;
constexpr double kHeard = 0.005;

// The loudness of [from, to) seconds, as a fraction of full scale.
double Rms(const WavData& wav, double from, double to) {
  const auto first = static_cast<size_t>(from * wav.sampleRate) * static_cast<size_t>(wav.channels);
  const auto last =
      std::min(wav.samples.size(), static_cast<size_t>(to * wav.sampleRate) * static_cast<size_t>(wav.channels));
  if (last <= first) return -1.0;
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
  return std::sqrt(sum / static_cast<double>(last - first)) / 32768.0;
}

struct Heard {
  WavData wav;
  nlohmann::json dump;
};

std::optional<Heard> Play(GameRun& game, const std::string& settings) {
  const auto wav = game.WorkDir() / "heard.wav";
  const std::string store = settings.empty() ? "" : "set-text Settings " + settings + "\n";
  const RunResult r = game.RunWindowed(store + kScript, {"--audio-out", wav.string(), "--window", "270x480"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::optional<WavData> read = ReadWav(wav);
  EXPECT_TRUE(read) << "no sound file written";
  if (!read) return std::nullopt;
  EXPECT_EQ(r.dump["audio"]["backend"], "loopback");
  return Heard{std::move(*read), r.dump};
}

TEST(SoundCheck, TheMusicIsHeardFromTheMainScene) {
  GameRun game;
  const auto heard = Play(game, "{\"music\":true,\"sound\":false,\"vibrate\":true}");
  ASSERT_TRUE(heard);
  EXPECT_NEAR(heard->wav.samples.size() / 2.0 / heard->wav.sampleRate, 5.0, 0.1)
      << "one sample frame per real second's share";
  EXPECT_LT(Rms(heard->wav, 0.0, 1.5), kSilent) << "the loading screen plays nothing";
  EXPECT_GT(Rms(heard->wav, 2.5, 3.4), kHeard) << "the music";
  EXPECT_GT(Rms(heard->wav, 4.6, 5.0), kHeard) << "still the music";
  EXPECT_EQ(heard->dump["audio"]["plays"].value("check", 0), 0);
}

TEST(SoundCheck, AButtonClickIsHeard) {
  GameRun game;
  const auto heard = Play(game, "{\"music\":false,\"sound\":true,\"vibrate\":true}");
  ASSERT_TRUE(heard);
  EXPECT_LT(Rms(heard->wav, 0.0, kPressAt), kSilent) << "no music, no sound before the press";
  EXPECT_GT(Rms(heard->wav, kPressAt, kPressAt + 0.15), kHeard) << "the settings button's click";
  EXPECT_LT(Rms(heard->wav, kPressAt + 0.3, kPressAt + 0.95), kSilent) << "a click, then quiet";
  EXPECT_GT(Rms(heard->wav, kPressAt + 1.0, kPressAt + 1.15), kHeard) << "the switch's click";
}

TEST(SoundCheck, NothingIsHeardWithMusicAndSoundOff) {
  GameRun game;
  const auto heard = Play(game, "{\"music\":false,\"sound\":false,\"vibrate\":true}");
  ASSERT_TRUE(heard);
  EXPECT_LT(Rms(heard->wav, 0.0, 5.0), kSilent);
  EXPECT_FALSE(heard->dump["settings"]["settingsData"]["vibrate"].get<bool>()) << "the switch was pressed";
}

}  // namespace
}  // namespace dy::e2e
