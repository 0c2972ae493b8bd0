#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a UI tree, or a sub-canvas inside one. A canvas switched off (the component disabled)
// hides its whole tree and lets touches through. A screen canvas covers the screen and is laid
// out in canvas units that its CanvasScaler maps to pixels; a world canvas is a panel in the 3-D
// scene, drawn and touched through its event camera (the main camera when none is set).
class Canvas : public Behaviour<Canvas> {
 public:
  std::string TypeName() const override { return "Canvas"; }
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
  void Dump(nlohmann::json& out) const override;

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  // Canvases with a higher order are drawn later and touched first. A sub-canvas keeps its
  // parent's order unless overrideSorting is set.
  int sortingOrder = 0;
  bool overrideSorting = false;
  // The node holding the camera that sees this world canvas.
  NodeHandle worldCamera;

  // The canvas at the top of this one's tree (itself when it is a root).
  Canvas& GetRootCanvas();
  bool IsRootCanvas() const;
  // Canvas units to pixels; set by the layout pass from the scaler (1 for world canvases).
  float GetScaleFactor() const { return scaleFactor_; }

 private:
  friend class UiSystem;
  float scaleFactor_ = 1.0f;
};

// Scales a screen canvas from a reference resolution: the canvas is laid out as if the screen
// were `referenceResolution`, blending between fitting the screen's width (match 0) and its
// height (match 1).
class CanvasScaler : public Behaviour<CanvasScaler> {
 public:
  std::string TypeName() const override { return "CanvasScaler"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;

  // Canvas units to pixels for a screen of `screenSize` pixels (the blend is logarithmic, so a
  // match of 0.5 sits halfway between the two fits in ratio).
  float ScaleFactorFor(glm::vec2 screenSize) const;
};

// Fades and locks a subtree: its alpha multiplies down the tree, interactable off makes every
// button below ignore touches (they still count as UI under the pointer), and blocksRaycasts off
// lets touches pass through the subtree as if it were not there.
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  std::string TypeName() const override { return "CanvasGroup"; }
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }
  void Dump(nlohmann::json& out) const override;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the walk up the tree: groups above this one do not apply.
  bool ignoreParentGroups = false;
};

// What the groups above a node say, multiplied together.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Node& node);

// Whether every canvas from the node up to its root canvas is switched on, and the node is under
// a canvas at all.
bool IsUnderLiveCanvas(const Node& node);

}  // namespace dy
