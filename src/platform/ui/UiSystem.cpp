/*
 * Runs the UI's frame: lays out the canvases, collects what they hold into sorted layers, turns
 * pointer state into clicks and drags, and builds the triangles to draw. ProcessEvents and Render
 * both start with UpdateLayout and then ask Layers for the shared list, so hit tests and drawing
 * work from the same elements in the same order. Drawing walks that list forwards and hit testing
 * walks it backwards, which puts the top-most graphic first. Root canvases, placed rectangles and
 * layers are cached against version counters and redone when those move. The press and drag state
 * kept between calls links a release to the press that began it.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiRenderer.h"

namespace dy {

namespace {

// Climbs from the graphic's node towards the root and returns the nearest active handler, so
// touching a label inside a button reaches the button. A disabled handler is passed over and the
// climb goes on, which lets an enabled one further up take the event.
template <class T>
T* FindHandler(const Graphic* g) {
  if (g == nullptr) return nullptr;
  for (Node* n = &g->GetNode(); n != nullptr; n = n->GetParent()) {
    for (const auto& c : n->GetComponents()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (t != nullptr && t->IsActiveAndEnabled()) return t;
    }
  }
  return nullptr;
}

// Walks depth-first with its own stack. Children are pushed last to first so that the first is
// popped first, which gives tree order. The descent stops at a canvas, so nested canvases are not
// visited here; CollectNode meets them later. A disabled canvas on an active node is still
// visited, and callers check for that.
template <class F>
void ForEachRootCanvas(SceneManager& scenes, F&& visit) {
  std::vector<Node*> stack;
  for (Scene* scene : scenes.GetLoadedScenes()) {
    for (int i = scene->GetRootCount() - 1; i >= 0; --i) stack.push_back(scene->GetRoot(i));
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (!n->IsActiveInHierarchy()) continue;
      if (auto* c = n->GetComponent<Canvas>()) {
        visit(*c);
        continue;
      }
      for (int i = n->GetChildCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
    }
  }
}

// Refreshes a parent before its children, so each child is placed after the rectangle above it.
// The node passed in is not refreshed itself, and inactive branches are left as they were.
void RefreshRects(Node& node) {
  for (int i = 0; i < node.GetChildCount(); ++i) {
    Node* child = node.GetChild(i);
    if (!child->IsActiveInHierarchy()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) rt->Refresh();
    RefreshRects(*child);
  }
}

}  // namespace

UiSystem::UiSystem() : UiSystem(Options{}) {}

UiSystem::UiSystem(Options options) : options_(std::move(options)) {
  for (auto* b : {&white_, &emptyAtlas_}) {
    auto& px = b->MutablePixels();
    for (size_t i = 0; i < px.size(); ++i) px[i] = (b == &white_ || i % 4 != 3) ? 255 : 0;
  }
  font_ = Font::Load(options_.fontPath);
  // From 512 pixels up to 2048 as the texts need: a screen of Latin text fits the smallest.
  if (font_) atlas_ = std::make_unique<GlyphAtlas>(*font_, 2048, 512);
}

// Defined here because Font and UiRenderer are only declared in the header, and their unique_ptr
// members need the full types to be destroyed.
UiSystem::~UiSystem() { ReleaseGraphics(); }

// Not final: the next Render makes a new renderer.
void UiSystem::ReleaseGraphics() { renderer_.reset(); }

const AtlasGlyph* UiSystem::GetGlyph(char32_t codepoint, int pixelSize) {
  if (!atlas_) return nullptr;
  if (const AtlasGlyph* g = atlas_->Get(codepoint, pixelSize)) return g;
  // Full: start over; whatever was built this frame with the old places is built again.
  atlas_->Reset();
  // Tells BuildMeshes that triangles made earlier in this pass may point at places the reset gave
  // up.
  atlasOverflow_ = true;
  return atlas_->Get(codepoint, pixelSize);
}

const Bitmap& UiSystem::GetGlyphBitmap() const { return atlas_ ? atlas_->GetBitmap() : emptyAtlas_; }

// Combines from the nearest group outwards: enabled groups with alpha 0.5 and 0.8 scale the result
// by 0.4, and one false flag is enough to turn interactable or blocksRaycasts off. If the nearer
// group ignores its parents, only its 0.5 counts. A disabled group is skipped before that test, so
// it can't cut off the groups above it.
GroupState UiElement::Group() const {
  GroupState s;
  for (const CanvasGroup* g : groups) {
    if (!g->IsEnabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    if (g->ignoreParentGroups) break;
  }
  return s;
}

// The returned reference is to the cached list, which a later call refills once the tree version
// or the scene manager differs.
const std::vector<Canvas*>& UiSystem::RootCanvases(SceneManager& scenes) {
  const unsigned tree = Node::WatchedTreeVersion();
  if (rootsOf_ == &scenes && rootsAt_ == tree) return roots_;
  roots_.clear();
  ForEachRootCanvas(scenes, [this](Canvas& canvas) { roots_.push_back(&canvas); });
  rootsOf_ = &scenes;
  rootsAt_ = tree;
  return roots_;
}

void UiSystem::UpdateLayout(SceneManager& scenes, glm::ivec2 screenSize) {
  const glm::vec2 screen(screenSize);
  // A copy, because the loop may add components to the nodes; the list is asked for again before
  // the rectangles are refreshed.
  const std::vector<Canvas*> roots = RootCanvases(scenes);
  for (Canvas* canvas : roots) {
    Node& node = canvas->GetNode();
    auto* rt = node.GetComponent<RectTransform>();
    if (rt == nullptr) rt = &node.AddComponent<RectTransform>();
    if (canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
      const auto* scaler = node.GetComponent<CanvasScaler>();
      const float scale = scaler && scaler->IsEnabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
      canvas->scaleFactor_ = scale;
      // Written only when they change, so a still screen leaves every UI transform clean.
      if (rt->GetPivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
      // The size is in canvas units and the node's scale brings it back to pixels: a 1920x1080
      // screen at scale 2 gives a 960x540 rectangle. With the pivot in the middle and the node at
      // (960, 540), it covers the screen from (0, 0), so one world unit is one pixel. Hit tests
      // and scissors for screen canvases rely on this.
      if (rt->GetSizeDelta() != screen / scale) rt->SetSizeDelta(screen / scale);
      const glm::vec3 centre(screen * 0.5f, 0.0f);
      if (node.GetPosition() != centre) node.SetPosition(centre);
      if (node.GetRotation() != glm::quat(1, 0, 0, 0)) node.SetRotation(glm::quat(1, 0, 0, 0));
      const glm::vec3 parentScale = node.GetParent() ? node.GetParent()->GetLossyScale() : glm::vec3(1.0f);
      // Dividing by the parent's scale cancels it: for a scale of 1.5 under a parent scaled by 2,
      // the local scale is 0.75.
      const glm::vec3 localScale = glm::vec3(scale) / parentScale;
      if (node.GetLocalScale() != localScale) node.SetLocalScale(localScale);
    } else {
      canvas->scaleFactor_ = 1.0f;
    }
  }
  // The rectangles' places follow from the rectangles and the tree alone: with neither changed
  // since the last pass there is nothing to place.
  if (laidOutOf_ == &scenes && laidOutTree_ == Node::WatchedTreeVersion() &&
      laidOutRects_ == RectTransform::RectVersion() && laidOutScreen_ == screenSize) {
    return;
  }
  for (Canvas* canvas : RootCanvases(scenes)) RefreshRects(canvas->GetNode());
  // The versions are read after the pass, so changes made by the layout itself don't make the next
  // call lay out again.
  laidOutOf_ = &scenes;
  laidOutTree_ = Node::WatchedTreeVersion();
  laidOutRects_ = RectTransform::RectVersion();
  laidOutScreen_ = screenSize;
}

// The canvas's own camera is used only while it is active and enabled; otherwise the main camera
// stands in. Callers test the result for null.
Camera* UiSystem::CameraFor(SceneManager& scenes, const Canvas& root) const {
  if (Node* n = root.worldCamera.Get()) {
    if (auto* cam = n->GetComponent<Camera>(); cam != nullptr && cam->IsActiveAndEnabled()) return cam;
  }
  return Camera::FindMain(scenes);
}

// Adds a node's graphics before those of its children, so children are drawn over their parent.
// The groups and masks lists serve as stacks shared by the whole recursion: what a node pushes it
// pops before returning, and the early returns come before any push.
void UiSystem::CollectNode(Node& node, UiLayer& layer, std::vector<UiLayer>& out,
                           std::vector<const CanvasGroup*>& groups, std::vector<const RectTransform*>& masks,
                           int& discovery) {
  // The comparison with the layer's own canvas lets the walk enter a canvas's node without
  // treating it as nested again. The recursive call for a sub-canvas below depends on it, or it
  // would never end.
  if (auto* c = node.GetComponent<Canvas>(); c != nullptr && c != layer.canvas) {
    // Recorded even for a disabled canvas, and before the sorting flag is acted on, so that
    // LayersStale notices when a nested canvas starts or stops overriding its order.
    sortings_.push_back({c, c->sortingOrder, c->overrideSorting, c->renderMode});
    if (!c->IsEnabled()) return;
    if (c->overrideSorting) {
      UiLayer sub;
      sub.canvas = c;
      // Root and world come from the enclosing layer, so the sub-canvas is seen through the same
      // camera. It also keeps the groups and masks gathered so far: only its drawing order is its
      // own.
      sub.root = layer.root;
      sub.world = layer.world;
      sub.order = c->sortingOrder;
      sub.sequence = ++discovery;
      CollectNode(node, sub, out, groups, masks, discovery);
      out.push_back(std::move(sub));
      return;
    }
  }
  const auto* group = node.GetComponent<CanvasGroup>();
  if (group != nullptr) groups.push_back(group);
  for (const auto& comp : node.GetComponents()) {
    if (auto* g = dynamic_cast<Graphic*>(comp.get()); g != nullptr && g->IsActiveAndEnabled()) {
      // The stack runs from outermost to nearest, while Group() needs the nearest first, hence the
      // reversed copy: [A, B] becomes [B, A].
      layer.elements.push_back({g, {groups.rbegin(), groups.rend()}, masks});
    }
    if (auto* s = dynamic_cast<Selectable*>(comp.get()); s != nullptr && s->IsActiveAndEnabled())
      seenSelectables_.push_back(s);
    if (auto* s = dynamic_cast<ScrollRect*>(comp.get()); s != nullptr && s->IsActiveAndEnabled())
      seenScrolls_.push_back(s);
  }
  const auto* mask = node.GetComponent<RectMask>();
  const auto* rt = node.GetComponent<RectTransform>();
  const bool clips = mask != nullptr && mask->IsEnabled() && rt != nullptr;
  // Pushed after this node's own graphics were stored, so a mask clips its descendants but not the
  // graphic on its own node.
  if (clips) masks.push_back(rt);
  for (int i = 0; i < node.GetChildCount(); ++i) {
    Node* child = node.GetChild(i);
    if (child->IsActiveInHierarchy()) CollectNode(*child, layer, out, groups, masks, discovery);
  }
  if (clips) masks.pop_back();
  if (group != nullptr) groups.pop_back();
}

bool UiSystem::LayersStale(const SceneManager& scenes) const {
  // Tested first because sortings_ holds plain canvas pointers, which are followed only while the
  // tree is unchanged since they were collected.
  if (layersOf_ != &scenes || layersAt_ != Node::WatchedTreeVersion()) return true;
  // Sorting is plain data on the canvases: compared, not versioned.
  return std::any_of(sortings_.begin(), sortings_.end(), [](const Sorting& s) {
    return s.canvas->sortingOrder != s.order || s.canvas->overrideSorting != s.overrides ||
           s.canvas->renderMode != s.mode;
  });
}

std::vector<UiLayer>& UiSystem::Layers(SceneManager& scenes) {
  if (LayersStale(scenes)) {
    layers_.clear();
    sortings_.clear();
    seenSelectables_.clear();
    seenScrolls_.clear();
    int discovery = 0;
    for (Canvas* canvas : RootCanvases(scenes)) {
      sortings_.push_back({canvas, canvas->sortingOrder, canvas->overrideSorting, canvas->renderMode});
      if (!canvas->IsEnabled()) continue;
      UiLayer layer;
      layer.canvas = canvas;
      layer.root = canvas;
      layer.world = canvas->renderMode == CanvasRenderMode::WorldSpace;
      layer.order = canvas->sortingOrder;
      // Numbered on discovery, before the descent: a root canvas takes 1, a sub-canvas inside it 2
      // and the next root 3.
      layer.sequence = ++discovery;
      // Groups above the canvas count too, nearest last on the stack.
      std::vector<const CanvasGroup*> groups;
      // The walk goes upwards, so each group is put in front of those found before: parent P, then
      // grandparent G, gives [G, P]. CollectNode goes on pushing at the back.
      for (const Node* n = canvas->GetNode().GetParent(); n != nullptr; n = n->GetParent()) {
        if (const auto* g = n->GetComponent<CanvasGroup>()) groups.insert(groups.begin(), g);
      }
      std::vector<const RectTransform*> masks;
      CollectNode(canvas->GetNode(), layer, layers_, groups, masks, discovery);
      layers_.push_back(std::move(layer));
    }
    // World panels are drawn under the screen canvases; within each kind by order, then tree order.
    std::sort(layers_.begin(), layers_.end(), [](const UiLayer& a, const UiLayer& b) {
      // Kind outweighs order: a world layer of order 10 still comes before a screen layer of order
      // 0.
      if (a.world != b.world) return a.world;
      if (a.order != b.order) return a.order < b.order;
      // Sequence numbers are unique, so no two layers compare equal and the result does not depend
      // on how std::sort treats ties.
      return a.sequence < b.sequence;
    });
    layersOf_ = &scenes;
    layersAt_ = Node::WatchedTreeVersion();
  }
  // Cameras come and go with the 3-D scene, which the UI's versions do not follow.
  for (UiLayer& layer : layers_) layer.camera = layer.world ? CameraFor(scenes, *layer.root) : nullptr;
  return layers_;
}

std::vector<UiLayer> UiSystem::CollectLayers(SceneManager& scenes, glm::ivec2 /*screenSize*/) {
  std::vector<UiLayer> out;
  for (const UiLayer& layer : Layers(scenes)) {
    // A world panel that no camera sees is neither drawn nor touched.
    if (!layer.world || layer.camera != nullptr) out.push_back(layer);
  }
  return out;
}

