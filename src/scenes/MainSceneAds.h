#pragma once

#include <vector>

#include "platform/ads/LocalAdNetwork.h"

namespace dy {

class Scene;

// "Main"'s ads: the scene brings the ad facade with its adapter, configured from the ad settings
// file; the first one survives every later scene load, and the copy each later "Main" brings
// removes itself. The scene's ad port reaches the surviving facade. A local ad network shows
// the game's own promotions.
void BuildAds(Scene& scene);

// What the local ad network advertises: the fleet, the station and the two timed offers.
std::vector<AdPromotion> GamePromotions();

}  // namespace dy
