/*
 * Sends simulated touches through the UI's event pass and checks which button's click listeners
 * run, which points count as over the UI, and whether a release belongs to the UI. A test builds a
 * small tree of canvases and buttons with the fixture's helpers, plays gestures with calls such as
 * Press, Move, Release or Tap, then reads counters that the buttons raise when clicked. Button
 * positions are offsets from the middle of their parent, while touches are pixels on a 1080 x 1920
 * screen with y up, so a button at (0, 0) is touched at (540, 960). Counters are locals handed
 * over by pointer, so they have to live as long as the taps that may raise them.
 */
#include "UiFixture.h"

#include "platform/render/Camera.h"

namespace dy::testing {
namespace {

using EventTest = UiFixture;

TEST_F(EventTest, PressAndReleaseOnTheSameButtonClicksOnlyThat) {
  Node& canvas = MakeCanvas();
  int a = 0, b = 0;
  MakeButton(canvas, "A", {-200, 0}, {200, 100}, &a);
  MakeButton(canvas, "B", {200, 0}, {200, 100}, &b);
  // The screen centre is (540, 960), so A's offset of -200 puts its middle at x = 340 and B's at
  // 740. The third point lies 660 pixels below the centre, far outside both buttons, which reach
  // 50 up and down.
  const glm::vec2 onA(340, 960), onB(740, 960), nowhere(540, 300);

  struct Gesture {
    const char* name;
    glm::vec2 press, release;
    int a, b;
  };
  const Gesture gestures[] = {
      {"tap on A", onA, onA, 1, 0},
      {"tap on B", onB, onB, 0, 1},
      {"press A, release B", onA, onB, 0, 0},
      {"press B, release A", onB, onA, 0, 0},
      {"press A, release outside", onA, nowhere, 0, 0},
      {"press outside, release A", nowhere, onA, 0, 0},
  };
  for (const auto& g : gestures) {
    a = b = 0;
    Press(g.press);
    // Passing through the midpoint makes the finger leave the pressed button before it arrives at
    // the other one. From A to B that is x = 540, in the gap between A's right edge at 440 and B's
    // left edge at 640.
    Move((g.press + g.release) * 0.5f);
    Release(g.release);
    EXPECT_EQ(a, g.a) << g.name;
    EXPECT_EQ(b, g.b) << g.name;
  }
  // Down and up within one frame still clicks.
  a = 0;
  Frame({onA, true, true, false});
  EXPECT_EQ(a, 1);
}

// The release of a gesture that touched the UI is the UI's, whatever a click did to the screen
// since: what lies under the UI must not take that touch as well.
TEST_F(EventTest, AReleaseIsTheUisWhenTheGestureTouchedIt) {
  Node& canvas = MakeCanvas();
  Button& button = MakeButton(canvas, "Collect", {0, 0}, {200, 200}, nullptr);
  // The click itself removes the button from under the finger, so TookRelease cannot be answered
  // by looking at what lies there after the release. It has to follow from what the gesture
  // touched.
  button.onClick.AddListener([&button] { button.GetNode().SetActive(false); });
  const glm::vec2 on(540, 960), off(540, 300);
  struct Gesture {
    const char* name;
    glm::vec2 press, release;
    // One end on the button is enough to make the release the UI's, even where the gesture is no
    // click.
    bool taken;
  };
  const Gesture gestures[] = {
      {"tap on the button, which hides itself", on, on, true},
      {"press on the button, release beside it", on, off, true},
      {"press beside it, release on it", off, on, true},
      {"press and release beside it", off, off, false},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    // The click in the first case leaves the button hidden, so it is shown again and given a frame
    // before the next gesture.
    button.GetNode().SetActive(true);
    Idle();
    Press(g.press);
    EXPECT_FALSE(ui->TookRelease()) << "nothing was released yet";
    Release(g.release);
    EXPECT_EQ(ui->TookRelease(), g.taken);
    Idle();
    EXPECT_FALSE(ui->TookRelease()) << "only for the frame of the release";
  }
}

TEST_F(EventTest, TopMostElementTakesTheClickBySortOrderThenTreeOrder) {
  Node& low = MakeCanvas("Low");
  Node& high = MakeCanvas("High");
  int under = 0, over = 0, page = 0, lowTop = 0;
  MakeButton(low, "Under", {0, 0}, {400, 400}, &under);
  MakeButton(low, "Over", {0, 0}, {200, 200}, &over);  // later sibling: on top within the canvas
  // The rim point is 150 pixels right of the centre: beyond Over's half width of 100 but within
  // Under's 200, so the two taps reach different buttons.
  const glm::vec2 centre(540, 960), rim(540 + 150, 960);

  Tap(centre);
  Tap(rim);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);

