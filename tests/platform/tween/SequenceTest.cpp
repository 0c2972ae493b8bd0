/*
 * Checks how sequences place tweens, intervals and callbacks on one timeline and play it forwards,
 * backwards, in loops and nested. The tests build a sequence, advance the manager by fixed frames,
 * and compare the animated floats and nodes, a log of callbacks and some counters with values
 * worked out by hand. Frames last 1/8 s unless a test gives another length. A sequence must be
 * fully built before its first update, since a started one takes no more parts, and one that is to
 * be played back needs SetAutoKill(false).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"

namespace dy {
namespace {

class SequenceTest : public TweenFixture {
 protected:
  // With a linear ease the value equals the share of the duration that has passed, so expected
  // values can be read off the timeline.
  Tween Linear(float& v, float end, float duration) { return ValueOf(v, end, duration).SetEase(Ease::Linear); }
  // Captures the text by value, as the callback runs long after the argument is gone; the order of
  // entries in log is the order of the calls.
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
  std::vector<std::string> log;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

TEST_F(SequenceTest, InsertAppendIntervalAndCallbackTiming) {
  Sequence s = tweens.NewSequence();
  // PrependInterval comes last and moves all that is already placed: b is appended at 1.5, after a
  // and the half second, and ends up at 1.75, while c moves from 0.25 to 0.5.
  s.Append(Linear(a, 1.0f, 1.0f).OnComplete(Note("a done")))
      .AppendCallback(Note("callback"))
      .AppendInterval(0.5f)
      .Append(Linear(b, 1.0f, 1.0f))
      .Insert(0.25f, Linear(c, 1.0f, 0.5f))
      .PrependInterval(0.25f);
  s.OnComplete(Note("sequence done"));
  // a runs 0.25..1.25, the callback at 1.25, c 0.5..1.0, b 1.75..2.75.
  EXPECT_FLOAT_EQ(s.Duration(), 2.75f);
  struct Sample {
    int frame;  // of 1/8 s
    float a, b, c;
    size_t logged;
  };
  // Frame 10 is at 1.25 s, where a ends and the callback sits, so two entries appear together.
  // Frame 18 is at 2.25 s, half a second into b, which gives 0.5.
  const Sample samples[] = {
      {2, 0.0f, 0.0f, 0.0f, 0},  {4, 0.25f, 0.0f, 0.0f, 0},  {6, 0.5f, 0.0f, 0.5f, 0},
      {8, 0.75f, 0.0f, 1.0f, 0}, {9, 0.875f, 0.0f, 1.0f, 0}, {10, 1.0f, 0.0f, 1.0f, 2},
      {14, 1.0f, 0.0f, 1.0f, 2}, {18, 1.0f, 0.5f, 1.0f, 2},  {22, 1.0f, 1.0f, 1.0f, 3},
  };
  int frame = 0;
  for (const Sample& at : samples) {
    SCOPED_TRACE(at.frame);
    // Advances by the difference, as the frame numbers in the table count from the start.
    Frames(at.frame - frame);
    frame = at.frame;
    EXPECT_FLOAT_EQ(a, at.a);
    EXPECT_FLOAT_EQ(b, at.b);
    EXPECT_FLOAT_EQ(c, at.c);
    EXPECT_EQ(log.size(), at.logged);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a done", "callback", "sequence done"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OneLongFrameRunsEverythingInTimelineOrder) {
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f).OnComplete(Note("a done")))
      .AppendCallback(Note("callback"))
      .Append(Linear(b, 1.0f, 1.0f).OnComplete(Note("b done")))
      .InsertCallback(0.5f, Note("half a"))
      .OnComplete(Note("sequence done"));
  // A single step far past the end must not skip or reorder anything. "half a" was inserted last
  // but runs first because it sits at 0.5 s; "a done" and "callback" share 1.0 s and keep the
  // order in which they were added.
  tweens.Update(10.0f, 10.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"half a", "a done", "callback", "b done", "sequence done"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, JoinAndPrepend) {
  Sequence s = tweens.NewSequence();
  // Join starts b together with a, the part appended just before it, and Prepend then moves both
  // by 0.25 s. At 0.5 s, a has run a quarter of its second and b half of its half second.
  s.Append(Linear(a, 1.0f, 1.0f)).Join(Linear(b, 1.0f, 0.5f)).Prepend(Linear(c, 1.0f, 0.25f));
  // c 0..0.25, a 0.25..1.25, b 0.25..0.75.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  Seconds(0.5f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, ZeroLengthSequenceRunsItsCallbacksOnce) {
  int completed = 0;
  tweens.NewSequence().AppendCallback(Note("at once")).OnComplete([&] { ++completed; });
  // More frames than needed, to show that neither callback repeats.
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"at once"}));
  EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, InstantPartsSnapAtTheirTimeBothWays) {
  int done = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f))
      .Append(tweens.Scale(node, 2.0f, 0.0f).OnComplete([&] { ++done; }))
      .AppendInterval(0.5f)
      .SetAutoKill(false);
  // Three frames reach 0.375 s, short of the snap at 0.5 s; the fourth lands exactly on it. On the
  // way back from 1.0 s, three frames reach 0.625 s and the fourth meets the same point from the
  // other side.
  Frames(3);
  EXPECT_EQ(node.GetLocalScale(), glm::vec3(1.0f));
  Frames(1);
  EXPECT_EQ(node.GetLocalScale(), glm::vec3(2.0f)) << "snaps when the timeline reaches it";
  EXPECT_EQ(done, 1);
  Frames(4);
  EXPECT_EQ(done, 1);
  s.PlayBackwards();
  Frames(3);
  EXPECT_EQ(node.GetLocalScale(), glm::vec3(2.0f));
  Frames(1);
  EXPECT_EQ(node.GetLocalScale(), glm::vec3(1.0f)) << "and back when played back past it";
}

// A page that opens with a fade and a grow and closes by playing them back.
class PageSequenceTest : public SequenceTest {
 protected:
  void SetUp() override {
    content.SetLocalScale(glm::vec3(0.0f));
    open = tweens.NewSequence();
    // Both parts start at 0 and are then moved by the 0.1 s interval, so the page takes 0.5 s, or
    // four frames. SetUpdate(true) puts it on real time, and Pause keeps it from starting by
    // itself.
    open.Insert(0.0f, ValueOf(alpha, 0.5f, 0.4f))
        .Insert(0.0f, tweens.Scale(content, 1.0f, 0.4f).SetEase(Ease::OutBack))
        .PrependInterval(0.1f)
        .SetAutoKill(false)
        .Pause()
        .SetUpdate(true);
    // OnPlay fires for either direction and switches the canvas on; it goes off in OnRewind, when
    // the sequence is back at its start.
    open.OnPlay([this] {
          ++played;
          canvasOn = true;
        })
        .OnComplete([this] { ++completed; })
        .OnRewind([this] {
          ++rewound;
          canvasOn = false;
        });
  }
  // Pages run on real time: the game clock stands still here.
  void Real(int frames) { Frames(frames, kDt, 0.0f); }

  // The order of these two members matters, as content is created as a child of page.
  Node& page = scenes.GetActiveScene().CreateNode("Page");
  Node& content = page.CreateChild("Content");
  float alpha = 0.0f;
  Sequence open;
  int played = 0;
  int completed = 0;
  int rewound = 0;
  bool canvasOn = false;
};

TEST_F(PageSequenceTest, OpensForwardClosesBackwardAndReplays) {
  Real(8);
  EXPECT_EQ(alpha, 0.0f) << "created paused";
  EXPECT_FALSE(canvasOn);

  open.PlayForward();
  Real(1);
  EXPECT_TRUE(canvasOn);
  // One frame is 0.125 s; less the 0.1 s interval, 0.025 s of the 0.4 s fade has run.
  EXPECT_FLOAT_EQ(alpha, 0.5f * Evaluate(kDefaultEase, 0.025f / 0.4f)) << "after the prepended interval";
  Real(4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(alpha, 0.5f);
  EXPECT_EQ(content.GetLocalScale(), glm::vec3(1.0f));
  EXPECT_FALSE(open.IsPlaying());

  open.PlayBackwards();
  // Counted at the call itself, before another frame: playing back from the finished state is a
  // new play.
  EXPECT_EQ(played, 2);
  Real(5);
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_EQ(content.GetLocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(rewound, 1);
  EXPECT_FALSE(canvasOn);
  EXPECT_TRUE(open.IsActive()) << "kept for the next open";

  // Closing goes back to the values of the first open, whatever happened to them since.
  content.SetLocalScale(glm::vec3(0.5f));
  // The start and end scales were taken on the first play, so the 0.5 set from outside changes
  // neither the end at 1 nor the return to 0.
  open.PlayForward();
  Real(5);
  EXPECT_EQ(content.GetLocalScale(), glm::vec3(1.0f));
  open.PlayBackwards();
  Real(5);
  EXPECT_EQ(content.GetLocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(played, 4);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(rewound, 2);
}

TEST_F(PageSequenceTest, ReopeningWhileClosingTurnsRoundWhereItIs) {
  open.PlayForward();
  Real(5);
  open.PlayBackwards();
  Real(2);  // 0.25 s back: at 0.25 of 0.5
  const float halfway = alpha;
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 0.5f);
  open.PlayForward();
  EXPECT_EQ(played, 2) << "still playing, so not a new play";
  Real(1);
  EXPECT_GT(alpha, halfway);
  // Two frames forward make up for the two frames back, so the end is reached a second time; the
  // start was not touched, hence no rewind.
  Real(1);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(rewound, 0);
  EXPECT_TRUE(canvasOn);
}

TEST_F(PageSequenceTest, StartDelayOnlyBeforeTheFirstPlay) {
  float x = 0.0f;
  Sequence s = tweens.NewSequence();
  // Delay and tween last 0.25 s each, two frames apiece. Played back and forward again, one frame
  // gives 0.5 at once; had the delay applied again, x would still be 0.
  s.Append(Linear(x, 1.0f, 0.25f)).SetDelay(0.25f).SetAutoKill(false).Pause();
  s.PlayForward();
  Frames(2);
  EXPECT_EQ(x, 0.0f);
  Frames(2);
  EXPECT_EQ(x, 1.0f);
  s.PlayBackwards();
  Frames(2);
  EXPECT_EQ(x, 0.0f);
  s.PlayForward();
  Frames(1);
  EXPECT_FLOAT_EQ(x, 0.5f) << "no second wait";
  s.Restart();
  Frames(1);
  EXPECT_EQ(x, 0.0f) << "a restart waits again";

  // Closed again while still waiting: it stops where it is, and no callback tells of a play.
  int played = 0;
  int rewound = 0;
  float y = 0.0f;
  Sequence late = tweens.NewSequence();
  late.Append(Linear(y, 1.0f, 0.25f)).SetDelay(0.5f).SetAutoKill(false).Pause();
  late.OnPlay([&] { ++played; }).OnRewind([&] { ++rewound; });
  late.PlayForward();
  Frames(1);
  // One of the four frames of delay has passed. Turning back now stops the sequence, and the eight
  // idle frames below do not use up the delay: the next play waits the remaining three.
  late.PlayBackwards();
  EXPECT_FALSE(late.IsPlaying());
  Frames(8);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(played, 0);
  EXPECT_EQ(rewound, 0);
  late.PlayForward();
  Frames(3);  // 3/8 s of delay left
  EXPECT_EQ(played, 1);
  EXPECT_EQ(y, 0.0f);
  Frames(2);
  EXPECT_EQ(y, 1.0f) << "the rest of the delay, then the sequence";
}

TEST_F(SequenceTest, LoopingSequences) {
  struct Case {
    LoopType type;
    int frame;  // of 1/4 s; two parts of 1/2 s each, two loops
    float a, b;
  };
  // Loops last 1 s. Frame 5 is at 1.25 s: Restart is 0.25 s into a new loop, with a at 0.5 and b
  // back at 0, while Yoyo is on its way back at 0.75 s, with a at 1 and b at 0.5.
  const Case cases[] = {
      {LoopType::Restart, 1, 0.5f, 0.0f}, {LoopType::Restart, 5, 0.5f, 0.0f}, {LoopType::Restart, 7, 1.0f, 0.5f},
      {LoopType::Restart, 8, 1.0f, 1.0f}, {LoopType::Yoyo, 5, 1.0f, 0.5f},    {LoopType::Yoyo, 7, 0.5f, 0.0f},
      {LoopType::Yoyo, 8, 0.0f, 0.0f},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::Message() << (t.type == LoopType::Yoyo ? "yoyo" : "restart") << " frame " << t.frame);
    a = b = 0.0f;
    int steps = 0;
    Sequence s = tweens.NewSequence();
    s.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f)).SetLoops(2, t.type).OnStepComplete([&] { ++steps; });
    Frames(t.frame, 0.25f);
    EXPECT_FLOAT_EQ(a, t.a);
    EXPECT_FLOAT_EQ(b, t.b);
    // Integer division gives the loops finished: 1 at frame 7, 2 at frame 8.
    EXPECT_EQ(steps, t.frame / 4);
    // Cases that stop before frame 8 leave a live sequence, which would go on writing a and b
    // during the next case.
    s.Kill();
  }
}

TEST_F(SequenceTest, PartsLoseTheirNodesOneByOne) {
  Node& x = scenes.GetActiveScene().CreateNode("X");
  Node& y = scenes.GetActiveScene().CreateNode("Y");
  int writesX = 0;
  int completed = 0;
  Sequence s = tweens.NewSequence();
  // This part only counts its writes; it is tied to node X, so its count must stop when that node
  // is gone.
  s.Insert(0.0f, tweens.To<float>(
                     x, [] { return 0.0f; }, [&](float) { ++writesX; }, 1.0f, 2.0f))
      .Insert(0.0f, tweens.LocalMoveY(y, 10.0f, 2.0f).SetEase(Ease::Linear))
      .OnComplete([&] { ++completed; });
  Seconds(0.5f);
  Destroy(&x);
  scenes.FlushDestroys();
  const int before = writesX;
  Seconds(0.5f);
  EXPECT_EQ(writesX, before) << "a part whose node is gone is skipped";
  EXPECT_FLOAT_EQ(y.GetLocalPosition().y, 5.0f) << "the others go on";
  EXPECT_TRUE(s.IsActive());
  Destroy(&y);
  scenes.FlushDestroys();
  Seconds(2.0f);
  EXPECT_FALSE(s.IsActive()) << "gone with the last node it animates";
  // Losing the last node ends the sequence without completing it.
  EXPECT_EQ(completed, 0);
}

TEST_F(SequenceTest, PartsAreDrivenByTheSequenceOnly) {
  Tween part = Linear(a, 1.0f, 1.0f);
  Sequence s = tweens.NewSequence();
  s.Append(part);
  part.Pause();
  part.Kill();
  EXPECT_FALSE(part.IsPlaying());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f) << "the part's own controls do nothing";

  // A tween that has run, or is in another sequence, cannot join; a started sequence takes no more.
  Tween ran = Linear(b, 1.0f, 1.0f);
  Frames(1);
  Sequence other = tweens.NewSequence();
  // Both are refused, ran because it has already been updated and part because it belongs to s, so
  // the duration stays 0.
  other.Append(ran).Append(part);
  EXPECT_EQ(other.Duration(), 0.0f);
  s.Append(Linear(c, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  other.Append(other);
  EXPECT_EQ(other.Duration(), 0.0f);
}

TEST_F(SequenceTest, SequenceInsideASequence) {
  Sequence inner = tweens.NewSequence();
  inner.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f));
  Sequence outer = tweens.NewSequence();
  outer.Append(Linear(c, 1.0f, 0.5f)).Append(inner).OnComplete(Note("outer done"));
  // The inner sequence counts as one part of 1 s: c runs 0..0.5, a 0.5..1.0 and b 1.0..1.5.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Seconds(1.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  Seconds(0.5f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"outer done"}));
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, KillAndCompleteById) {
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f)).AppendCallback(Note("end")).SetId("Page");
  Seconds(0.25f);
  // Completing jumps to the end and runs the callbacks passed on the way; the result is the number
  // of sequences matched. The finished one no longer answers to the id, so the Kill below also
  // finds just one.
  EXPECT_EQ(tweens.Complete("Page"), 1);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
  Sequence t = tweens.NewSequence();
  t.Append(Linear(b, 1.0f, 1.0f)).AppendCallback(Note("never")).SetId("Page");
  Seconds(0.25f);
  EXPECT_EQ(tweens.Kill("Page"), 1);
  Seconds(1.0f);
  // Killing leaves the value where it was after 0.25 s, and the callback at the end does not run.
  EXPECT_FLOAT_EQ(b, 0.25f);
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace dy
