// The session's start with the sounds and sprites made on other threads from the program's start:
// the app has every piece when its first frame runs, a restart too, and what was made on other
// threads is what the same recipes make on this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SessionFixture.h"
#include "app/Session.h"
#include "app/StartupWork.h"
#include "platform/audio/Audio.h"
#include "platform/calendar/DateTime.h"
#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

class SessionStart : public SessionFixture {
 protected:
  SessionStart() : SessionFixture("session") {}
  static bool HasEveryClip(Audio& audio) {
    const std::vector<ClipRecipe> recipes = GameSounds::Recipes();
    return !recipes.empty() && std::all_of(recipes.begin(), recipes.end(), [&audio](const ClipRecipe& r) {
      return std::any_of(audio.GetClips().begin(), audio.GetClips().end(),
                         [&r](const ClipPtr& c) { return c->name == r.name; });
    });
  }
};

TEST_F(SessionStart, EveryPieceIsThereForTheFirstFrameAndAfterARestart) {
  Session session(options_, dir_, *DateTime::ParseIso8601("2026-12-22T10:00:00Z"), nullptr, StartupWork::Begin());
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "restart");
    if (start == 0) {
      session.Start();
    } else {
      session.Restart();
    }
    App& app = session.GetApp();
    ASSERT_NE(app.audio, nullptr);
    EXPECT_TRUE(HasEveryClip(*app.audio));
    EXPECT_NE(app.prefabs, nullptr);
    EXPECT_TRUE(app.ui->GetSprites().Has("ButtonGreen"));
    EXPECT_TRUE(app.ui->GetSprites().Has("Icon_RoundBox"));
    session.Tick(1.0f / 60.0f);
    EXPECT_EQ(app.scenes.GetActiveScene().GetName(), "Loading");
  }
}

// Made on other threads, the sounds and the sprites are what the same recipes make here.
TEST(StartupWorkTest, MakesWhatTheRecipesMake) {
  std::shared_ptr<StartupWork> work = StartupWork::Begin();
  const std::vector<ClipPtr> clips = work->TakeClips();
  const std::vector<ClipPtr> here = GameSounds::MakeClips();
  ASSERT_FALSE(here.empty());
  ASSERT_EQ(clips.size(), here.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(clips[i]->name, here[i]->name);
    EXPECT_EQ(clips[i]->sampleRate, here[i]->sampleRate);
    EXPECT_EQ(clips[i]->samples, here[i]->samples) << clips[i]->name;
  }
  const SpriteRegistry sprites = work->TakeSprites();
  SpriteRegistry painted;
  GameSprites::AddTo(painted);
  ASSERT_FALSE(painted.Names().empty());
  ASSERT_EQ(sprites.Names(), painted.Names());
  for (const std::string& name : painted.Names()) {
    EXPECT_EQ(sprites.Find(name)->bitmap->GetPixels(), painted.Find(name)->bitmap->GetPixels()) << name;
    EXPECT_EQ(sprites.Find(name)->border, painted.Find(name)->border) << name;
  }
}

}  // namespace
}  // namespace dy