  // A later canvas draws over an earlier one of the same order.
  MakeButton(high, "Page", {0, 0}, {100, 100}, &page);
  over = under = 0;
  Tap(centre);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(over, 0);

  // A higher order wins even when it comes first in the tree.
  low.GetComponent<Canvas>()->sortingOrder = 5;
  // Over was not clicked in the previous step and still stands at 0, so page is the one counter
  // that needs a reset.
  page = 0;
  Tap(centre);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(page, 0);

  // A sub-canvas with its own order rises above its parent canvas's siblings.
  Node& sub = MakeRect(low, "Sub", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  // Sub's anchors run from corner to corner with no size of its own, so it fills Low and its
  // centred button lands on the same touch point.
  auto& subCanvas = sub.AddComponent<Canvas>();
  MakeButton(sub, "LowTop", {0, 0}, {50, 50}, &lowTop);
  MakeButton(low, "AfterSub", {0, 0}, {60, 60}, nullptr);  // later in the tree than Sub
  // AfterSub is larger than LowTop and comes later in the tree, so by tree order it would take the
  // tap. With the override on, Sub's own order of 9 counts against Low's 5, and LowTop wins.
  subCanvas.overrideSorting = true;
  subCanvas.sortingOrder = 9;
  Tap(centre);
  EXPECT_EQ(lowTop, 1);
}

TEST_F(EventTest, LockedButtonsTakeNoClickButStillCountAsUi) {
  struct Lock {
    const char* name;
    bool buttonInteractable, groupInteractable;
  };
  const Lock locks[] = {{"button not interactable", false, true}, {"group not interactable", true, false}};
  for (const auto& l : locks) {
    Node& canvas = MakeCanvas(l.name);
    // The buttons hold pointers to these counters, which end with the loop body, so the canvas has
    // to be destroyed before the next round.
    int beneath = 0, locked = 0;
    MakeButton(canvas, "Beneath", {0, 0}, {300, 300}, &beneath);
    // The group sits on a holder around the locked button, which leaves Beneath outside it and
    // still clickable. A zero count for Beneath therefore means that it was covered, not that it
    // was locked too.
    Node& holder = MakeRect(canvas, "Holder", {0, 0}, {300, 300});
    auto& group = holder.AddComponent<CanvasGroup>();
    group.interactable = l.groupInteractable;
    Button& button = MakeButton(holder, "Locked", {0, 0}, {200, 200}, &locked);
    button.interactable = l.buttonInteractable;
    const glm::vec2 at(540, 960);
    Tap(at);
    EXPECT_EQ(locked, 0) << l.name;
    EXPECT_EQ(beneath, 0) << l.name << ": the locked button still covers the one beneath";
    EXPECT_TRUE(OverUi(at)) << l.name;
    EXPECT_FALSE(button.IsInteractable()) << l.name;
    // Its look says it cannot be used.
    EXPECT_EQ(button.GetTargetGraphic()->GetTintedColor(), button.disabledColor) << l.name;
    Destroy(&canvas);
    // Flushing carries out the destroy at once, so the next case does not find this canvas still
    // lying at the same spot.
    app.scenes.FlushDestroys();
  }
}

// The event pass keeps what it found while nothing changes; each change after a still frame is
// seen by the next touch: a new button, a hidden one, a canvas brought to the front, a group
// that stops blocking.
TEST_F(EventTest, TouchesAfterStillFramesSeeWhatChanged) {
  Node& back = MakeCanvas("Back");
  Node& front = MakeCanvas("Front");
  int backClicks = 0, frontClicks = 0, lateClicks = 0;
  MakeButton(back, "B", {0, 0}, {300, 300}, &backClicks);
  Button& frontButton = MakeButton(front, "F", {0, 0}, {300, 300}, &frontClicks);
  const glm::vec2 at(540, 960);
  // Several frames without a touch let the event pass settle, so the steps below test whether a
  // kept result is renewed.
  for (int i = 0; i < 3; ++i) Idle();
  Tap(at);
  EXPECT_EQ(frontClicks, 1) << "the later canvas is on top";

  back.GetComponent<Canvas>()->sortingOrder = 5;
  Idle();
  Tap(at);
  EXPECT_EQ(backClicks, 1) << "raised above the other";
  // With equal orders again, the later canvas Front is back on top. The idle frame that follows
  // takes this in before the next change is made.
  back.GetComponent<Canvas>()->sortingOrder = 0;

  Idle();
  // Late covers the middle 100 x 100 of the front button and is a later sibling, so a tap at the
  // centre must go to it and leave frontClicks at 1.
  MakeButton(front, "Late", {0, 0}, {100, 100}, &lateClicks);
  Idle();
  Tap(at);
  EXPECT_EQ(lateClicks, 1) << "a button added after a still frame";

  Idle();
  front.FindChild("Late")->SetActive(false);
  Idle();
  Tap(at);
  EXPECT_EQ(frontClicks, 2) << "a hidden button gives the touch back";

  Idle();
  // The group is added and given a still frame first, so that the field written afterwards is the
  // one change the next tap depends on.
  front.AddComponent<CanvasGroup>();
  Idle();
  front.GetComponent<CanvasGroup>()->blocksRaycasts = false;  // a field, no event of its own
  Idle();
  Tap(at);
  // The front button stays where it is and remains active, but its group no longer stops touches,
  // so the tap falls through to Back.
  EXPECT_EQ(backClicks, 2);
  EXPECT_EQ(frontClicks, 2);
  (void)frontButton;
}

TEST_F(EventTest, HiddenCanvasesAndPassThroughGroupsLetTouchesThrough) {
  Node& canvas = MakeCanvas();
  int beneath = 0, top = 0;
  MakeButton(canvas, "Beneath", {0, 0}, {300, 300}, &beneath);
  Node& page = MakeRect(canvas, "Page", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  auto& pageCanvas = page.AddComponent<Canvas>();
  MakeButton(page, "Top", {0, 0}, {200, 200}, &top);
  const glm::vec2 at(540, 960), off(100, 100);
  // Page is stretched over the whole canvas, yet a point away from the buttons is not over the UI.
  // A bare rectangle does not catch touches.
  EXPECT_FALSE(OverUi(off));

  Tap(at);
  EXPECT_EQ(top, 1);

  pageCanvas.SetEnabled(false);  // the page is closed
  Tap(at);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(beneath, 1);

  pageCanvas.SetEnabled(true);
  // The page stays enabled this time. The group alone must let the tap pass from Top to Beneath.
  page.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Tap(at);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(beneath, 2);

  // Page's group still lets touches through, so Beneath is what would answer at this point.
  // Disabling the root canvas and deactivating its node must each take it away.
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(OverUi(at));
  canvas.GetComponent<Canvas>()->SetEnabled(true);
  canvas.SetActive(false);
  EXPECT_FALSE(OverUi(at));
}

TEST_F(EventTest, LabelsPassTheirTouchToTheButtonAndImagesCanOptOut) {
  Node& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = MakeButton(canvas, "Build", {0, 0}, {300, 120}, &clicks);
  // The label fills the button and lies above it as its child, so the touch meets the text first
  // and the click has to find its way up to the button.
  Node& label = MakeRect(button.GetNode(), "Price", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  label.AddComponent<Text>().SetText("100");
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);

  Node& decor = MakeRect(canvas, "Decor", {0, 0}, {500, 500});
  // Decor is a later sibling and larger than the button, so it would take the tap if it were a
  // raycast target.
  decor.AddComponent<Image>().raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  // At 200 pixels from the centre the point is inside Decor, which reaches 250, but outside the
  // button, which reaches 150. Decor alone must not count as UI.
  EXPECT_FALSE(OverUi({540 + 200, 960}));
}

TEST_F(EventTest, ListenersRunInOrderAndAreRemovedAllAtOnce) {
  Node& canvas = MakeCanvas();
  std::string calls;
  Button& b = MakeButton(canvas, "B", {0, 0}, {200, 200}, nullptr);
  b.onClick.AddListener([&] { calls += "1"; });
  b.onClick.AddListener([&] { calls += "2"; });
  Tap({540, 960});
  EXPECT_EQ(calls, "12");
  b.onClick.RemoveAllListeners();
  b.onClick.AddListener([&] { calls += "3"; });
  Tap({540, 960});
  // The string is not cleared between taps, so a listener that survived the removal would show up
  // as \"12123\".
  EXPECT_EQ(calls, "123");
}

TEST_F(EventTest, PressedLookWhileHeldOverTheButton) {
  Node& canvas = MakeCanvas();
  Button& b = MakeButton(canvas, "B", {0, 0}, {200, 200}, nullptr);
  Graphic& g = *b.GetTargetGraphic();
  Press({540, 960});
  EXPECT_EQ(g.GetTintedColor(), b.pressedColor);
  Move({540, 300});  // slid off: not pressed-looking
  EXPECT_EQ(g.GetTintedColor(), b.normalColor);
  // The finger was never lifted, so coming back over the button it was pressed on restores the
  // pressed colour, even 5 pixels from where it went down.
  Move({545, 960});
  EXPECT_EQ(g.GetTintedColor(), b.pressedColor);
  Release({545, 960});
  EXPECT_EQ(g.GetTintedColor(), b.normalColor);
}

TEST_F(EventTest, ButtonSwitchedOffMidPressIsNotClicked) {
  Node& canvas = MakeCanvas();
  int clicks = 0;
  Button& b = MakeButton(canvas, "B", {0, 0}, {200, 200}, &clicks);
  Press({540, 960});
  b.GetNode().SetActive(false);
  Release({540, 960});
  // Showing the button again must not revive the press that was under way when it was hidden. The
  // second release comes without a new press and must not click either.
  b.GetNode().SetActive(true);
  Release({540, 960});
  EXPECT_EQ(clicks, 0);
  Destroy(&b.GetNode());
  app.scenes.FlushDestroys();
  Tap({540, 960});  // nothing left to touch; must not crash
  EXPECT_FALSE(OverUi({540, 960}));
}

TEST_F(EventTest, TransformedElementsAreHitWhereTheyAreDrawn) {
  struct Case {
    const char* name;
    glm::vec3 scale;
    float rollDegrees;
    glm::vec2 offset;  // from the screen centre, pixels
    bool hit;
  };
  // A 200 x 200 button at the centre.
  const Case cases[] = {
      {"plain, inside", glm::vec3(1), 0, {90, 90}, true},
      {"plain, outside", glm::vec3(1), 0, {110, 0}, false},
      {"scaled to 0 (a closed page's panel)", glm::vec3(0), 0, {0, 0}, false},
      {"flat in y", {1, 0, 1}, 0, {0, 0}, false},
      {"half size, old edge", glm::vec3(0.5f), 0, {90, 0}, false},
      {"half size, inside", glm::vec3(0.5f), 0, {45, 45}, true},
      {"turned 45, corner of the old box", glm::vec3(1), 45, {95, 95}, false},
      {"turned 45, along the diagonal axis", glm::vec3(1), 45, {0, 135}, true},
  };
  Node& canvas = MakeCanvas();
  int clicks = 0;
  Button& b = MakeButton(canvas, "B", {0, 0}, {200, 200}, &clicks);
  for (const auto& c : cases) {
    // At half scale the edges lie 50 pixels from the centre, so an offset of 45 hits and 90
    // misses. A scale of 0 on one axis or on all of them leaves no area, and even the exact centre
    // must miss.
    b.GetNode().SetLocalScale(c.scale);
    // Turned by 45 degrees, the corners point along the axes and reach 100 * sqrt(2), about 141,
    // so (0, 135) is inside. The point (95, 95) is about 134 away along a diagonal, where the side
    // is now just 100 from the centre, so it is outside.
    b.GetNode().SetLocalEulerAngles({0, 0, c.rollDegrees});
    const glm::vec2 at = glm::vec2(540, 960) + c.offset;
    EXPECT_EQ(OverUi(at), c.hit) << c.name;
    clicks = 0;
    Tap(at);
    EXPECT_EQ(clicks, c.hit ? 1 : 0) << c.name;
  }
}

TEST_F(EventTest, WorldCanvasIsHitThroughItsCamera) {
  Node& camNode = scene().CreateNode("Main Camera");
  camNode.SetTag("MainCamera");
  camNode.AddComponent<Camera>();
  // The cameras here look along +z, so from z = -10 this one faces the panel at the origin and
  // sees it in the middle of the screen.
  camNode.SetPosition({0, 0, -10});

  Node& panel = scene().CreateNode("Panel");
  panel.AddComponent<RectTransform>().SetSizeDelta({200, 100});
  panel.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  panel.SetLocalScale(glm::vec3(0.01f));  // 2 x 1 world units
  int clicks = 0;
  // The button's 100 canvas units shrink with the panel's scale of 0.01 to 1 world unit.
  MakeButton(panel, "Collect", {0, 0}, {100, 100}, &clicks);

  const glm::vec2 centre(540, 960);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(OverUi(centre));
  EXPECT_FALSE(OverUi({100, 100}));

  // Seen through another camera set as the event camera, the panel is elsewhere on screen.
  Node& other = scene().CreateNode("Other");
  other.AddComponent<Camera>();
  other.SetPosition({3, 0, -10});
  panel.GetComponent<Canvas>()->worldCamera = other.GetHandle();
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  // Projecting the panel's origin through the new camera gives the pixel where the button now
  // appears. The screen centre, which hit it before, is a miss from this camera 3 units to the
  // side.
  const glm::vec3 seen = other.GetComponent<Camera>()->WorldToScreenPoint({0, 0, 0}, glm::vec2(app.screenSize));
  Tap(glm::vec2(seen));
  EXPECT_EQ(clicks, 2);

  // Behind the camera nothing is hit.
  other.SetPosition({0, 0, 10});
  // The panel is now straight behind the camera on its viewing axis. A test that ignored the sign
  // of the depth would place it exactly at the centre, which is why that point is probed.
  EXPECT_FALSE(OverUi(centre));
}

}  // namespace
}  // namespace dy::testing