bool UiSystem::RayFor(const UiLayer& layer, glm::vec2 point, glm::ivec2 screen, Ray3& ray) const {
  if (!layer.world) {
    // Screen canvases are laid out in pixels, so the pointer position is already a world position.
    // The ray starts high above the z = 0 plane and looks straight down on it.
    ray = {{point.x, point.y, 1.0e5f}, {0.0f, 0.0f, -1.0f}};
    return true;
  }
  if (layer.camera == nullptr) return false;
  const Ray r = layer.camera->ScreenPointToRay(point, glm::vec2(screen));
  ray = {r.origin, r.direction};
  return true;
}

// Takes the node's origin and its x and y axes from the matrix columns, meets the ray with the
// plane they span, then writes the hit point as a mix of the two axes. Solving the 2x2 system
// handles scaled and skewed axes alike. With axes (2, 0, 0) and (0, 2, 0) and a hit 6 right and 4
// up of the origin, det is 16 and local becomes (3, 2).
bool UiSystem::IntersectLocal(const Node& node, const Ray3& ray, glm::vec2& local) {
  const glm::mat4& m = node.GetLocalToWorld();
  const glm::vec3 o(m[3]);
  const glm::vec3 e1(m[0]);
  const glm::vec3 e2(m[1]);
  const glm::vec3 n = glm::cross(e1, e2);
  const float denom = glm::dot(ray.direction, n);
  // Near zero when the ray runs along the plane, or when a zero scale has flattened an axis and
  // left no normal.
  if (std::abs(denom) < 1e-12f) return false;
  const float t = glm::dot(o - ray.origin, n) / denom;
  if (t < 0.0f) return false;
  const glm::vec3 d = ray.origin + ray.direction * t - o;
  const float a11 = glm::dot(e1, e1), a12 = glm::dot(e1, e2), a22 = glm::dot(e2, e2);
  const float det = a11 * a22 - a12 * a12;
  if (std::abs(det) < 1e-12f) return false;
  const float b1 = glm::dot(d, e1), b2 = glm::dot(d, e2);
  local = {(b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det};
  // NaN passes the comparisons above, since each of them is false for it, so it is caught here.
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool UiSystem::HitRect(const RectTransform& rt, const Ray3& ray) {
  glm::vec2 local;
  return IntersectLocal(rt.GetNode(), ray, local) && rt.GetRect().Contains(local);
}

std::vector<Graphic*> UiSystem::Raycast(const std::vector<UiLayer>& layers, glm::vec2 point, glm::ivec2 screen) const {
  std::vector<Graphic*> hits;
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    Ray3 ray;
    if (!RayFor(*layer, point, screen, ray)) continue;
    // Backwards through the drawing order, so later elements, which cover earlier ones, are
    // reported first.
    for (auto e = layer->elements.rbegin(); e != layer->elements.rend(); ++e) {
      if (!e->graphic->raycastTarget || !e->Group().blocksRaycasts) continue;
      const RectTransform* rt = e->graphic->GetRectTransform();
      if (rt == nullptr || !HitRect(*rt, ray)) continue;
      // A point must lie inside each mask's own rectangle, tested in that mask's plane. A rotated
      // mask is therefore followed exactly here, while ScissorOf uses its bounding box.
      const bool inside =
          std::all_of(e->masks.begin(), e->masks.end(), [&](const RectTransform* m) { return HitRect(*m, ray); });
      if (inside) hits.push_back(e->graphic);
    }
  }
  return hits;
}

std::vector<Graphic*> UiSystem::RaycastAll(SceneManager& scenes, glm::vec2 screenPoint, glm::ivec2 screenSize) {
  UpdateLayout(scenes, screenSize);
  return Raycast(Layers(scenes), screenPoint, screenSize);
}

bool UiSystem::IsPointerOverUi(SceneManager& scenes, glm::vec2 screenPoint, glm::ivec2 screenSize) {
  return !RaycastAll(scenes, screenPoint, screenSize).empty();
}

bool UiSystem::ScreenToLocal(SceneManager& scenes, const Node& node, glm::vec2 screenPoint, glm::ivec2 screenSize,
                             glm::vec2& local) {
  Canvas* canvas = node.GetComponentInParent<Canvas>();
  if (canvas == nullptr) return false;
  // A temporary layer with just the fields RayFor reads: world and camera.
  UiLayer layer;
  layer.world = canvas->GetRootCanvas().renderMode == CanvasRenderMode::WorldSpace;
  if (layer.world) layer.camera = CameraFor(scenes, canvas->GetRootCanvas());
  Ray3 ray;
  return RayFor(layer, screenPoint, screenSize, ray) && IntersectLocal(node, ray, local);
}

// A button looks pressed only while the pointer is held over it and the press can still become a
// click: sliding off lifts it, sliding back presses it again. It reads the state saved by the last
// pointer activity, so Render can call it without a pointer.
void UiSystem::RefreshLooks() {
  Selectable* pressed = press_.Get();
  Selectable* under = lookUnder_.Get();
  for (Selectable* s : seenSelectables_) {
    s->SetPressed(s == pressed && lookHeld_ && eligibleForClick_ && s == under);
    s->RefreshLook();
  }
}

// Handles press, then drag, then release, so a tap that goes down and up within one call still
// clicks.
void UiSystem::ProcessEvents(SceneManager& scenes, const PointerState& pointer, glm::ivec2 screenSize,
                             float unscaledDeltaTime) {
  UpdateLayout(scenes, screenSize);
  const std::vector<UiLayer>& layers = Layers(scenes);
  // Without pointer activity nothing can be pressed, dragged or clicked: no hit test.
  const bool pointerActive = pointer.pressed || pointer.released || pointer.held || pointer.delta != glm::vec2(0.0f);
  Graphic* top = nullptr;
  if (pointerActive) {
    const std::vector<Graphic*> hits = Raycast(layers, pointer.position, screenSize);
    top = hits.empty() ? nullptr : hits.front();
    pointerOverUi_ = top != nullptr;
  }
  Selectable* under = FindHandler<Selectable>(top);

  releaseTaken_ = false;
  if (pointer.pressed) {
    pressOverUi_ = top != nullptr;
    press_ = under;
    eligibleForClick_ = under != nullptr;
    // A press on a button inside a scroll list sets both press_ and drag_; how far the pointer
    // then moves decides between click and drag.
    drag_ = FindHandler<ScrollRect>(top);
    dragging_ = false;
    pressPosition_ = pointer.position;
  }
  if (ScrollRect* scroll = drag_.Get(); scroll != nullptr && (pointer.held || pointer.released)) {
    glm::vec2 local;
    const Node& viewport = scroll->GetViewport() ? scroll->GetViewport()->GetNode() : scroll->GetNode();
    // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag, while (6, 7)
    // does not. The drag begins from the present point, not from where the press landed.
    if (!dragging_ && glm::length(pointer.position - pressPosition_) >= options_.dragThreshold &&
        ScreenToLocal(scenes, viewport, pointer.position, screenSize, local)) {
      dragging_ = true;
      scroll->BeginDrag(local);
      // A press that turns into a drag of something else clicks nothing.
      if (press_.Get() != nullptr) eligibleForClick_ = false;
    } else if (dragging_ && ScreenToLocal(scenes, viewport, pointer.position, screenSize, local)) {
      scroll->Drag(local);
    }
  }
  if (pointer.released) {
    // Decided before the click runs: a click that hides its own button still took the release.
    releaseTaken_ = pressOverUi_ || top != nullptr;
    pressOverUi_ = false;
    Selectable* pressed = press_.Get();
    // The release must find the same Selectable that took the press, and no drag may have begun in
    // between.
    const bool click = eligibleForClick_ && pressed != nullptr && pressed == under;
    if (ScrollRect* scroll = drag_.Get(); scroll != nullptr && dragging_) scroll->EndDrag();
    // The press state is cleared before OnClick, so code run by the click sees no press or drag in
    // progress.
    press_ = nullptr;
    drag_ = nullptr;
    dragging_ = false;
    eligibleForClick_ = false;
    if (click) pressed->OnClick();
  }
  if (!pointer.held && !pointer.released && !pointer.pressed && press_.Get() != nullptr) {
    // The pointer went up without our seeing it (focus lost): forget the press.
    press_ = nullptr;
    eligibleForClick_ = false;
    pressOverUi_ = false;
  }
  // Runs on idle frames too, as it is driven by time and not by the pointer.
  for (ScrollRect* s : seenScrolls_) s->Tick(unscaledDeltaTime);
  if (pointerActive) {
    lookUnder_ = under;
    lookHeld_ = pointer.held;
    RefreshLooks();
  }
}

// On a screen canvas a world unit is a pixel, so the vertical scale is the answer. On a world
// canvas two points one local unit apart are projected and measured: (100, 200) and (100, 250)
// give 50. It falls back to 1 without a camera or when either depth is not positive.
float UiSystem::PixelsPerUnit(const UiLayer& layer, const Node& node, glm::ivec2 screen) const {
  if (!layer.world) return std::abs(node.GetLossyScale().y);
  if (layer.camera == nullptr) return 1.0f;
  const glm::vec3 a = layer.camera->WorldToScreenPoint(node.TransformPoint({0, 0, 0}), glm::vec2(screen));
  const glm::vec3 b = layer.camera->WorldToScreenPoint(node.TransformPoint({0, 1, 0}), glm::vec2(screen));
  if (a.z <= 0.0f || b.z <= 0.0f) return 1.0f;
  return glm::length(glm::vec2(b - a));
}

// Starts from the whole screen and narrows it by each mask's bounding box, then rounds outwards so
// that partly covered pixels stay. Masks spanning x 10.4 to 50.2 and 20 to 80 leave 20 to 50.2,
// which becomes x 20 and width 31. Masks that don't overlap give a width or height of 0, not a
// negative one.
glm::ivec4 UiSystem::ScissorOf(const UiLayer& layer, const std::vector<const RectTransform*>& masks,
                               glm::ivec2 screen) const {
  glm::vec2 lo(0.0f), hi(screen);
  for (const RectTransform* m : masks) {
    glm::vec2 mlo(1e30f), mhi(-1e30f);
    for (const glm::vec3& w : m->GetWorldCorners()) {
      glm::vec2 p(w);
      if (layer.world && layer.camera != nullptr) p = glm::vec2(layer.camera->WorldToScreenPoint(w, glm::vec2(screen)));
      mlo = glm::min(mlo, p);
      mhi = glm::max(mhi, p);
    }
    lo = glm::max(lo, mlo);
    hi = glm::min(hi, mhi);
  }
  const glm::ivec2 a(glm::floor(lo));
  const glm::ivec2 b(glm::ceil(hi));
  return {a.x, a.y, std::max(0, b.x - a.x), std::max(0, b.y - a.y)};
}

namespace {

// Compares world corners directly with pixels, which holds only for screen canvases, so the caller
// leaves world layers out. With the scissor starting at x 100, a right edge at 91 is dropped and
// one at 92 is kept. A graphic without a rectangle is kept.
bool OutsideScissor(const Graphic& g, glm::ivec4 scissor) {
  const RectTransform* rt = g.GetRectTransform();
  if (rt == nullptr) return false;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& c : rt->GetWorldCorners()) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  // Text may reach a little past its rectangle (outlines, tall glyphs): keep a margin.
  const float margin = 8.0f;
  return hi.x < static_cast<float>(scissor.x) - margin || hi.y < static_cast<float>(scissor.y) - margin ||
         lo.x > static_cast<float>(scissor.x + scissor.z) + margin ||
         lo.y > static_cast<float>(scissor.y + scissor.w) + margin;
}

}  // namespace

