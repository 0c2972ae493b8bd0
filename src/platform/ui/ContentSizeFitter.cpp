/*
 * Turns a preferred size into the size delta a rectangle needs under its current anchors, and
 * writes it only on a real change.
 */
#include "platform/ui/ContentSizeFitter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"
#include "platform/ui/RectTransform.h"

namespace dy {
namespace {

const char* Name(FitMode mode) { return mode == FitMode::PreferredSize ? "preferredSize" : "unconstrained"; }

}  // namespace

void ContentSizeFitter::Fit(float preferredWidth, float preferredHeight) {
  auto* rt = GetNode().GetComponent<RectTransform>();
  if (rt == nullptr) return;
  // The size delta that gives the wanted size between the anchors as they stand.
  const glm::vec2 parent = rt->IsRoot() ? glm::vec2(0.0f) : ParentRect(GetNode()).size;
  // The part of the parent the anchors already span. With a parent 400 wide and anchors from 0 to
  // 1, a preferred width of 300 needs a delta of -100; with both anchors at one point the delta is
  // the full 300.
  const glm::vec2 spread = parent * (rt->GetAnchorMax() - rt->GetAnchorMin());
  glm::vec2 sizeDelta = rt->GetSizeDelta();
  if (horizontalFit == FitMode::PreferredSize) sizeDelta.x = preferredWidth - spread.x;
  if (verticalFit == FitMode::PreferredSize) sizeDelta.y = preferredHeight - spread.y;
  const glm::vec2 change = sizeDelta - rt->GetSizeDelta();
  // The tolerance keeps rounding noise from counting as a change and setting the rectangle again
  // on each pass.
  if (std::abs(change.x) > 1e-4f || std::abs(change.y) > 1e-4f) rt->SetSizeDelta(sizeDelta);
}

void ContentSizeFitter::Dump(nlohmann::json& out) const {
  out["horizontalFit"] = Name(horizontalFit);
  out["verticalFit"] = Name(verticalFit);
}

}  // namespace dy
