/*
 * Builds a full-screen ad card out of ordinary UI nodes and runs its countdown, and also builds a
 * static banner strip. Build assembles the node tree, stores the setup and draws the first state.
 * After that the owner feeds real time to Advance, which adds it up, decides on reward and
 * closing, and has Refresh bring the nodes into line. Refresh finds its nodes by name, so the
 * names given while building must match those it looks up. The close button does no more than call
 * onClose; taking the card down is left to the owner.
 */
#include "platform/ads/AdCard.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteArt.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

using glm::vec2;
using glm::vec4;

// The card's own backdrop: deep space with a few stars, drawn once per sprite registry.
constexpr const char* kBackdropSprite = "AdBackdrop";

const vec4 kInk = Rgb(0x1B2A4A);
constexpr float kProgressWidth = 760.0f;
constexpr float kProgressHeight = 36.0f;
// Resting height of the picture, shared by BuildPanel and the floating motion in Refresh. The hero
// block and the glow are placed at the same 250 and should move with it.
constexpr float kPictureY = 250.0f;
const vec4 kMuted = Rgb(0x5B6B8C);

void AddBackdropSprite(SpriteRegistry& sprites) {
  if (sprites.Has(kBackdropSprite)) return;
  const int w = 180, h = 320;
  VectorPainter p(w, h);
  // A constant distance of -10 counts as inside at every pixel, so the gradient covers the whole
  // bitmap.
  p.Fill([](vec2) { return -10.0f; }, VerticalGradient(0.0f, Rgb(0x0A0F2E), static_cast<float>(h), Rgb(0x1E1147)));
  // A faint nebula behind the panel.
  p.Fill([](vec2) { return -10.0f; },
         [](vec2 q) {
           // Distance scaled to an ellipse: 0 at its centre, 1 on an edge 120 across and 150 up or
           // down from it. Opacity is 0.35 at the centre, about 0.12 at d = 0.5 and 0 from the
           // edge outwards. The clamp also keeps pow from getting a negative base, which would
           // give NaN.
           const float d = glm::length((q - vec2(110.0f, 190.0f)) / vec2(120.0f, 150.0f));
           return vec4(0.36f, 0.22f, 0.78f, 0.35f * std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 1.6f));
         });
  // Stars on a fixed pattern, so every card looks the same.
  unsigned seed = 12345u;
  auto next = [&seed] {
    // Unsigned arithmetic wraps by definition, so the overflow here is intended. Sixteen middle
    // bits of the state become a value from 0 to 1, both ends included.
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  // Each star uses four draws: two for its place, one for a radius of 0.35 to 1.1 and one for an
  // opacity of 0.35 to 0.95. Adding or removing a draw changes all the stars after it.
  for (int i = 0; i < 46; ++i) {
    const vec2 c(next() * w, next() * h);
    const float r = 0.35f + next() * 0.75f;
    const float a = 0.35f + next() * 0.6f;
    p.Fill([=](vec2 q) { return shape::Circle(q, c, r); }, vec4(1.0f, 1.0f, 1.0f, a), 0.8f);
  }
  Sprite sprite;
  sprite.name = kBackdropSprite;
  sprite.bitmap = std::make_shared<Bitmap>(p.ToBitmap());
  sprites.Add(std::move(sprite));
}

// Null without a UI system or a name, so the card can still be built and timed with no art.
std::shared_ptr<const Sprite> SpriteOf(const UiSystem* ui, const std::string& name) {
  return ui != nullptr && !name.empty() ? ui->GetSprite(name) : nullptr;
}

// Both anchors are the same point, so the size is fixed and does not follow the parent. The
// position is an offset from that point, with y upwards: anchor (0, 1) with (130, -110) lies 130
// right of and 110 below the top left corner.
RectTransform& Place(Node& node, vec2 anchor, vec2 position, vec2 size) {
  auto& rect = node.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

// Images let touches through unless the caller turns raycastTarget on, as the backdrop and the
// close button do.
Image& AddImage(Node& node, const UiSystem* ui, const std::string& sprite, vec4 color, bool sliced = false) {
  auto& image = node.AddComponent<Image>();
  image.SetSprite(SpriteOf(ui, sprite));
  image.color = color;
  image.raycastTarget = false;
  if (sliced) image.type = ImageType::Sliced;
  return image;
}

// An empty term leaves the node without a LocalizedText; the timer relies on this and adds its
// own.
Text& AddText(Node& node, float size, vec4 color, const std::string& term) {
  auto& text = node.AddComponent<Text>();
  text.fontSize = size;
  text.color = color;
  text.raycastTarget = false;
  if (!term.empty()) node.AddComponent<LocalizedText>().SetTerm(term);
  return text;
}

// Matching is set fully to height, so the vertical layout keeps its 1920 units and the width
// varies. A screen 2400 pixels high scales by 2400 / 1920 = 1.25.
Canvas& AddScreenCanvas(Node& root, int order) {
  root.AddComponent<RectTransform>();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = order;
  auto& scaler = root.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1080.0f, 1920.0f};
  scaler.matchWidthOrHeight = 1.0f;
  return canvas;
}

