#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "core/GamePorts.h"

namespace dy::testing {
namespace {

class AudioManagerTest : public SoundFixture {
 protected:
  AudioManager& Manager() const { return *AudioManager::Instance(); }
  void StoreSwitches(bool music, bool sound) {
    app.prefs->SetString(Data::Settings, nlohmann::json{{"music", music}, {"sound", sound}, {"vibrate", true}}.dump());
  }
};

// Each named sound with the clip it plays.
struct NamedSound {
  const char* clip;
  void (AudioManager::*play)();
};
const NamedSound kSounds[] = {
    {"check", &AudioManager::GetCheckSound},         {"check2", &AudioManager::GetCheck2Sound},
    {"lotReward", &AudioManager::GetLotRewardSound}, {"signIn", &AudioManager::GetSignInSound},
    {"drift", &AudioManager::GetDriftSound},         {"money", &AudioManager::PlayMoneySound},
};

struct GateCase {
  const char* name;
  bool music;
  bool sound;
  bool soundsPlay;
  bool musicPlays;
};

class AudioGates : public AudioManagerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AudioGates, EverySoundFollowsTheSoundSwitchAndTheMusicItsOwn) {
  const GateCase& c = GetParam();
  StoreSwitches(c.music, c.sound);
  Load("Main");
  EXPECT_EQ(Music().IsPlaying(), c.musicPlays) << "started with the scene";
  EXPECT_EQ(Manager().GetSoundAudio(), c.sound);
  EXPECT_EQ(Manager().GetBackAudio(), c.music);
  for (const NamedSound& s : kSounds) {
    const int before = Plays(s.clip);
    (Manager().*s.play)();
    EXPECT_EQ(Plays(s.clip) - before, c.soundsPlay ? 1 : 0) << s.clip;
  }
  // Every sound of the scene's parts goes through its port, to the same switches.
  Scene& scene = app.scenes.GetActiveScene();
  SoundPort* port = scene.GetPorts().Find<SoundPort>();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->GetSoundAudio(), c.sound);
  const int drifts = Plays("drift");
  port->GetDriftSound();
  EXPECT_EQ(Plays("drift") - drifts, c.soundsPlay ? 1 : 0);
  EXPECT_EQ(Music().IsPlaying(), c.musicPlays) << "no sound touches the music";
}

INSTANTIATE_TEST_SUITE_P(Switches, AudioGates,
                         ::testing::Values(GateCase{"BothOn", true, true, true, true},
                                           GateCase{"SoundOff", true, false, false, true},
                                           GateCase{"MusicOff", false, true, true, false},
                                           GateCase{"BothOff", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ships play the clips the audio manager holds for them, through their scene's port.
TEST_F(AudioManagerTest, TheShipsFindTheirClipsThroughTheScenesPort) {
  Load("Main");
  SoundPort& port = *app.scenes.GetActiveScene().GetPorts().Find<SoundPort>();
  const std::pair<ShipSound, const char*> clips[] = {{ShipSound::BuildMove, "buildMove"},
                                                     {ShipSound::BuildDone, "buildDone"},
                                                     {ShipSound::BuildFix, "buildFix"},
                                                     {ShipSound::Inhale, "inhale"}};
  for (const auto& [sound, name] : clips) {
    const ClipPtr clip = port.GetShipClip(sound);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_FALSE(clip->samples.empty()) << name;
  }
  // Where nothing is bound there is no clip, and a ship stays quiet.
  SoundPort unbound;
  EXPECT_EQ(unbound.GetShipClip(ShipSound::BuildMove), nullptr);
}

TEST_F(AudioManagerTest, OutsideTheMainSceneEveryGateIsOpen) {
  StoreSwitches(false, false);
  Load("Main");
  ASSERT_FALSE(Manager().GetSoundAudio());
  Load("Other");
  ASSERT_EQ(SettingsManager::Instance(), nullptr);
  ASSERT_NE(AudioManager::Instance(), nullptr) << "it outlives the main scene";
  EXPECT_TRUE(Manager().GetSoundAudio());
  EXPECT_TRUE(Manager().GetBackAudio());
  const int clicks = Plays("check");
  Manager().GetCheckSound();
  EXPECT_EQ(Plays("check"), clicks + 1);
}

TEST_F(AudioManagerTest, TheMusicRestartsFromItsBeginningAndStopsWhenAsked) {
  Load("Main");
  Run(3.0f);
  ASSERT_TRUE(Music().IsPlaying());
  EXPECT_GT(Music().GetTime(), 2.5f);
  Manager().GetBackground();
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_LT(Music().GetTime(), 0.05f) << "from the start, not from where it was";
  // An ad covering the screen stops it whatever the switch says.
  Manager().StopBackground();
  EXPECT_FALSE(Music().IsPlaying());
  Manager().StopBackground();
  EXPECT_FALSE(Music().IsPlaying());
  Manager().GetBackground();
  EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(AudioManagerTest, TheMusicPlaysOnThroughASceneLoadAndTheReloadedCopyGivesWay) {
  Load("Main");
  AudioManager* kept = AudioManager::Instance();
  Run(1.0f);
  Load("Other");
  EXPECT_EQ(AudioManager::Instance(), kept);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_GT(Music().GetTime(), 0.9f) << "not restarted by the load";
  Load("Main");
  EXPECT_EQ(AudioManager::Instance(), kept);
  EXPECT_EQ(app.scenes.GetActiveScene().Find("AudioManager"), nullptr) << "the scene's own copy is gone";
  ASSERT_NE(app.scenes.GetPersistentScene().Find("AudioManager"), nullptr);
  // The new scene's port reaches the kept manager.
  const int clicks = Plays("check");
  app.scenes.GetActiveScene().GetPorts().Find<SoundPort>()->GetCheckSound();
  EXPECT_EQ(Plays("check"), clicks + 1);
}

// Overlapping coins each get a voice: the first free source of the money node, else one more.
TEST_F(AudioManagerTest, OverlappingMoneySoundsAddOneSourceEachAndNeverRemoveOne) {
  Load("Main");
  ASSERT_EQ(Manager().MoneySourceCount(), 1);
  const float length = Manager().moneyClip->Duration();
  struct Step {
    int sounds;   // played at once
    int sources;  // on the money node afterwards
    float waitAfter;
  };
  const Step steps[] = {
      {1, 1, 0.0f},            // the authored source is free
      {3, 4, length + 0.05f},  // it is busy: one more for each of the three
      {2, 4, 0.0f},            // all four free again: no new one
      {3, 5, length + 0.05f},  // two free left, one added
      {0, 5, 0.0f},            // nothing playing: still five
  };
  for (const Step& s : steps) {
    for (int i = 0; i < s.sounds; ++i) Manager().PlayMoneySound();
    EXPECT_EQ(Manager().MoneySourceCount(), s.sources) << "after " << s.sounds << " sounds";
    Run(s.waitAfter);
  }
  EXPECT_EQ(Plays("money"), 9);
  std::vector<AudioSource*> sources;
  Manager().money->GetNode().GetComponentsInChildren(sources);
  for (AudioSource* source : sources) EXPECT_EQ(source->GetClip(), Manager().moneyClip);
}

TEST_F(AudioManagerTest, WithSoundOffNoMoneySourceIsAddedEither) {
  StoreSwitches(true, false);
  Load("Main");
  for (int i = 0; i < 5; ++i) Manager().PlayMoneySound();
  EXPECT_EQ(Manager().MoneySourceCount(), 1);
  EXPECT_EQ(Plays("money"), 0);
}

}  // namespace
}  // namespace dy::testing