const std::vector<UiMesh>& UiSystem::BuildMeshes(const std::vector<UiLayer>& layers, glm::ivec2 screenSize) {
  std::vector<UiMesh>& meshes = meshes_;
  // The second pass runs only if the atlas was reset during the first. There are no more than two,
  // so text that overflows the atlas again cannot loop forever.
  for (int attempt = 0; attempt < 2; ++attempt) {
    atlasOverflow_ = false;
    meshes.resize(layers.size());
    for (UiMesh& mesh : meshes) mesh.Clear();
    for (size_t i = 0; i < layers.size(); ++i) {
      // Its mesh stays empty but keeps its slot, since meshes and layers are matched by index.
      if (layers[i].world && layers[i].camera == nullptr) continue;
      for (const UiElement& e : layers[i].elements) {
        DrawContext ctx;
        ctx.ui = this;
        ctx.mesh = &meshes[i];
        ctx.alpha = e.Group().alpha;
        ctx.pixelsPerUnit = PixelsPerUnit(layers[i], e.graphic->GetNode(), screenSize);
        ctx.clipped = !e.masks.empty();
        if (ctx.clipped) {
          ctx.scissor = ScissorOf(layers[i], e.masks, screenSize);
          if (!layers[i].world && OutsideScissor(*e.graphic, ctx.scissor)) continue;  // scrolled out of view
        }
        e.graphic->Populate(ctx);
      }
    }
    if (!atlasOverflow_) break;
  }
  return meshes;
}

void UiSystem::Render(SceneManager& scenes, glm::ivec2 screenSize) {
  if (screenSize.x <= 0 || screenSize.y <= 0) return;
  UpdateLayout(scenes, screenSize);
  const std::vector<UiLayer>& layers = Layers(scenes);
  // Looks are only seen here: kept up with what the game changed (a button locked) once a frame.
  RefreshLooks();
  const std::vector<UiMesh>& meshes = BuildMeshes(layers, screenSize);
  // Made at the first draw, so layout, events and BuildMeshes can run without a GL context.
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  renderer_->Draw(layers, meshes, screenSize);
}

}  // namespace dy
