/*
 * Tests AudioSource together with Audio on the recording back end, which keeps a PlayRecord of
 * each playing that can be checked without a sound device. A test hangs sources on the nodes of a
 * small scene, calls Play, and moves time forward with Run, which feeds frames to Audio::Update.
 * The results are read from two sides: the state of the source, and the history and voice count of
 * the Audio. The tables of cases cover clip ends, ways to silence a source and the mixing of
 * volumes.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

using test::Clip;

// An app with the recording back end and one node "Station/Ship" to hang sources on.
class RecordedSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The back end gets the same clips that Clip() hands out, so looking one up by name gives the
    // very same pointer.
    app.audio = Audio::CreateRecording(test::GameClips());
    // Both pointers only borrow nodes that the scene owns; they must not be used once a test has
    // destroyed the node or switched the scene.
    station = &app.scenes.GetActiveScene().CreateNode("Station");
    ship = &station->CreateChild("Ship");
  }

  // Each call adds another AudioSource, even on a node that has one already. The reference is good
  // only as long as the node lives.
  AudioSource& AddSource(Node& node, std::string_view clip, bool loop = false) {
    auto& source = node.AddComponent<AudioSource>();
    source.SetClip(Clip(clip));
    source.SetLoop(loop);
    return source;
  }

  // Runs frames of `step` seconds until `seconds` have passed.
  void Run(double seconds, float step = 1.0f / 60.0f) {
    // The time that passes is at least `seconds`, give or take 1e-9, and less than one step more.
    // With 0.01f, which is slightly below 0.01, fifty steps add up to 0.49999999, so Run(0.5,
    // 0.01f) runs a 51st frame. Checks on time therefore need about a frame of slack.
    for (double t = 0.0; t < seconds - 1e-9; t += step) app.audio->Update(step);
  }

  // Needs at least one playing in the history, since back() on an empty container is undefined.
  const PlayRecord& Last() const { return app.audio->GetHistory().back(); }

  App app;
  Node* station = nullptr;
  Node* ship = nullptr;
};

TEST_F(RecordedSound, APlayIsRecordedWithItsClipSourceVolumeAndLoop) {
  AudioSource& source = AddSource(*ship, test::clips::kBuildMove, true);
  source.SetVolume(0.6f);
  // Half a second passes before the play, so that startedAt has to come from the clock and cannot
  // pass as a zero default.
  Run(0.5);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  ASSERT_EQ(app.audio->GetHistory().size(), 1u);
  const PlayRecord& r = Last();
  EXPECT_EQ(r.clip, "buildMove");
  EXPECT_EQ(r.source, "Station/Ship");
  EXPECT_FLOAT_EQ(r.volume, 0.6f);
  // volume is the source's own setting and gain the level after channel and mute; they agree here
  // because the channels are untouched.
  EXPECT_FLOAT_EQ(r.gain, 0.6f);
  EXPECT_TRUE(r.loop);
  EXPECT_EQ(r.channel, AudioChannel::Sound);
  EXPECT_NEAR(r.startedAt, 0.5, 1e-3);
  EXPECT_EQ(r.end, PlayRecord::End::None);
  EXPECT_EQ(app.audio->CountPlays("buildMove"), 1);
  EXPECT_EQ(app.audio->CountPlays("check"), 0);
}

struct PlayCase {
  const char* name;
  std::string_view clip;
  bool loop;
  double run;  // seconds of frames after Play
  bool stillPlaying;
  // Not looked at when stillPlaying is false, so those rows give 0.
  float expectedTime;  // seconds into the clip after the run (while playing)
};

class PlayOut : public RecordedSound, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayOut, AVoiceFinishesAtItsEndUnlessItLoops) {
  const PlayCase& c = GetParam();
  AudioSource& source = AddSource(*ship, c.clip, c.loop);
  source.Play();
  Run(c.run, 0.01f);
  EXPECT_EQ(source.IsPlaying(), c.stillPlaying);
  if (c.stillPlaying) {
    EXPECT_NEAR(source.GetTime(), c.expectedTime, 0.02f);
    EXPECT_EQ(Last().end, PlayRecord::End::None);
    EXPECT_EQ(app.audio->GetVoiceCount(), 1u);
  } else {
    EXPECT_EQ(Last().end, PlayRecord::End::Finished);
    // The play starts at time 0, so the end time equals the clip's length, to within one 0.01 s
    // frame.
    EXPECT_NEAR(Last().endedAt, Clip(c.clip)->Duration(), 0.011);
    EXPECT_EQ(app.audio->GetVoiceCount(), 0u) << "a finished voice is let go";
  }
}

// Has to match the length of "check" in the game's recipes; ClickHalfway and ClickDone are both
// worked out from it.
const float kCheckLength = 0.09f;
// For the loops, the expected time is what remains of the run after whole passes: 5.0 s of the 2 s
// hum is two passes and 1.0 s, and 3.0 s of the 1.2 s repair sound is two passes and 0.6 s.
// HumOnceEnds runs only 0.05 s past the end.
INSTANTIATE_TEST_SUITE_P(
    Voices, PlayOut,
    ::testing::Values(PlayCase{"ClickHalfway", test::clips::kCheck, false, kCheckLength / 2, true, kCheckLength / 2},
                      PlayCase{"ClickDone", test::clips::kCheck, false, kCheckLength + 0.02, false, 0.0f},
                      PlayCase{"HumLoopsOn", test::clips::kBuildMove, true, 5.0, true, 1.0f},
                      PlayCase{"HumOnceEnds", test::clips::kBuildMove, false, 2.05, false, 0.0f},
                      PlayCase{"RepairLoopsOn", test::clips::kBuildFix, true, 3.0, true, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordedSound, StopEndsTheVoiceAndASecondStopRecordsNothing) {
  AudioSource& source = AddSource(*ship, test::clips::kBuildFix, true);
  source.Play();
  Run(0.3);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(Last().end, PlayRecord::End::Stopped);
  EXPECT_NEAR(Last().endedAt, 0.3, 0.02);
  // The first stop has already closed the record and let the voice go, so this one must add no
  // entry.
  source.Stop();
  EXPECT_EQ(app.audio->GetHistory().size(), 1u);
  EXPECT_EQ(app.audio->GetVoiceCount(), 0u);
}

TEST_F(RecordedSound, PlayingAgainRestartsFromTheBeginning) {
  AudioSource& source = AddSource(*ship, test::clips::kBackground, true);
  source.SetChannel(AudioChannel::Music);
  source.Play();
  Run(3.0);
  EXPECT_NEAR(source.GetTime(), 3.0f, 0.02f);
  // Playing a running source first ends its voice as Stopped, then opens a second record. The
  // voice count stays at one, so the two never overlap.
  source.Play();
  EXPECT_FLOAT_EQ(source.GetTime(), 0.0f);
  ASSERT_EQ(app.audio->GetHistory().size(), 2u);
  EXPECT_EQ(app.audio->GetHistory()[0].end, PlayRecord::End::Stopped);
  EXPECT_EQ(Last().end, PlayRecord::End::None);
  EXPECT_EQ(Last().channel, AudioChannel::Music);
  EXPECT_EQ(app.audio->GetVoiceCount(), 1u);
}

TEST_F(RecordedSound, APausedVoiceHoldsItsPlace) {
  AudioSource& source = AddSource(*ship, test::clips::kSignIn);
  const float length = Clip(test::clips::kSignIn)->Duration();
  source.Play();
  Run(0.5, 0.01f);
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  // Longer than the whole 1.5 s clip, so a voice that kept moving while paused would be over by
  // now.
  Run(5.0, 0.01f);
  EXPECT_NEAR(source.GetTime(), 0.5f, 0.011f);
  EXPECT_EQ(Last().end, PlayRecord::End::None) << "a pause is not an end";
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  // With the 0.5 s before the pause this comes to about 1.45 s of 1.5 s, still playing; the next
  // 0.1 s crosses the end. The margin of 0.05 s leaves room for the extra frame each Run may add.
  Run(length - 0.5 - 0.05, 0.01f);
  EXPECT_TRUE(source.IsPlaying());
  Run(0.1, 0.01f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(Last().end, PlayRecord::End::Finished);
}

TEST_F(RecordedSound, TurningLoopOffLetsTheCurrentPassFinish) {
  AudioSource& source = AddSource(*ship, test::clips::kBuildMove, true);
  source.Play();
  Run(4.5, 0.01f);  // a quarter into the third pass: 1.5 s of it left
  // The time reached is about 4.5 s, and the third pass ends at 6.0 s. After 1.4 s more it is near
  // 5.9 s and still sounding; after another 0.2 s it is past the end.
  source.SetLoop(false);
  Run(1.4, 0.01f);
  EXPECT_TRUE(source.IsPlaying());
  Run(0.2, 0.01f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(Last().end, PlayRecord::End::Finished);
}

struct EndCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; whatever they need
  // arrives as a parameter.
  void (*act)(Node& station, Node& ship, AudioSource& source, SceneManager& scenes);
};

class WaysToSilence : public RecordedSound, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WaysToSilence, StopTheSourceAtOnce) {
  AudioSource& source = AddSource(*ship, test::clips::kBuildFix, true);
  source.Play();
  ASSERT_TRUE(source.IsPlaying());
  // No frame runs after this call, so the voice has to end within the act itself. Some acts
  // destroy the node, so from here on only the history and the voice count are read, not the
  // source.
  GetParam().act(*station, *ship, source, app.scenes);
  EXPECT_EQ(Last().end, PlayRecord::End::Stopped);
  EXPECT_EQ(app.audio->GetVoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WaysToSilence,
    ::testing::Values(
        EndCase{"NodeOff", [](Node&, Node& ship, AudioSource&, SceneManager&) { ship.SetActive(false); }},
        EndCase{"ParentOff", [](Node& station, Node&, AudioSource&, SceneManager&) { station.SetActive(false); }},
        EndCase{"SourceDisabled", [](Node&, Node&, AudioSource& s, SceneManager&) { s.SetEnabled(false); }},
        EndCase{"ClipChanged", [](Node&, Node&, AudioSource& s, SceneManager&) { s.SetClip(Clip("check")); }},
        EndCase{"NodeDestroyed",
                [](Node&, Node& ship, AudioSource&, SceneManager& scenes) {
                  // The destroy is flushed inside the act, so that the node is really gone when
                  // the record is checked.
                  Destroy(&ship);
                  scenes.FlushDestroys();
                }},
        EndCase{"SceneLoaded",
                [](Node&, Node&, AudioSource&, SceneManager& scenes) {
                  scenes.Register("Next", {});
                  // The switch is processed here as well, because the test runs no frame loop that
                  // would do it later.
                  scenes.LoadScene("Next");
                  scenes.ProcessSceneSwitch();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordedSound, AnInactiveSourceDoesNotPlayAndPlayOnEnableStartsItWhenSwitchedOn) {
  AudioSource& quiet = AddSource(*ship, test::clips::kCheck);
  AudioSource& eager = AddSource(*ship, test::clips::kBuildMove, true);
  // The node is still active here, and setting the flag alone starts nothing: the history is empty
  // further down.
  eager.playOnEnable = true;
  ship->SetActive(false);
  quiet.Play();
  eager.Play();
  EXPECT_FALSE(quiet.IsPlaying());
  EXPECT_FALSE(eager.IsPlaying());
  EXPECT_TRUE(app.audio->GetHistory().empty());
  // A Play refused while inactive is not kept for later, so quiet stays silent. eager starts
  // because of its flag, not because of the earlier call, and leaves the only record.
  ship->SetActive(true);
  EXPECT_FALSE(quiet.IsPlaying());
  EXPECT_TRUE(eager.IsPlaying());
  ASSERT_EQ(app.audio->GetHistory().size(), 1u);
  EXPECT_EQ(Last().clip, "buildMove");
}

TEST_F(RecordedSound, SourcesOnOneNodePlayIndependently) {
  Node& money = app.scenes.GetActiveScene().CreateNode("Money");
  AudioSource& first = AddSource(money, test::clips::kMoney);
  first.Play();
  Run(0.1);
  // first is used again after two more components join its node, so adding a component must not
  // move the ones already there.
  AudioSource& second = AddSource(money, test::clips::kMoney);
  second.Play();
  AudioSource& third = AddSource(money, test::clips::kMoney);
  EXPECT_TRUE(first.IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_FALSE(third.IsPlaying());
  // The clip lasts 0.5 s and the clock now goes from 0.1 to 0.55 s. The first playing ended at 0.5
  // s, while the second, begun at 0.1 s, lasts until 0.6 s.
  Run(Clip(test::clips::kMoney)->Duration() - 0.05);
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_EQ(app.audio->CountPlays("money"), 2);
  EXPECT_EQ(app.audio->GetHistory()[0].source, "Money");
}

struct GainCase {
  const char* name;
  AudioChannel channel;
  bool musicOn, soundOn;
  float musicVolume, soundVolume;
  float sourceVolume;
  bool mute;
  // The source volume times the volume of its channel, each held between 0 and 1, or 0 when the
  // source is muted or its channel is off.
  float expectedGain;
};

class ChannelGain : public RecordedSound, public ::testing::WithParamInterface<GainCase> {};

TEST_P(ChannelGain, TheHeardLevelFollowsSourceAndChannel) {
  const GainCase& c = GetParam();
  app.audio->SetChannelEnabled(AudioChannel::Music, c.musicOn);
  app.audio->SetChannelEnabled(AudioChannel::Sound, c.soundOn);
  app.audio->SetChannelVolume(AudioChannel::Music, c.musicVolume);
  app.audio->SetChannelVolume(AudioChannel::Sound, c.soundVolume);
  AudioSource& source = AddSource(*ship, test::clips::kBackground, true);
  source.SetChannel(c.channel);
  source.SetVolume(c.sourceVolume);
  source.SetMute(c.mute);
  source.Play();
  EXPECT_TRUE(source.IsPlaying()) << "a silenced voice keeps running";
  EXPECT_FLOAT_EQ(Last().gain, c.expectedGain);
  // The recorded volume ignores channel and mute: the Muted row has volume 1 and gain 0.
  EXPECT_FLOAT_EQ(Last().volume, std::clamp(c.sourceVolume, 0.0f, 1.0f));
}

// The out-of-range rows show that limits apply before multiplying: a channel volume of 7 counts as
// 1, so 7 and 0.5 give 0.5 and not 1. The rows with one channel off come in pairs, to show that
// the other channel is not touched.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChannelGain,
    ::testing::Values(GainCase{"AllOn", AudioChannel::Music, true, true, 1, 1, 1, false, 1.0f},
                      GainCase{"MusicOff", AudioChannel::Music, false, true, 1, 1, 1, false, 0.0f},
                      GainCase{"MusicOffSoundPlays", AudioChannel::Sound, false, true, 1, 1, 0.5f, false, 0.5f},
                      GainCase{"SoundOff", AudioChannel::Sound, true, false, 1, 1, 1, false, 0.0f},
                      GainCase{"SoundOffMusicPlays", AudioChannel::Music, true, false, 0.8f, 1, 1, false, 0.8f},
                      GainCase{"VolumesMultiply", AudioChannel::Sound, true, true, 1, 0.5f, 0.5f, false, 0.25f},
                      GainCase{"Muted", AudioChannel::Sound, true, true, 1, 1, 1, true, 0.0f},
                      GainCase{"VolumeAboveOne", AudioChannel::Sound, true, true, 1, 1.0f, 3.0f, false, 1.0f},
                      GainCase{"NegativeVolume", AudioChannel::Sound, true, true, 1, 1.0f, -1.0f, false, 0.0f},
                      GainCase{"ChannelAboveOne", AudioChannel::Music, true, true, 7.0f, 1, 0.5f, false, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordedSound, ACopiedTemplateTakesTheSettingsButNotThePlaying) {
  Node templ("ShipTemplate");
  auto& original = templ.AddComponent<AudioSource>();
  original.SetClip(Clip(test::clips::kInhale));
  original.SetVolume(0.3f);
  original.SetMute(true);
  original.playOnEnable = true;
  original.Play();  // not in a scene: nothing to play through
  EXPECT_FALSE(original.IsPlaying());

  // The copy enters the active scene under Station and keeps the template's name, which gives the
  // path "Station/ShipTemplate" in its record.
  Node& copy = app.scenes.GetActiveScene().Instantiate(templ, station);
  auto* source = copy.GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  // Compares pointers: the copy shares the template's clip and does not duplicate its samples.
  EXPECT_EQ(source->GetClip(), Clip(test::clips::kInhale));
  EXPECT_FLOAT_EQ(source->GetVolume(), 0.3f);
  EXPECT_TRUE(source->GetMute());
  EXPECT_TRUE(source->IsPlaying()) << "play on enable starts the copy as it enters the scene";
  EXPECT_EQ(Last().source, "Station/ShipTemplate");
  // The volume of 0.3 was copied, but so was the mute, which brings the gain to 0.
  EXPECT_FLOAT_EQ(Last().gain, 0.0f);
}

TEST_F(RecordedSound, TheHistoryKeepsTheLatestPlayingsAndCountsThemAll) {
  AudioSource& source = AddSource(*ship, test::clips::kCheck);
  // Ten more than the history holds, so the oldest records must drop out while CountPlays still
  // counts them.
  const int plays = static_cast<int>(Audio::kHistory) + 10;
  for (int i = 0; i < plays; ++i) {
    source.Play();
    // Longer than the 0.09 s click, so each playing finishes by itself; a shorter wait would make
    // the next Play cut it off and record Stopped.
    Run(0.2);
  }
  EXPECT_EQ(app.audio->GetHistory().size(), Audio::kHistory);
  EXPECT_EQ(app.audio->CountPlays("check"), plays);
  for (const PlayRecord& r : app.audio->GetHistory()) EXPECT_EQ(r.end, PlayRecord::End::Finished);
  EXPECT_NEAR(Last().startedAt, (plays - 1) * 0.2, 0.05);
}

TEST_F(RecordedSound, TheDumpShowsTheLastSounds) {
  AudioSource& click = AddSource(*ship, test::clips::kCheck);
  AudioSource& music = AddSource(*station, test::clips::kBackground, true);
  music.SetChannel(AudioChannel::Music);
  // Switched off before the click plays, which is why its record shows a gain of 0 though it ran
  // to its end.
  app.audio->SetChannelEnabled(AudioChannel::Sound, false);
  click.Play();
  music.Play();
  Run(0.5);
  music.Pause();
  nlohmann::json dump;
  app.audio->Dump(dump);
  EXPECT_EQ(dump["backend"], "recording");
  EXPECT_EQ(dump["channels"]["sound"]["enabled"], false);
  EXPECT_EQ(dump["channels"]["music"]["enabled"], true);
  // The click was over after 0.09 s; the paused music still holds its voice and is the one
  // counted.
  EXPECT_EQ(dump["voices"], 1);
  ASSERT_EQ(dump["lastSounds"].size(), 2u);
  // The list runs from oldest to newest, so the click comes before the music.
  EXPECT_EQ(dump["lastSounds"][0]["clip"], "check");
  EXPECT_EQ(dump["lastSounds"][0]["source"], "Station/Ship");
  EXPECT_EQ(dump["lastSounds"][0]["state"], "finished");
  EXPECT_EQ(dump["lastSounds"][0]["gain"], 0.0);
  EXPECT_EQ(dump["lastSounds"][1]["clip"], "background");
  EXPECT_EQ(dump["lastSounds"][1]["state"], "paused");
  EXPECT_EQ(dump["lastSounds"][1]["loop"], true);

  nlohmann::json component;
  music.Dump(component);
  EXPECT_EQ(component["clip"], "background");
  EXPECT_EQ(component["channel"], "music");
  EXPECT_EQ(component["playing"], false);
  EXPECT_EQ(component["paused"], true);
}

TEST_F(RecordedSound, ASourceOutlivingTheFacilityGoesQuiet) {
  AudioSource& source = AddSource(*ship, test::clips::kBuildMove, true);
  source.Play();
  // Destroys the Audio while a voice of this source is running. The source lives on in the scene
  // and has to notice that its facility is gone.
  app.audio.reset();
  EXPECT_FALSE(source.IsPlaying());
  source.Play();  // no facility: nothing happens
  EXPECT_FALSE(source.IsPlaying());
  // Takes the source down with no Audio left, so its clean-up must not reach for one.
  Destroy(ship);
  app.scenes.FlushDestroys();
}

TEST_F(RecordedSound, AnEmptyClipIsOverAsSoonAsItStartsAndAnUnknownNameIsLogged) {
  auto empty = std::make_shared<AudioClip>();
  empty->name = "nothing";
  auto& source = ship->AddComponent<AudioSource>();
  source.SetClip(empty);
  source.Play();
  // No frame has run: a clip without samples is recorded and finished within Play itself.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(Last().end, PlayRecord::End::Finished);

  Log::SetQuiet(true);
  // Emptied first, so that the last message can only come from the lookup below. Quiet mode still
  // keeps messages in Recent, and is switched off again at once because it is a global setting.
  Log::ClearRecent();
  EXPECT_EQ(app.audio->GetClip("no-such-clip"), nullptr);
  Log::SetQuiet(false);
  ASSERT_FALSE(Log::Recent().empty());
  EXPECT_NE(Log::Recent().back().find("no-such-clip"), std::string::npos);
  EXPECT_EQ(app.audio->GetClip("check"), Clip(test::clips::kCheck));
}

}  // namespace
}  // namespace dy
