/*
 * Specifies what Input shows per frame for given event sequences: touch phases, the pointer and
 * button view of the first finger, taps and keys. Events are queued by the Inject or OnMouse
 * calls, and BeginFrame turns them into the state that the queries return until the next
 * BeginFrame. Play runs such scripts and compares the entire state of each frame, while the later
 * tests look at single queries. The last ones check that mouse calls match injection and that
 * window coordinates convert correctly.
 */
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "InputProbe.h"
#include "platform/input/GlfwInput.h"

namespace dy::test {
namespace {

using Phase = TouchPhase;

Touch T(int id, glm::vec2 position, glm::vec2 delta, Phase phase) { return Touch{id, position, delta, phase}; }

// One step of a script: the events that arrive before the frame starts, possibly none, and the
// complete state expected after it.
struct Frame {
  std::function<void(Input&)> events;
  FrameState expect;
};

// A single Input lives through the whole script, so each row builds on the touches and the pointer
// left by the rows before it.
void Play(const std::vector<Frame>& frames, const char* what) {
  Input input;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Rows written with {} hold an empty std::function, and calling that would throw.
    if (frames[i].events) frames[i].events(input);
    input.BeginFrame();
    EXPECT_EQ(Read(input), frames[i].expect) << what << ", frame " << i;
  }
}

// B lies about 67 pixels from A, which the scripts count as a drag and not as a tap.
const glm::vec2 A{100, 200};
const glm::vec2 B{130, 260};
const glm::vec2 C{90, 250};

TEST(InputPhases, PressDragHoldRelease) {
  Play(
      {
          {[](Input& in) { in.InjectPress(A); }, {{T(0, A, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {[](Input& in) { in.InjectMove(B); }, {{T(0, B, B - A, Phase::Moved)}, B, true, false, false, {}}},
          {{}, {{T(0, B, {0, 0}, Phase::Stationary)}, B, true, false, false, {}}},
          // Several moves in one frame add up to one delta from where the frame began.
          {[](Input& in) {
             // The path goes from B over A to C, but the frame shows only its net result: C - B =
             // (-40, -10).
             in.InjectMove(A);
             in.InjectMove(C);
           },
           {{T(0, C, C - B, Phase::Moved)}, C, true, false, false, {}}},
          {[](Input& in) { in.InjectRelease(A); }, {{T(0, A, A - C, Phase::Ended)}, A, false, false, true, {}}},
          {{}, {{}, A, false, false, false, {}}},
      },
      "drag");
}

// A frame can show one phase per finger. Events that would need a second phase wait for following
// frames in their order, so a quick tap is not lost at a low frame rate.
TEST(InputPhases, EdgesWithinOneFrameAreSpreadOverFrames) {
  Play(
      {
          // Press and release together: Began now, Ended next frame, nothing lost.
          {[](Input& in) {
             // The release waits one frame. It ends where the press began, so the Ended frame also
             // reports the tap at A.
             in.InjectPress(A);
             in.InjectRelease(A);
           },
           {{T(0, A, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {{}, {{T(0, A, {0, 0}, Phase::Ended)}, A, false, false, true, A}},
          {{}, {{}, A, false, false, false, {}}},
          // A press and a move together: the touch begins where it went down and moves next frame.
          {[](Input& in) {
             // The move is held back as well, because the Began frame must show the position where
             // the finger landed, with no delta.
             in.InjectPress(A);
             in.InjectMove(B);
           },
           {{T(0, A, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {{}, {{T(0, B, B - A, Phase::Moved)}, B, true, false, false, {}}},
          // Moves before a release in one frame fold into the Ended touch.
          {[](Input& in) {
             // A move and a release fit into one frame: the touch was last shown at B and ends at
             // A, so the delta is A - B and the stop at C never shows.
             in.InjectMove(C);
             in.InjectRelease(A);
           },
           {{T(0, A, A - B, Phase::Ended)}, A, false, false, true, {}}},
          // Two taps in one frame: four frames, two downs, two ups, two taps.
          {[](Input& in) {
             // The second press has to wait until the first touch has been shown as Ended, since
             // both use finger 0.
             in.InjectPress(A);
             in.InjectRelease(A);
             in.InjectPress(B);
             in.InjectRelease(B);
           },
           {{T(0, A, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {{}, {{T(0, A, {0, 0}, Phase::Ended)}, A, false, false, true, A}},
          {{}, {{T(0, B, {0, 0}, Phase::Began)}, B, true, true, false, {}}},
          {{}, {{T(0, B, {0, 0}, Phase::Ended)}, B, false, false, true, B}},
          {{}, {{}, B, false, false, false, {}}},
      },
      "edges");
}

// Pointer and button follow finger 0 alone. When it lifts, the pointer stays at A although finger
// 1 is still down at C, and cancelling finger 1 raises no button-up. Finger 0 never moved, but the
// second finger rules out a tap.
TEST(InputPhases, SecondFingerAndCancel) {
  Play(
      {
          {[](Input& in) {
             // Presses of different fingers do not wait for each other, so both begin in the same
             // frame.
             in.InjectPress(A, 0);
             in.InjectPress(B, 1);
           },
           {{T(0, A, {0, 0}, Phase::Began), T(1, B, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {[](Input& in) { in.InjectMove(C, 1); },
           {{T(0, A, {0, 0}, Phase::Stationary), T(1, C, C - B, Phase::Moved)}, A, true, false, false, {}}},
          // Finger 0 lifts first; finger 1 stays and is now the first touch.
          {[](Input& in) { in.InjectRelease(A, 0); },
           {{T(0, A, {0, 0}, Phase::Ended), T(1, C, {0, 0}, Phase::Stationary)}, A, false, false, true, {}}},
          {{}, {{T(1, C, {0, 0}, Phase::Stationary)}, A, false, false, false, {}}},
          {[](Input& in) { in.InjectCancel(1); }, {{T(1, C, {0, 0}, Phase::Canceled)}, A, false, false, false, {}}},
          {{}, {{}, A, false, false, false, {}}},
      },
      "two fingers");
}

TEST(InputPhases, StrayAndRepeatedEventsAreHarmless) {
  Play(
      {
          // Moving with nothing down is hovering: only the pointer follows.
          {[](Input& in) {
             // Nothing is down, so this release leaves no touch and no button-up behind.
             in.InjectRelease(B);
             in.InjectMove(C);
           },
           {{}, C, false, false, false, {}}},
          {[](Input& in) {
             in.InjectPress(A);
             // Finger 3 was never pressed; its move creates no touch and leaves the pointer alone.
             in.InjectMove(B, 3);
           },
           {{T(0, A, {0, 0}, Phase::Began)}, A, true, true, false, {}}},
          {[](Input& in) { in.InjectPress(B); }, {{T(0, A, {0, 0}, Phase::Stationary)}, A, true, false, false, {}}},
          {[](Input& in) { in.CancelAll(); }, {{T(0, A, {0, 0}, Phase::Canceled)}, A, false, false, true, {}}},
          {{}, {{}, A, false, false, false, {}}},
      },
      "stray");
}

TEST(InputQueries, BadTouchIndexThrowsAndFindTouchLooksUpById) {
  Input input;
  input.InjectPress(A, 4);
  input.BeginFrame();
  // Touches are indexed by their place in the list, not by finger id: with only finger 4 down,
  // index 0 is the one valid index.
  EXPECT_THROW(input.GetTouch(1), std::out_of_range);
  EXPECT_THROW(input.GetTouch(-1), std::out_of_range);
  ASSERT_NE(input.FindTouch(4), nullptr);
  EXPECT_EQ(input.FindTouch(4)->position, A);
  EXPECT_EQ(input.FindTouch(0), nullptr);
  // Finger 4 is not the primary finger: no button, no tap.
  EXPECT_FALSE(input.GetMouseButtonDown());
  input.InjectRelease(A, 4);
  input.BeginFrame();
  EXPECT_FALSE(input.GetMouseButtonUp());
  EXPECT_FALSE(input.GetTap().has_value());
}

TEST(InputKeys, DownForOneFrameOnly) {
  Input input;
  input.InjectKeyDown(Key::F5);
  input.InjectKeyDown(Key::F12);
  input.InjectKeyDown(Key::F5);  // twice before the frame: still one press
  input.BeginFrame();
  const Key all[] = {Key::F5, Key::F6, Key::F7, Key::F8, Key::F12};
  // Checking all five keys each time also catches a press that shows up under a neighbouring key.
  for (Key k : all) EXPECT_EQ(input.GetKeyDown(k), k == Key::F5 || k == Key::F12) << static_cast<int>(k);
  input.BeginFrame();
  for (Key k : all) EXPECT_FALSE(input.GetKeyDown(k)) << static_cast<int>(k);
  input.InjectKeyDown(Key::F7);
  input.BeginFrame();
  for (Key k : all) EXPECT_EQ(input.GetKeyDown(k), k == Key::F7) << static_cast<int>(k);
}

TEST(InputKeys, KeysAreNotHeldBackWithAFinger) {
  Input input;
  input.InjectPress(A);
  // This release is put off to the second frame, but the key queued after it must still show in
  // the first.
  input.InjectRelease(A);
  input.InjectKeyDown(Key::F6);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::F6));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::F6));
  EXPECT_TRUE(input.GetMouseButtonUp());
}

// Describes what happens between a press at A and its release; the test loop supplies both of
// these and the frames around them.
struct TapCase {
  const char* what;
  std::function<void(Input&)> during;  // after the press frame, before the release frame
  glm::vec2 releaseAt;
  bool isTap;
};

TEST(InputTaps, ShortPressesAreTapsAndDragsAreNot) {
  const float slop = Input::kTapSlop;
  // One pixel past the limit. Coming back to A later must not turn the press into a tap again: the
  // farthest distance counts, not the final one.
  const glm::vec2 far = A + glm::vec2(slop + 1.0f, 0);
  const TapCase cases[] = {
      {"still press", {}, A, true},
      {"wobble inside the slop", [](Input& in) { in.InjectMove(A + glm::vec2(5, -5)); }, A + glm::vec2(3, 2), true},
      {"release just at the slop", {}, A + glm::vec2(0, slop), true},
      {"release beyond the slop", {}, A + glm::vec2(0, slop + 0.5f), false},
      {"drag out and back", [far](Input& in) { in.InjectMove(far); }, A, false},
      {"second finger during the press",
       [](Input& in) {
         // A finger that has come and gone before the release still spoils the tap.
         in.InjectPress(B, 1);
         in.InjectRelease(B, 1);
       },
       A, false},
      {"cancelled", [](Input& in) { in.InjectCancel(0); }, A, false},
  };
  for (const TapCase& c : cases) {
    Input input;
    // Every case gets a fresh Input, so no finger or tap is left over from the previous one.
    input.InjectPress(A);
    input.BeginFrame();
    EXPECT_FALSE(input.GetTap().has_value()) << c.what;
    if (c.during) c.during(input);
    input.BeginFrame();
    // The second finger needs this extra frame, as its press and release arrive together and are
    // shown one after the other.
    input.BeginFrame();  // anything the step above put off has landed
    input.InjectRelease(c.releaseAt);
    input.BeginFrame();
    EXPECT_EQ(input.GetTap().has_value(), c.isTap) << c.what;
    // The expectation above does not stop the test, so the optional is checked again before it is
    // dereferenced.
    if (c.isTap && input.GetTap()) {
      EXPECT_EQ(*input.GetTap(), c.releaseAt) << c.what;
    }
    input.BeginFrame();
    EXPECT_FALSE(input.GetTap().has_value()) << c.what << ": a tap lasts one frame";
  }
}

// The same gestures through the mouse calls and through injection give the same frames.
TEST(InputPaths, MouseAndInjectionAgree) {
  const glm::vec2 D{300, 700};
  using Step = std::function<void(Input&)>;
  // Two ways to say the same thing, each applied to its own Input before the same frame.
  struct Pair {
    Step mouse;
    Step injected;
  };
  const std::vector<Pair> frames = {
      {[](Input& in) {
         // The mouse reports position and button separately, so it has to move first; an injected
         // press carries its position along.
         in.OnMouseMove(A);
         in.OnMouseButton(MouseButton::Left, true);
       },
       [](Input& in) { in.InjectPress(A); }},
      {[](Input& in) {
         in.OnMouseMove(B);
         in.OnMouseMove(C);
       },
       [](Input& in) {
         in.InjectMove(B);
         in.InjectMove(C);
       }},
      {{}, {}},
      {[](Input& in) { in.OnMouseButton(MouseButton::Left, false); }, [](Input& in) { in.InjectRelease(C); }},
      {[D](Input& in) { in.OnMouseMove(D); }, [D](Input& in) { in.InjectMove(D); }},
      {[](Input& in) {
         // Both edges arrive in one frame with the mouse resting at D. The two empty steps that
         // follow let the postponed release appear and then the touch disappear on both sides.
         in.OnMouseButton(MouseButton::Left, true);
         in.OnMouseButton(MouseButton::Left, false);
       },
       [D](Input& in) {
         in.InjectPress(D);
         in.InjectRelease(D);
       }},
      {{}, {}},
      {{}, {}},
  };
  Input viaMouse;
  Input viaInjection;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].mouse) frames[i].mouse(viaMouse);
    if (frames[i].injected) frames[i].injected(viaInjection);
    viaMouse.BeginFrame();
    viaInjection.BeginFrame();
    // Comparing after every frame, not just at the end, shows where the two paths first part.
    EXPECT_EQ(Read(viaMouse), Read(viaInjection)) << "frame " << i;
  }
}

// A point is scaled from window units to framebuffer pixels and then flipped vertically. On the
// dense screen (100, 200) doubles to (200, 400), and 1920 - 400 gives 1520. With a window size of
// zero the scale counts as 1, so (10, 10) becomes (10, 0 - 10).
TEST(GlfwCoordinates, WindowPointsBecomeBottomLeftPixels) {
  struct Case {
    glm::dvec2 window;
    glm::ivec2 windowSize;
    glm::ivec2 framebuffer;
    glm::vec2 pixels;
  };
  const Case cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},
      {{100, 200}, {540, 960}, {540, 960}, {100, 760}},
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // a high-density screen
      {{10, 10}, {0, 0}, {0, 0}, {10, -10}},                // a minimised window does not divide by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlfwInput::ToPixels(c.window, c.windowSize, c.framebuffer), c.pixels) << c.window.x << "," << c.window.y;
  }
}

}  // namespace
}  // namespace dy::test