// Later children draw over earlier ones, so the order of creation matters: hero block, glow, then
// picture. Offsets are measured from the panel's centre.
void BuildPanel(Node& card, const UiSystem* ui, const LocalAdNetwork::Promotion& promotion) {
  Node& panel = card.CreateChild("Panel");
  Place(panel, {0.5f, 0.5f}, {0.0f, 70.0f}, {880.0f, 1160.0f});
  AddImage(panel, ui, "Panel", vec4(1.0f), true);

  // A soft block of the promotion's colour behind its picture.
  Node& hero = panel.CreateChild("Hero");
  Place(hero, {0.5f, 0.5f}, {0.0f, 250.0f}, {780.0f, 520.0f});
  AddImage(hero, ui, "RoundRect", vec4(promotion.accent.r, promotion.accent.g, promotion.accent.b, 0.22f), true);
  Node& glow = panel.CreateChild("Glow");
  Place(glow, {0.5f, 0.5f}, {0.0f, 250.0f}, {680.0f, 680.0f});
  AddImage(glow, ui, "Glow", vec4(promotion.accent.r, promotion.accent.g, promotion.accent.b, 0.7f));
  Node& picture = panel.CreateChild("Picture");
  Place(picture, {0.5f, 0.5f}, {0.0f, kPictureY}, {540.0f, 540.0f});
  AddImage(picture, ui, promotion.sprite, vec4(1.0f)).preserveAspect = true;

  Node& headline = panel.CreateChild("Headline");
  Place(headline, {0.5f, 0.5f}, {0.0f, -100.0f}, {800.0f, 110.0f});
  AddText(headline, 66.0f, kInk, promotion.headline).outlineColor = vec4(1.0f, 1.0f, 1.0f, 0.0f);
  Node& body = panel.CreateChild("Body");
  Place(body, {0.5f, 0.5f}, {0.0f, -225.0f}, {760.0f, 140.0f});
  AddText(body, 40.0f, kMuted, promotion.body);

  Node& action = panel.CreateChild("Action");
  Place(action, {0.5f, 0.5f}, {0.0f, -420.0f}, {520.0f, 140.0f});
  AddImage(action, ui, "ButtonGreen", vec4(1.0f), true);
  Node& label = action.CreateChild("Text");
  label.AddComponent<RectTransform>().Stretch({20.0f, 14.0f, 20.0f, 6.0f});
  AddText(label, 52.0f, vec4(1.0f), "ad_action").outlineColor = Rgb(0x1D5A2A, 0.8f);
}

}  // namespace

