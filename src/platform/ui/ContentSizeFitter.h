#pragma once

#include "platform/scene/Component.h"

namespace dy {

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its node's rectangle to what the VerticalLayoutGroup on the same node needs: a scroll
// view's content that grows with its rows, so that scrolling reaches the last one. The group
// applies it before placing its children; an axis left Unconstrained keeps its authored size.
class ContentSizeFitter : public Behaviour<ContentSizeFitter> {
 public:
  std::string TypeName() const override { return "ContentSizeFitter"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Applies the preferred size on the fitted axes; writes nothing when the size already fits.
  void Fit(float preferredWidth, float preferredHeight);
};

}  // namespace dy
