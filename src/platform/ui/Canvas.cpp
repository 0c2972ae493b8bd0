/*
 * Answers questions about a node's place in the UI tree by walking up its parents: which canvas is
 * the root, whether the canvases above are enabled, and what the canvas groups add up to. Nothing
 * is cached, so each call sees the tree as it stands and costs a walk up it. The scaler's factor
 * is computed from the screen size alone, without touching the tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace dy {

Canvas& Canvas::GetRootCanvas() {
  // Overwritten at each canvas met on the way up, so the topmost one wins, enabled or not.
  Canvas* root = this;
  for (Node* n = GetNode().GetParent(); n != nullptr; n = n->GetParent()) {
    if (auto* c = n->GetComponent<Canvas>()) root = c;
  }
  return *root;
}

bool Canvas::IsRootCanvas() const {
  for (Node* n = GetNode().GetParent(); n != nullptr; n = n->GetParent()) {
    if (n->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

void Canvas::Dump(nlohmann::json& out) const {
  out["enabled"] = IsEnabled();
  out["sortingOrder"] = sortingOrder;
  out["worldSpace"] = renderMode == CanvasRenderMode::WorldSpace;
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
  // A size of zero or less has no usable logarithm or ratio; such a screen or reference gets a
  // factor of 1.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenSize.x / referenceResolution.x);
  const float logH = std::log2(screenSize.y / referenceResolution.y);
  // Blends the exponents: with the screen 4 times the reference width and 1 times its height, a
  // match of 0.5 gives 2^1 = 2, where a plain average would give 2.5.
  return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::Dump(nlohmann::json& out) const {
  out["referenceResolution"] = {referenceResolution.x, referenceResolution.y};
  out["matchWidthOrHeight"] = matchWidthOrHeight;
}

void CanvasGroup::Dump(nlohmann::json& out) const {
  out["alpha"] = alpha;
  out["interactable"] = interactable;
  out["blocksRaycasts"] = blocksRaycasts;
}

GroupState GroupStateOf(const Node& node) {
  GroupState s;
  // Starts at the node itself, so its own group counts. Alphas multiply (0.5 under 0.5 gives
  // 0.25), and a flag once false stays false.
  for (const Node* n = &node; n != nullptr; n = n->GetParent()) {
    const auto* g = n->GetComponent<CanvasGroup>();
    // A disabled group is passed over whole, its ignoreParentGroups included.
    if (g == nullptr || !g->IsEnabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    // Comes after the group's own values are applied: it shuts out only the groups above.
    if (g->ignoreParentGroups) break;
  }
  return s;
}

bool IsUnderLiveCanvas(const Node& node) {
  bool found = false;
  for (const Node* n = &node; n != nullptr; n = n->GetParent()) {
    const auto* c = n->GetComponent<Canvas>();
    if (c == nullptr) continue;
    // One disabled canvas anywhere on the way up settles it, even if nearer ones are enabled.
    if (!c->IsEnabled()) return false;
    found = true;
  }
  return found;
}

}  // namespace dy
