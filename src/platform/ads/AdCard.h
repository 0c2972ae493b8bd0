#pragma once

#include <functional>
#include <string>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class Scene;
class UiSystem;

// The card of the local ad network's ad on screen: a root node of the surviving scene, drawn
// over everything and taking every touch while it is up. Its nodes keep these names, for
// scripts and tests:
//
//   AdCard                  the canvas; this component holds the ad's state
//   AdCard/Backdrop         covers the game
//   AdCard/Badge/Text       "AD", or "TEST AD" for a test ad unit
//   AdCard/Close            the close button; a rewarded ad can be closed at any time (early,
//                           without the reward), an interstitial once its wait is over
//   AdCard/Panel            the promotion: Hero, Glow, Picture, Headline, Body, Action/Text
//   AdCard/Timer            the countdown to the reward or to the close button, then the outcome
//   AdCard/Progress/Fill    how much of the countdown has run (it grows from the left)
//
// The countdown runs on real time: the game's clock stands still behind an ad.
class AdCard : public Behaviour<AdCard> {
 public:
  static constexpr const char* kName = "AdCard";
  // Over every canvas of the game.
  static constexpr int kSortingOrder = 30000;

  struct Setup {
    LocalAdNetwork::Kind kind = LocalAdNetwork::Kind::Rewarded;
    std::string adUnitId;
    bool test = false;
    // Rewarded: seconds to the reward; interstitial: seconds until it can be closed.
    float length = 0.0f;
    int promotionIndex = -1;
    LocalAdNetwork::Promotion promotion;
  };

  // Builds the card as a root of `scene`; sprites come from `ui` (plain shapes without one).
  static AdCard& Build(Scene& scene, UiSystem* ui, const Setup& setup);

  std::string TypeName() const override { return "AdCard"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  // Runs the countdown on by `realSeconds`; true when the reward was earned in this step.
  bool Advance(float realSeconds);
  bool IsClosable() const { return closable_; }
  bool IsEarned() const { return earned_; }
  float GetElapsed() const { return elapsed_; }
  // How much of the countdown has run, 0 to 1.
  float Played() const;
  const Setup& GetSetup() const { return setup_; }

  // The close button's press, while the card can be closed.
  std::function<void()> onClose;

 private:
  void Refresh();
  void SetTimer(const std::string& term, int seconds);

  Setup setup_;
  float elapsed_ = 0.0f;
  bool earned_ = false;
  bool closable_ = false;
  int shownSeconds_ = -1;
  std::string shownTerm_;
};

// The banner strip at the bottom of the screen ("AdBanner", a root of the surviving scene):
// AdBanner/Picture, AdBanner/Headline, AdBanner/Badge/Text.
Node& BuildAdBanner(Scene& scene, UiSystem* ui, const LocalAdNetwork::Promotion& promotion, bool test);

}  // namespace dy
