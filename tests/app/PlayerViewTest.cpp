// What the autoplay's eyes see of a screen: only what a player could see and touch.
#include "app/autoplay/PlayerView.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace dy::testing {
namespace {

using PlayerViewTest = UiFixture;

TEST_F(PlayerViewTest, SeesWhatIsDrawnWhereItIsAndWhetherItTakesAPress) {
  Node& canvas = MakeCanvas();
  MakeButton(canvas, "Open", {-300, 0}, {200, 100}, nullptr);
  MakeButton(canvas, "Locked", {300, 0}, {200, 100}, nullptr).interactable = false;
  // A page faded out, a page collapsed shut, a button beyond the screen's edge.
  Node& faded = MakeRect(canvas, "Faded", {0, 400}, {400, 200});
  faded.AddComponent<CanvasGroup>().alpha = 0.0f;
  MakeButton(faded, "Hidden", {0, 0}, {200, 100}, nullptr);
  Node& shut = MakeRect(canvas, "Shut", {0, -400}, {400, 200});
  shut.SetLocalScale(glm::vec3(0.0f));
  MakeButton(shut, "Hidden", {0, 0}, {200, 100}, nullptr);
  MakeButton(canvas, "Away", {3000, 0}, {200, 100}, nullptr);
  // A clear button over a picture is seen through the picture; a clear one over nothing is not.
  Button& bubble = MakeButton(canvas, "Bubble", {0, 700}, {150, 150}, nullptr);
  bubble.GetNode().GetComponent<Image>()->color.a = 0.0f;
  Node& picture = MakeRect(bubble.GetNode(), "Picture", {0, 0}, {150, 150});
  picture.AddComponent<Image>().raycastTarget = false;
  MakeButton(canvas, "Clear", {0, -700}, {150, 150}, nullptr).GetNode().GetComponent<Image>()->color.a = 0.0f;
  Node& label = MakeRect(canvas, "Label", {0, 200}, {300, 60});
  label.AddComponent<Text>().SetText("Level 3");

  const PlayerView view = PlayerView::Look(app);
  struct Case {
    const char* suffix;
    bool seen;
    bool pressable;
  };
  for (const Case& c : {Case{"Canvas/Open", true, true}, Case{"Locked", true, false},
                        Case{"Faded/Hidden", false, false}, Case{"Shut/Hidden", false, false},
                        Case{"Away", false, false}, Case{"Bubble", true, true}, Case{"Clear", false, false}}) {
    const SeenElement* e = view.Find(c.suffix);
    EXPECT_EQ(e != nullptr, c.seen) << c.suffix;
    if (e != nullptr) {
      EXPECT_EQ(e->pressable, c.pressable) << c.suffix;
    }
  }
  // The canvas scales 1080 wide: the button's centre is 300 left of the screen's centre.
  const SeenElement* open = view.Find("Open");
  ASSERT_NE(open, nullptr);
  EXPECT_NEAR(open->Centre().x, 240.0f, 1.0f);
  EXPECT_NEAR(open->Centre().y, 960.0f, 1.0f);
  EXPECT_NEAR(open->max.x - open->min.x, 200.0f, 1.0f);
  EXPECT_EQ(view.TextOf("Canvas/Label"), "Level 3");
  EXPECT_EQ(view.TextOf("Open"), "");
  EXPECT_TRUE(view.Reachable(app, *open));
}

// Something drawn over a button takes the press: the button is seen but cannot be reached.
TEST_F(PlayerViewTest, AButtonUnderAPanelCannotBeReached) {
  Node& canvas = MakeCanvas();
  MakeButton(canvas, "Under", {0, 0}, {200, 100}, nullptr);
  Node& panel = MakeRect(canvas, "Panel", {0, 0}, {600, 600});
  panel.AddComponent<Image>();
  MakeButton(panel, "Ok", {0, -200}, {200, 100}, nullptr);

  const PlayerView view = PlayerView::Look(app);
  const SeenElement* under = view.Find("Under");
  const SeenElement* ok = view.Find("Panel/Ok");
  ASSERT_NE(under, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(view.Reachable(app, *under));
  EXPECT_TRUE(view.Reachable(app, *ok));
  EXPECT_FALSE(view.ReachesWorld(app, under->Centre()));
  EXPECT_TRUE(view.ReachesWorld(app, {100, 100}));
  EXPECT_EQ(view.FindAll("Ok").size(), 1u);
  EXPECT_EQ(view.Containing("Panel").size(), 2u) << "the panel and its button";
}

TEST(PathEndsWithTest, MatchesWholeNamesOnly) {
  struct Case {
    const char* path;
    const char* suffix;
    bool ends;
  };
  for (const Case& c : {Case{"Canvas/Page/Close", "Close", true}, Case{"Canvas/Page/Close", "Page/Close", true},
                        Case{"Canvas/Page/Close", "Canvas/Page/Close", true}, Case{"Canvas/Page/Close", "lose", false},
                        Case{"Canvas/Page/Close", "age/Close", false}, Case{"Close", "Canvas/Close", false},
                        Case{"Canvas/SignIn", "SignIn", true}, Case{"Canvas/SignInBtn", "SignIn", false}}) {
    EXPECT_EQ(PathEndsWith(c.path, c.suffix), c.ends) << c.path << " / " << c.suffix;
  }
}

}  // namespace
}  // namespace dy::testing
