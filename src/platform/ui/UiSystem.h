#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Node.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiMesh.h"

namespace dy {

class SceneManager;
class Camera;
class Font;
class UiRenderer;

// The pointer as the UI sees it this frame. Positions are pixels from the bottom-left.
struct PointerState {
  glm::vec2 position{0.0f};
  bool pressed = false;   // the primary button (or finger) went down this frame
  bool released = false;  // it went up this frame
  bool held = false;      // it is down now
  glm::vec2 delta{0.0f};  // movement since the last frame
};

// One drawn and touchable element as the frame sees it.
struct UiElement {
  Graphic* graphic = nullptr;
  std::vector<const CanvasGroup*> groups;   // every canvas group from its node up, nearest first
  std::vector<const RectTransform*> masks;  // every clipping rectangle above it
  // What the groups say now (their values may change while the tree stands still).
  GroupState Group() const;
};

// A canvas (or a sub-canvas with its own order) with its elements in drawing order.
struct UiLayer {
  Canvas* canvas = nullptr;
  Canvas* root = nullptr;
  bool world = false;
  int order = 0;
  int sequence = 0;          // discovery order, to keep equal orders in tree order
  Camera* camera = nullptr;  // world layers: the camera that sees them
  std::vector<UiElement> elements;
};

// The UI toolkit's frame work: laying out the canvases, turning the pointer into clicks and
// drags, answering "what UI is under this point", and drawing. It holds the font, the glyph
// atlas and the sprites (none of its own: the game adds its sprites to GetSprites()).
class UiSystem {
 public:
  struct Options {
#ifdef __EMSCRIPTEN__
    // The page packages the font cut down to the game's own characters.
    std::string fontPath = "/fonts/driftyard.ttf";
#else
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
#endif
    // Pointer movement in pixels before a press becomes a drag.
    float dragThreshold = 10.0f;
  };
  UiSystem();
  explicit UiSystem(Options options);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Frame steps. ProcessEvents runs after input and before the updates; Render after the 3-D
  // render (it draws over it, world canvases depth-tested against it). Both redo the layout and
  // the walk of the canvases only when a rectangle, the UI tree or the screen changed since; the
  // pointer is looked at only when it did something (pressed, held, released or moved).
  void ProcessEvents(SceneManager& scenes, const PointerState& pointer, glm::ivec2 screenSize, float unscaledDeltaTime);
  void Render(SceneManager& scenes, glm::ivec2 screenSize);
  // Frees the GPU objects; call while the GL context is still current (the destructor does too).
  void ReleaseGraphics();

  // Places every canvas and rectangle for the screen size (ProcessEvents and Render do it first).
  void UpdateLayout(SceneManager& scenes, glm::ivec2 screenSize);
  // The canvases in drawing order with their live elements (a copy of what the frame uses).
  std::vector<UiLayer> CollectLayers(SceneManager& scenes, glm::ivec2 screenSize);
  // Every touchable graphic under the point, top-most first; buttons that cannot be pressed and
  // groups that are not interactable count too.
  std::vector<Graphic*> RaycastAll(SceneManager& scenes, glm::vec2 screenPoint, glm::ivec2 screenSize);
  bool IsPointerOverUi(SceneManager& scenes, glm::vec2 screenPoint, glm::ivec2 screenSize);
  // What the last ProcessEvents that had pointer activity saw under the pointer.
  bool WasPointerOverUi() const { return pointerOverUi_; }
  // Whether the pointer's release in the last ProcessEvents belonged to the UI: it went up over a
  // UI element, or it ended a press that began on one. Judged before the release's click ran, so
  // a button that hides itself (or its canvas) when clicked still took it.
  bool TookRelease() const { return releaseTaken_; }
  // The point in the node's local space (its z = 0 plane) seen through its canvas; false when the
  // plane is edge-on or behind the camera.
  bool ScreenToLocal(SceneManager& scenes, const Node& node, glm::vec2 screenPoint, glm::ivec2 screenSize,
                     glm::vec2& local);

