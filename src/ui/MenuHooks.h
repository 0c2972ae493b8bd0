#pragma once

#include <functional>

namespace dy {

// What the menus ask of managers that live beside or above them (the station, sound, ads).
// Whoever builds the main scene sets these, looking the manager up through its singleton at call
// time. An unset hook is skipped, so the menus work on their own and a manager that arrives later
// only has to fill its hook in.
struct MenuHooks {
  // The station recomputes its buildings' integrity before the build page shows.
  std::function<void()> refreshBuildIntegrity;
  // The click of every page opening and closing.
  std::function<void()> getCheckSound;
  // A reward's icons burst out.
  std::function<void()> getLotRewardSound;
  // A coin icon reached the wallet.
  std::function<void()> playMoneySound;
  // Whether a banner ad is on screen, covering the bottom of it.
  std::function<bool()> bannerIsLoaded;
};

}  // namespace dy
