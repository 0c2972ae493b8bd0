// When wear alone saves the station record: at the end of a frame, at most once a second, never
// twice in a frame, and never from a copy or after a stop.

#include <vector>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "station/WearSaver.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WearSaverTest : public ::testing::Test {
 protected:
  // Runs `frames` frames, noting wear in each frame listed in `wearAt` (1-based), and answers the
  // frames whose end saved.
  std::vector<int> Run(WearSaver& saver, int frames, const std::vector<int>& wearAt) {
    saves.clear();
    for (int frame = 1; frame <= frames; ++frame) {
      current = frame;
      for (int w : wearAt) {
        if (w == frame) saver.Note();
      }
      app.Tick(kFrame);
    }
    return saves;
  }
  void Start(WearSaver& saver) {
    saver.Start(app, [this, &saver] {
      saves.push_back(current);
      saver.Saved(app);
    });
  }

  App app;
  std::vector<int> saves;
  int current = 0;
};

TEST_F(WearSaverTest, NotedWearSavesAtTheFrameEndAtMostOnceASecond) {
  struct Case {
    const char* name;
    std::vector<int> wearAt;
    std::vector<int> saves;
  } cases[] = {
      {"no wear, no save", {}, {}},
      {"the first wear saves in its own frame", {5}, {5}},
      {"wear every frame: once a second", {1, 2, 3, 30, 60, 61, 62, 90, 121, 150}, {1, 61, 121}},
      {"wear after a quiet spell saves at once", {1, 100}, {1, 100}},
      {"wear just inside the second waits for it", {10, 69}, {10, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WearSaver saver;
    Start(saver);
    EXPECT_EQ(Run(saver, 180, c.wearAt), c.saves);
  }
}

TEST_F(WearSaverTest, ASaveForAnotherReasonCountsAsTheWearsSave) {
  WearSaver saver;
  Start(saver);
  saver.Note();
  saver.Saved(app);  // a purchase stored the whole record in this frame
  EXPECT_EQ(Run(saver, 90, {30}), std::vector<int>{60})
      << "the wear went out with the record; the next waits a second from then";
}

TEST_F(WearSaverTest, ACopyAndAStoppedSaverSaveNothing) {
  WearSaver saver;
  Start(saver);
  {
    const WearSaver copy(saver);  // its end must not take the original's step away
  }
  EXPECT_EQ(Run(saver, 10, {2}), std::vector<int>{2});

  WearSaver copy(saver);
  copy.Note();
  EXPECT_EQ(Run(copy, 90, {70}), std::vector<int>{}) << "a copy was never started";

  saver.Stop();
  EXPECT_EQ(Run(saver, 90, {70}), std::vector<int>{});
}

}  // namespace
}  // namespace dy