  // The triangles of each layer as Render would draw them (no GL needed); valid until the next
  // call or Render.
  const std::vector<UiMesh>& BuildMeshes(const std::vector<UiLayer>& layers, glm::ivec2 screenSize);

  SpriteRegistry& GetSprites() { return sprites_; }
  std::shared_ptr<const Sprite> GetSprite(const std::string& name) const { return sprites_.Find(name); }
  const Font* GetFont() const { return font_.get(); }
  const AtlasGlyph* GetGlyph(char32_t codepoint, int pixelSize);
  const Bitmap& GetGlyphBitmap() const;
  const Bitmap& GetWhiteBitmap() const { return white_; }

  Selectable* GetPressed() const { return press_.Get(); }
  ScrollRect* GetDragging() const { return dragging_ ? drag_.Get() : nullptr; }

 private:
  struct Ray3 {
    glm::vec3 origin, direction;
  };
  bool RayFor(const UiLayer& layer, glm::vec2 point, glm::ivec2 screen, Ray3& ray) const;
  static bool HitRect(const RectTransform& rt, const Ray3& ray);
  std::vector<Graphic*> Raycast(const std::vector<UiLayer>& layers, glm::vec2 point, glm::ivec2 screen) const;
  static bool IntersectLocal(const Node& node, const Ray3& ray, glm::vec2& local);
  Camera* CameraFor(SceneManager& scenes, const Canvas& root) const;
  void CollectNode(Node& node, UiLayer& layer, std::vector<UiLayer>& out, std::vector<const CanvasGroup*>& groups,
                   std::vector<const RectTransform*>& masks, int& discovery);
  // The root canvases as a walk of the scenes finds them; walked again after a tree change.
  const std::vector<Canvas*>& RootCanvases(SceneManager& scenes);
  // The layers the frame works with, collected again after a tree change, with their cameras.
  std::vector<UiLayer>& Layers(SceneManager& scenes);
  bool LayersStale(const SceneManager& scenes) const;
  glm::ivec4 ScissorOf(const UiLayer& layer, const std::vector<const RectTransform*>& masks, glm::ivec2 screen) const;
  float PixelsPerUnit(const UiLayer& layer, const Node& node, glm::ivec2 screen) const;
  void RefreshLooks();

  Options options_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<GlyphAtlas> atlas_;
  Bitmap white_{4, 4};
  Bitmap emptyAtlas_{4, 4};
  SpriteRegistry sprites_;
  std::unique_ptr<UiRenderer> renderer_;
  // Refilled every frame: their storage is kept, where new lists each frame, grown anew to each
  // layer's size, left holes in the heap of a drawn game.
  std::vector<UiMesh> meshes_;
  bool atlasOverflow_ = false;

  Ref<Selectable> press_;
  Ref<ScrollRect> drag_;
  bool eligibleForClick_ = false;
  bool dragging_ = false;
  glm::vec2 pressPosition_{0.0f};
  bool pointerOverUi_ = false;
  bool pressOverUi_ = false;
  bool releaseTaken_ = false;
  // The button under the pointer and whether it was held, as the looks last showed them.
  Ref<Selectable> lookUnder_;
  bool lookHeld_ = false;

  // What the caches were made from: the scenes and the versions of the tree and the rectangles.
  const SceneManager* rootsOf_ = nullptr;
  unsigned rootsAt_ = 0;
  std::vector<Canvas*> roots_;
  const SceneManager* laidOutOf_ = nullptr;
  unsigned laidOutTree_ = 0;
  unsigned laidOutRects_ = 0;
  glm::ivec2 laidOutScreen_{-1};
  // The canvases' sorting as the layers were collected, to notice a change of it.
  struct Sorting {
    const Canvas* canvas;
    int order;
    bool overrides;
    CanvasRenderMode mode;
    bool operator==(const Sorting&) const = default;
  };
  const SceneManager* layersOf_ = nullptr;
  unsigned layersAt_ = 0;
  std::vector<Sorting> sortings_;
  std::vector<UiLayer> layers_;
  // What the last collection walked past.
  std::vector<Selectable*> seenSelectables_;
  std::vector<ScrollRect*> seenScrolls_;
};

}  // namespace dy
