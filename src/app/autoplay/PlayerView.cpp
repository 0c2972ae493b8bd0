/*
 * Takes a snapshot of what the screen shows and answers questions about it by node path. Look
 * walks the UI layers first and filters their graphics into elements_, then projects scene nodes
 * through the main camera into objects_ and marked_. The path queries read only that stored
 * snapshot, while Reachable and ReachesWorld ask the live UI system, so their answers can differ
 * from a view taken earlier. Nodes are held by raw pointer, so a view must not be used once the
 * nodes it saw are destroyed.
 */
#include "app/autoplay/PlayerView.h"

#include <algorithm>
#include <array>

#include "platform/app/App.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dy {
namespace {

// Fainter than this, or smaller than this many pixels across, a player does not see it.
constexpr float kFaintest = 0.05f;
constexpr float kSmallest = 2.0f;

// What the drift field's objects look like, by their tags.
constexpr std::array<std::string_view, 4> kDriftKinds = {"Meteorite", "Wreckage", "MaterialTank", "MeteoriteStack"};

// The element's corners in screen pixels; false when a world canvas's element is behind the camera.
bool ScreenRect(const UiLayer& layer, const RectTransform& rect, glm::vec2 screen, glm::vec2& lo, glm::vec2& hi) {
  const auto corners = rect.GetWorldCorners();
  // The box starts inside out, so the first corner sets both ends and later corners only widen it.
  lo = glm::vec2(1e9f);
  hi = glm::vec2(-1e9f);
  for (const glm::vec3& corner : corners) {
    glm::vec2 p(corner);
    if (layer.world) {
      if (layer.camera == nullptr) return false;
      const glm::vec3 s = layer.camera->WorldToScreenPoint(corner, screen);
      // One corner behind the camera rejects the whole element, since its projection would give a
      // meaningless box. By then lo and hi may hold a partial result, so callers use them only
      // after true.
      if (s.z <= 0.0f) return false;
      p = glm::vec2(s);
    }
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return true;
}

bool Inside(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
  return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

bool OnScreen(glm::vec2 p, glm::vec2 screen) { return Inside(p, glm::vec2(0.0f), screen); }

}  // namespace

bool PathEndsWith(std::string_view path, std::string_view suffix) {
  // This test comes first because the subtraction below would wrap round for a suffix longer than
  // the path.
  if (suffix.size() > path.size()) return false;
  if (path.substr(path.size() - suffix.size()) != suffix) return false;
  // The character before the suffix decides. For "A/B/Close" and "Close" it is index 9 - 5 - 1 =
  // 3, a '/', so they match; for "lose" it is index 4, the 'C', so they don't.
  return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

PlayerView PlayerView::Look(App& app) {
  PlayerView view;
  view.screen_ = glm::vec2(app.screenSize);
  if (app.ui) {
    // Clear buttons wait here because the things they hold may come later in the walk; they can be
    // judged only once elements_ is filled.
    std::vector<SeenElement> clearButtons;
    // Placed for this screen (a no-op when nothing moved since the last frame's layout).
    app.ui->UpdateLayout(app.scenes, app.screenSize);
    for (const UiLayer& layer : app.ui->CollectLayers(app.scenes, app.screenSize)) {
      for (const UiElement& e : layer.elements) {
        const GroupState group = e.Group();
        // A clear button over a picture (a bubble, a slot) is seen where what it holds is.
        const bool clear = e.graphic->GetTintedColor().a < kFaintest;
        // A faded group hides even a button, but a graphic that is clear by its own colour is kept
        // as a candidate if its node is a Selectable.
        if (group.alpha < kFaintest || (clear && e.graphic->GetNode().GetComponent<Selectable>() == nullptr)) continue;
        const RectTransform* rect = e.graphic->GetRectTransform();
        if (rect == nullptr) continue;
        SeenElement seen;
        if (!ScreenRect(layer, *rect, view.screen_, seen.min, seen.max)) continue;
        const glm::vec2 size = seen.max - seen.min;
        if (size.x < kSmallest || size.y < kSmallest) continue;
        const glm::vec2 centre = seen.Centre();
        // The centre decides: an element hanging over the edge counts as long as its middle is on
        // the screen, which is also the point Reachable tests.
        if (!OnScreen(centre, view.screen_)) continue;
        // A row scrolled out of its list is clipped away.
        bool clipped = false;
        for (const RectTransform* mask : e.masks) {
          glm::vec2 lo, hi;
          // A mask that can't be projected clips nothing. Otherwise the centre has to lie inside
          // every mask of the element.
          if (ScreenRect(layer, *mask, view.screen_, lo, hi) && !Inside(centre, lo, hi)) clipped = true;
        }
        if (clipped) continue;
        Node& node = e.graphic->GetNode();
        seen.node = &node;
        seen.path = node.GetPath();
        if (const auto* text = node.GetComponent<Text>()) seen.text = text->GetText();
        if (const auto* button = node.GetComponent<Selectable>())
          seen.pressable = button->IsEnabled() && button->IsInteractable();
        (clear ? clearButtons : view.elements_).push_back(std::move(seen));
      }
    }
    // A clear button is kept only if an element already in the list sits below it in the node
    // tree. Kept buttons go to the end, after the drawn elements, so Find returns a drawn match
    // before a clear one.
    for (SeenElement& button : clearButtons) {
      const bool holdsSeen = std::any_of(view.elements_.begin(), view.elements_.end(), [&](const SeenElement& e) {
        return e.node != button.node && e.node->IsChildOf(*button.node);
      });
      if (holdsSeen) view.elements_.push_back(std::move(button));
    }
  }
  const Camera* camera = Camera::FindMain(app.scenes);
  // Without a main camera the UI part of the view still stands; only the object lists stay empty.
  if (camera == nullptr) return view;
  // Writes the position even when it returns false, so `at` counts only after true. The depth test
  // is needed because a point behind the camera can still project to coordinates within the
  // screen.
  auto project = [&](const Node& node, glm::vec2& at) {
    const glm::vec3 p = camera->WorldToScreenPoint(node.GetPosition(), view.screen_);
    at = glm::vec2(p);
    return p.z > 0.0f && OnScreen(at, view.screen_);
  };
  for (Scene* scene : app.scenes.GetLoadedScenes()) {
    scene->ForEachNode([&](Node& node) {
      if (!node.IsActiveInHierarchy()) return;
      const std::string& tag = node.GetTag();
      SeenObject seen;
      if (std::find(kDriftKinds.begin(), kDriftKinds.end(), tag) != kDriftKinds.end()) {
        seen.node = &node;
        seen.kind = tag;
        if (project(node, seen.at)) view.objects_.push_back(seen);
      } else if (node.GetName() == "BuildTip" && node.GetParent() != nullptr && node.GetParent()->GetParent()) {
        // The marker floats over its building: the building is what a player taps.
        Node* building = node.GetParent()->GetParent();
        seen.node = building;
        seen.kind = building->GetName();
        // The building's own position is projected, not the marker's, so a building whose origin
        // is off the screen is left out even if its marker shows.
        if (project(*building, seen.at)) view.marked_.push_back(seen);
      }
    });
  }
  return view;
}

// The result points into this view's own list and must not outlive it.
const SeenElement* PlayerView::Find(std::string_view suffix) const {
  for (const SeenElement& e : elements_) {
    if (PathEndsWith(e.path, suffix)) return &e;
  }
  return nullptr;
}

std::vector<const SeenElement*> PlayerView::FindAll(std::string_view suffix) const {
  std::vector<const SeenElement*> out;
  for (const SeenElement& e : elements_) {
    if (PathEndsWith(e.path, suffix)) out.push_back(&e);
  }
  return out;
}

std::vector<const SeenElement*> PlayerView::Containing(std::string_view part) const {
  std::vector<const SeenElement*> out;
  // Slashes round both strings let a name match at either end of the path too: "B" is found in
  // "A/B" as "/B/" within "/A/B/", but not in "A/Bar".
  const std::string inner = "/" + std::string(part) + "/";
  for (const SeenElement& e : elements_) {
    const std::string padded = "/" + e.path + "/";
    if (padded.find(inner) != std::string::npos) out.push_back(&e);
  }
  return out;
}

std::string PlayerView::TextOf(std::string_view suffix) const {
  for (const SeenElement& e : elements_) {
    // Matching elements without text are passed over, so a background that shares the suffix
    // doesn't hide the label.
    if (!e.text.empty() && PathEndsWith(e.path, suffix)) return e.text;
  }
  return {};
}

bool PlayerView::Reachable(App& app, const SeenElement& element) const {
  // Needs app.ui to be set, which holds for an element that Look found with the same app.
  const std::vector<Graphic*> hits = app.ui->RaycastAll(app.scenes, element.Centre(), app.screenSize);
  if (hits.empty()) return false;
  const Node& top = hits.front()->GetNode();
  // A hit on a descendant counts as well, such as a label drawn on top of its button.
  return &top == element.node || top.IsChildOf(*element.node);
}

bool PlayerView::ReachesWorld(App& app, glm::vec2 at) const {
  // With no UI at all, nothing can take the press before the world does.
  return !app.ui || !app.ui->IsPointerOverUi(app.scenes, at, app.screenSize);
}

}  // namespace dy