AdCard& AdCard::Build(Scene& scene, UiSystem* ui, const Setup& setup) {
  if (ui != nullptr) AddBackdropSprite(ui->GetSprites());
  Node& root = scene.CreateNode(kName);
  // Kept off while the tree is put together, so that no half-built card shows or runs; it goes on
  // once the setup is stored.
  root.SetActive(false);
  AddScreenCanvas(root, kSortingOrder);

  Node& backdrop = root.CreateChild("Backdrop");
  backdrop.AddComponent<RectTransform>().Stretch();
  // The one graphic that takes touches everywhere: nothing behind the card can be pressed.
  AddImage(backdrop, ui, kBackdropSprite, vec4(1.0f)).raycastTarget = true;

  Node& badge = root.CreateChild("Badge");
  Place(badge, {0.0f, 1.0f}, {130.0f, -110.0f}, {190.0f, 72.0f});
  AddImage(badge, ui, "RoundRect", Rgb(0xFFD95A), true);
  Node& badgeText = badge.CreateChild("Text");
  badgeText.AddComponent<RectTransform>().Stretch();
  AddText(badgeText, 36.0f, Rgb(0x5A3D00), setup.test ? "ad_badge_test" : "ad_badge");

  BuildPanel(root, ui, setup.promotion);

  Node& timer = root.CreateChild("Timer");
  Place(timer, {0.5f, 0.0f}, {0.0f, 235.0f}, {960.0f, 80.0f});
  AddText(timer, 46.0f, vec4(1.0f), "").shadowColor = vec4(0.0f, 0.0f, 0.0f, 0.5f);
  // SetTimer writes through this component and gives up without it, which would leave the timer
  // blank.
  timer.AddComponent<LocalizedText>();

  Node& progress = root.CreateChild("Progress");
  Place(progress, {0.5f, 0.0f}, {0.0f, 160.0f}, {kProgressWidth, kProgressHeight});
  AddImage(progress, ui, "RoundRect", vec4(1.0f, 1.0f, 1.0f, 0.16f), true);
  // A pill that grows from the left, so that its round ends keep their shape.
  Node& fill = progress.CreateChild("Fill");
  auto& fillRect = fill.AddComponent<RectTransform>();
  // Anchor and pivot are both at the middle of the left edge, so widening the bar moves its right
  // end alone.
  fillRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  fillRect.SetPivot({0.0f, 0.5f});
  // The smallest pill is as wide as it is high, 36 by 36; Refresh widens it from there.
  fillRect.SetSizeDelta({kProgressHeight, kProgressHeight});
  fillRect.SetAnchoredPosition({0.0f, 0.0f});
  AddImage(fill, ui, setup.kind == LocalAdNetwork::Kind::Rewarded ? "ProgressFill" : "ProgressFillYellow", vec4(1.0f),
           true);

  Node& close = root.CreateChild("Close");
  Place(close, {1.0f, 1.0f}, {-110.0f, -110.0f}, {120.0f, 120.0f});
  auto& closeImage = AddImage(close, ui, "Circle", vec4(1.0f, 1.0f, 1.0f, 0.22f));
  closeImage.raycastTarget = true;
  auto& button = close.AddComponent<Button>();
  Node& icon = close.CreateChild("Icon");
  Place(icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
  AddImage(icon, ui, "IconClose", vec4(1.0f));

  auto& card = root.AddComponent<AdCard>();
  card.setup_ = setup;
  // A negative length counts as 0, which Played treats as fully played.
  card.setup_.length = std::max(0.0f, setup.length);
  // The button's listener holds a Ref to the card, so a press that comes after the card is gone
  // does nothing.
  const Ref<AdCard> self(&card);
  button.onClick.AddListener([self] {
    AdCard* c = self.Get();
    if (c != nullptr && c->closable_ && c->onClose) c->onClose();
  });
  // A rewarded ad may be closed at once, giving up its reward.
  card.closable_ = setup.kind == LocalAdNetwork::Kind::Rewarded || card.setup_.length <= 0.0f;
  root.SetActive(true);
  // Sets the timer text, the bar and the close button before the first Advance, so the card never
  // appears with unset contents.
  card.Refresh();
  return card;
}

// Share of the ad played, from 0 to 1. The test for a zero length avoids dividing by it.
float AdCard::Played() const { return setup_.length > 0.0f ? std::min(1.0f, elapsed_ / setup_.length) : 1.0f; }

// Returns true exactly once, on the step that earns the reward. For a rewarded ad of 5 seconds,
// steps of 3, 2.5 and 1 return false, true and false. An ad of another kind always returns false
// and just becomes closable.
bool AdCard::Advance(float realSeconds) {
  // A negative step is ignored, so the countdown never runs backwards.
  elapsed_ += std::max(0.0f, realSeconds);
  bool earnedNow = false;
  // With length 0 this holds on the first call, even for a step of 0, so a rewarded card earns
  // then and not in Build.
  if (elapsed_ >= setup_.length) {
    if (setup_.kind == LocalAdNetwork::Kind::Rewarded && !earned_) {
      earned_ = true;
      earnedNow = true;
    }
    closable_ = true;
  }
  Refresh();
  return earnedNow;
}

void AdCard::SetTimer(const std::string& term, int seconds) {
  // Refresh comes here on every step, but the text changes about once a second; an unchanged term
  // and number stop here.
  if (term == shownTerm_ && seconds == shownSeconds_) return;
  shownTerm_ = term;
  shownSeconds_ = seconds;
  Node* timer = GetNode().FindChild("Timer");
  auto* text = timer != nullptr ? timer->GetComponent<LocalizedText>() : nullptr;
  if (text == nullptr) return;
  // A negative number marks a term without a countdown; 0 is still shown.
  if (seconds >= 0) {
    text->SetTerm(term, std::to_string(seconds));
  } else {
    text->SetTerm(term);
  }
}

void AdCard::Refresh() {
  const bool rewarded = setup_.kind == LocalAdNetwork::Kind::Rewarded;
  const float left = std::max(0.0f, setup_.length - elapsed_);
  // Rounds up, so 4.2 seconds left reads 5 and the count reaches 0 only at the end. The small
  // slack absorbs float error: 3.00005 reads 3 and not 4.
  const int seconds = static_cast<int>(std::ceil(left - 1e-4f));
  if (Node* timer = GetNode().FindChild("Timer")) {
    if (auto* text = timer->GetComponent<Text>()) text->color = earned_ ? Rgb(0xFFD95A) : vec4(1.0f);
  }
  // The kind is tested before closable_, because a rewarded card is closable from the start and
  // would otherwise show the thanks line during its countdown.
  if (rewarded) {
    if (earned_) {
      SetTimer("ad_reward_earned", -1);
    } else {
      SetTimer("ad_reward_in", seconds);
    }
  } else if (closable_) {
    SetTimer("ad_thanks", -1);
  } else {
    SetTimer("ad_close_in", seconds);
  }
  const float played = Played();
  if (Node* fill = GetNode().Find("Progress/Fill")) {
    // Hidden at 0, since even the shortest pill is 36 wide and would look like progress.
    fill->SetActive(played > 0.0f);
    if (auto* rect = fill->GetComponent<RectTransform>()) {
      // Grows from 36 to 760: half played gives 36 + 724 * 0.5 = 398.
      rect->SetSizeDelta({kProgressHeight + (kProgressWidth - kProgressHeight) * played, kProgressHeight});
    }
  }
  // The picture floats gently while the ad plays.
  if (Node* picture = GetNode().Find("Panel/Picture")) {
    // Swings 14 units either side of kPictureY, from 236 to 264, about once every 2.9 seconds. It
    // follows elapsed_, so it stops when Advance is no longer called.
    if (auto* rect = picture->GetComponent<RectTransform>())
      rect->SetAnchoredPosition({0.0f, kPictureY + 14.0f * std::sin(elapsed_ * 2.2f)});
  }
  // The close button shows only when it does something.
  if (Node* close = GetNode().FindChild("Close")) close->SetActive(closable_);
}

// The length is the clamped one, so a negative setup value appears as 0.
void AdCard::Dump(nlohmann::json& out) const {
  out["kind"] = KindName(setup_.kind);
  out["adUnit"] = setup_.adUnitId;
  out["test"] = setup_.test;
  out["length"] = setup_.length;
  out["elapsed"] = elapsed_;
  out["played"] = Played();
  out["earned"] = earned_;
  out["closable"] = closable_;
  out["promotion"] = setup_.promotionIndex;
  out["sprite"] = setup_.promotion.sprite;
}

// Returned switched off, so the caller decides when it shows. It has no AdCard and no timer, and
// its order is one below the card's, so a card covers it.
Node& BuildAdBanner(Scene& scene, UiSystem* ui, const LocalAdNetwork::Promotion& promotion, bool test) {
  Node& root = scene.CreateNode("AdBanner");
  root.SetActive(false);
  AddScreenCanvas(root, AdCard::kSortingOrder - 1);
  Node& strip = root.CreateChild("Strip");
  auto& rect = strip.AddComponent<RectTransform>();
  // Anchored to both bottom corners: a width delta of 0 then means the full width of the screen,
  // and the pivot at the bottom lets the 150 units rise from the edge.
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  rect.SetPivot({0.5f, 0.0f});
  rect.SetSizeDelta({0.0f, 150.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  // The strip takes touches itself, so a tap on the banner does not reach what lies behind it.
  AddImage(strip, ui, "White", Rgb(0x0F1737, 0.96f)).raycastTarget = true;

  Node& picture = strip.CreateChild("Picture");
  Place(picture, {0.0f, 0.5f}, {90.0f, 0.0f}, {120.0f, 120.0f});
  AddImage(picture, ui, promotion.sprite, vec4(1.0f)).preserveAspect = true;
  Node& headline = strip.CreateChild("Headline");
  Place(headline, {0.5f, 0.5f}, {40.0f, 0.0f}, {700.0f, 100.0f});
  AddText(headline, 44.0f, vec4(1.0f), promotion.headline).alignment = TextAnchor::MiddleLeft;
  Node& badge = strip.CreateChild("Badge");
  Place(badge, {1.0f, 0.5f}, {-90.0f, 0.0f}, {130.0f, 56.0f});
  AddImage(badge, ui, "RoundRect", Rgb(0xFFD95A), true);
  Node& badgeText = badge.CreateChild("Text");
  badgeText.AddComponent<RectTransform>().Stretch();
  AddText(badgeText, 30.0f, Rgb(0x5A3D00), test ? "ad_badge_test" : "ad_badge");
  return root;
}

}  // namespace dy
